// End-to-end runs of the command-line lister on Windows.

#include "platform/codepage.h"
#include "support/temp_tree_win.h"

#include <gtest/gtest.h>

namespace {

using tresvane::testing::BuildPathOnWindows;
using tresvane::testing::ReadFile;
using tresvane::testing::TempTree;
using tresvane::testing::Wide;

struct RunResult
{
    // A run whose process never started keeps this value, so it fails the comparisons with 0, 1
    // and 2 instead of passing as a finished run.
    DWORD status = 0xFFFFFFFF;
    std::string out;
    std::string err;
};

std::wstring ListerPath()
{
    return Wide(BuildPathOnWindows(TRESVANE_LIST));
}

// One argument quoted as CommandLineToArgvW reads it back.
std::wstring Quoted(const std::wstring &arg)
{
    std::wstring out = L"\"";
    // Backslashes are held back until the next character shows whether they stand before a quote,
    // since only there do they need doubling.
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, n backslashes become 2n + 1, the odd one escaping the quote itself;
        // before anything else they stay n. So a\"b, with one backslash, is written as "a\\\"b".
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    // The closing quote follows these directly, so they are doubled to keep it from being escaped:
    // an argument ending in one backslash, such as .\乗\..\, ends in two here.
    out.append(backslashes * 2, L'\\');
    out.push_back(L'"');
    return out;
}

// Creates or empties the file and returns a handle that a child process can inherit, which the
// plain default of null security attributes would not allow. The caller closes it.
HANDLE InheritableFile(const std::string &path)
{
    SECURITY_ATTRIBUTES inherit {sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs the lister with `args` (UTF-8) in `cwd`, standard output and error going to files.
RunResult RunLister(const std::vector<std::string> &args, const std::string &cwd)
{
    // The captured output lives in a tree of its own, apart from the one being listed, so that
    // "out" and "err" do not turn up in the listing under test.
    TempTree scratch;
    const std::string outPath = scratch.Path("out"), errPath = scratch.Path("err");
    RunResult run;
    {
        const HANDLE out = InheritableFile(outPath), err = InheritableFile(errPath);
        // The first token is the program itself, which the child sees as argv[0]. The string is
        // not const because CreateProcessW may write into the command line it is given.
        std::wstring commandLine = Quoted(ListerPath());
        for (const std::string &arg : args)
            commandLine += L" " + Quoted(Wide(arg));
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        // This flag makes the three handles below count. They reach the child only because they
        // are inheritable and CreateProcessW is called with TRUE for handle inheritance.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process {};
        if (::CreateProcessW(ListerPath().c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                             CREATE_NO_WINDOW, nullptr, Wide(cwd).c_str(), &startup, &process)) {
            ::WaitForSingleObject(process.hProcess, INFINITE);
            ::GetExitCodeProcess(process.hProcess, &run.status);
            ::CloseHandle(process.hProcess);
            ::CloseHandle(process.hThread);
        } else {
            // Records the failure without leaving the function, so both file handles are still
            // closed and the caller gets a result with the initial status.
            ADD_FAILURE() << "the lister did not start: " << ::GetLastError();
        }
        ::CloseHandle(out);
        ::CloseHandle(err);
    }
    // Read only after the child has ended and the block above has closed both write handles, so
    // the contents are complete and no open writer stands in the way.
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}

// The blank and vertical units under a narrow path: "|" for every "\" that is no trail byte,
// " " for every other byte.
std::string Units(const std::string &path)
{
    std::string units;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // A double-byte character gives two blanks and both its bytes are skipped; otherwise the
        // 0x5C in 乗 would pass for a separator. C:\ab\乗 gives two blanks, a bar, two blanks, a bar
        // and two blanks: one unit per byte.
        if (tresvane::platform::IsDoubleByteAt(tresvane::platform::NarrowView(path), i)) {
            units += "  ";
            ++i;
        } else {
            units += path[i] == '\\' ? '|' : ' ';
        }
    }
    return units;
}

std::string Replaced(const std::string &s, char c, const std::string &by)
{
    std::string out;
    for (const char x : s)
        out += x == c ? by : std::string(1, x);
    return out;
}

std::string Repeat(const std::string &s, std::size_t n)
{
    std::string out;
    while (n--)
        out += s;
    return out;
}

// The marks are spelled as bytes because the listing is compared byte for byte in GBK, while the
// arguments given to RunLister are UTF-8.
const std::string kBranch = "\xA9\xC0"; // ├ in GBK
const std::string kHorizontal = "\xA9\xA4"; // ─ in GBK
const std::string kNorikae = "\x81\x5C"; // 乗, whose trail byte is the backslash

// Every directory holds one file and one subdirectory at most, so the order of the listing does
// not depend on the file system.
class ListerTreeWin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.File("a.txt");
        m_tree.File("乗/c.txt");
        m_tree.Dir("乗/Deep");
        // m_tree.Root() stays UTF-8 for use as an argument; m_root is the same path in the narrow
        // encoding that the expected output is built from.
        m_root = tresvane::platform::ToAnsi(std::wstring_view(Wide(m_tree.Root()))).Bytes();
        m_sub = m_root + "\\" + kNorikae;
    }

    // Builds five lines: the root, a.txt, 乗, c.txt and Deep, files coming before subdirectories.
    // Under the path's units a directory has a bar where its separator would stand, and a file has
    // a blank followed by the branch.
    std::string Expected(const std::string &eol) const
    {
        // The horizontal run is one longer than the directory's name in bytes: a root named "tmp1"
        // gives 5, and the two-byte 乗 gives the 3 written out below.
        const std::string rootName = m_root.substr(m_root.rfind('\\') + 1);
        return m_root + eol + Units(m_root) + " " + kBranch
               + Repeat(kHorizontal, rootName.size() + 1) + "a.txt" + eol + Units(m_root) + "|"
               + kNorikae + eol + Units(m_sub) + " " + kBranch + Repeat(kHorizontal, 3) + "c.txt"
               + eol + Units(m_sub) + "|Deep" + eol;
    }

    // Googletest builds a new fixture object for each test, so a test can add files here without
    // changing what the others list.
    TempTree m_tree;
    std::string m_root, m_sub;
};

TEST_F(ListerTreeWin, WritesGbkWithCrLfByDefault)
{
    const RunResult run = RunLister({m_tree.Root()}, m_tree.Root());
    EXPECT_EQ(run.status, 0u) << run.err;
    EXPECT_EQ(run.out, Expected("\r\n")); // binary output: no CR before the CR LF
    EXPECT_EQ(run.err, "");
}

TEST_F(ListerTreeWin, OptionsTable)
{
    const std::string u = Units(m_root);
    const std::string rootName = m_root.substr(m_root.rfind('\\') + 1);
    const struct
    {
        std::vector<std::string> args;
        // The line after the root is enough to tell the options apart: it shows 乗 when a.txt is
        // left out, by -d or by a mask that does not match, and a.txt otherwise. "A.*" also shows
        // that masks ignore case.
        std::string secondLine;
    } cases[] = {
            {{"-d"}, u + "|" + kNorikae},
            {{"-m", "*.doc"}, u + "|" + kNorikae},
            {{"--mask", "A.*"},
             u + " " + kBranch + Repeat(kHorizontal, rootName.size() + 1) + "a.txt"},
            {{"-s"}, std::string(m_root.size() + 1, ' ') + "a.txt"},
            // A mark given in UTF-16 is written in GBK.
            {{"--vertical", "│", "-d"}, Replaced(u, '|', "\xA9\xA6") + "\xA9\xA6" + kNorikae},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(m_tree.Root());
        const RunResult run = RunLister(args, m_tree.Root());
        EXPECT_EQ(run.status, 0u) << run.err;
        const auto first = run.out.find("\r\n");
        // Fatal, because with npos the sum first + 2 would wrap round to 1 and the comparison
        // below would take text from the wrong place.
        ASSERT_NE(first, std::string::npos);
        const auto second = run.out.find("\r\n", first + 2);
        EXPECT_EQ(run.out.substr(first + 2, second - first - 2), c.secondLine) << c.args[0];
    }
}

TEST_F(ListerTreeWin, Utf8AndLf)
{
    const RunResult run = RunLister({"--encoding", "utf-8", "--eol", "lf", "."}, m_tree.Root());
    EXPECT_EQ(run.status, 0u) << run.err;
    // The expected text is built in GBK and converted as a whole, so the widths remain those of
    // the code page: 乗 still gets three horizontal marks, though it takes three bytes in UTF-8 and
    // a count of those would give four.
    EXPECT_EQ(run.out,
              tresvane::platform::FromAnsi(tresvane::platform::NarrowView(Expected("\n"))));
}

// A directory whose name the code page lacks is still found: the arguments are read as UTF-16.
TEST_F(ListerTreeWin, ArgumentsAreNotNarrowedToTheCodePage)
{
    // The literal is split because a hex escape takes in every hex digit that follows, and the "d"
    // of "dir" is one.
    const std::string emojiDir = "\xF0\x9F\x98\x80"
                                 "dir";
    m_tree.File(emojiDir + "/x.txt");
    const RunResult run = RunLister({"--eol", "lf", m_tree.Path(emojiDir)}, "C:\\");
    EXPECT_EQ(run.status, 0u) << run.err;
    // The emoji is a surrogate pair in UTF-16, yet it comes out as a single question mark.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), m_root + "\\?dir");
}

TEST_F(ListerTreeWin, RelativeDirectoryIsMadeFullWithoutATrailingSeparator)
{
    const RunResult run = RunLister({"--eol", "lf", "-d", ".\\乗\\..\\"}, m_tree.Root());
    EXPECT_EQ(run.status, 0u) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), m_root);
}

TEST_F(ListerTreeWin, OutputFileReplacedWhole)
{
    // The old content is far longer than the new listing, so a tail left from it would fail the
    // comparison. The target lies in the listed directory itself; the mask "c.*" keeps it out of
    // the result.
    const std::string target = m_tree.File("乗/listing.txt", std::string(100000, 'o'));
    const RunResult run = RunLister({"-o", target, "-m", "c.*", m_tree.Path("乗")}, m_tree.Root());
    EXPECT_EQ(run.status, 0u) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(target), m_sub + "\r\n" + Units(m_sub) + " " + kBranch
                                        + Repeat(kHorizontal, 3) + "c.txt\r\n" + Units(m_sub)
                                        + "|Deep\r\n");
}

TEST_F(ListerTreeWin, ErrorsAndExitCodes)
{
    // A DIR that is missing or no directory is refused before anything is written.
    const RunResult gone = RunLister({m_tree.Path("gone")}, m_tree.Root());
    EXPECT_EQ(gone.status, 1u);
    EXPECT_EQ(gone.out, "");
    EXPECT_EQ(gone.err, "tresvane-list: " + m_tree.Path("gone") + ": File not found.\n");

    const RunResult file = RunLister({"a.txt"}, m_tree.Root());
    EXPECT_EQ(file.status, 1u);
    EXPECT_EQ(file.out, "");
    // The name is reported as it was typed, not as the full path.
    EXPECT_EQ(file.err, "tresvane-list: a.txt: Not a directory.\n");

    const RunResult usage = RunLister({"--bogus"}, m_tree.Root());
    EXPECT_EQ(usage.status, 2u);
    EXPECT_EQ(usage.out, "");
    EXPECT_NE(usage.err.find("Try 'tresvane-list --help'"), std::string::npos) << usage.err;

    const RunResult noDir
            = RunLister({"-o", m_tree.Path("nodir\\listing.txt"), "."}, m_tree.Root());
    EXPECT_EQ(noDir.status, 1u);
    // rfind from position 0 returns 0 only if the text starts with the message, so this is a
    // prefix test. The reason that follows is left open.
    EXPECT_EQ(noDir.err.rfind("tresvane-list: Cannot create file \""
                                      + m_tree.Path("nodir\\listing.txt") + "\". ",
                              0),
              0u)
            << noDir.err;
}

} // namespace
