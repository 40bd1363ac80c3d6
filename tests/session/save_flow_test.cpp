// The Save command's flow through a window that records what it is asked: the file offered, the
// questions, and the file written, on real temporary files.

#include "listing/line_prefix.h"
#include "platform/codepage.h"
#include "session/save_flow.h"
#include "temp_tree_any.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

constexpr char kSeparator = listing::kPathSeparator;

// A window whose dialogs answer from fields and whose text is a list of lines, handed as a view
// that edits in place hands them: the last line ended by no line break when it is not empty.
class RecordingSaveFront : public session::SaveFront
{
public:
    std::string home;
    std::vector<std::string> answers; // the dialog's answers in turn; none left: cancelled
    bool replaceAnswer = true;
    std::vector<std::string> shown; // narrow lines, the last one (after the last break) included
    bool textSaved = false;
    std::vector<std::string> log; // what Save asked and did, in order

    std::string AskFileName(const std::string &offered) override
    {
        log.push_back("offer " + offered);
        if (answers.empty())
            return {};
        std::string answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    std::string FullPath(const std::string &chosen) override { return chosen; }
    bool Exists(const std::string &path) override
    {
        std::error_code error;
        return std::filesystem::exists(std::u8string(path.begin(), path.end()), error);
    }
    bool ConfirmReplace(const std::string &path) override
    {
        log.push_back("replace " + path);
        return replaceAnswer;
    }
    std::string HomeFolder() override { return home; }
    void Flush() override { log.push_back("flush"); }
    void
    ForEachShownLine(const std::function<void(platform::NarrowView line, bool last)> &take) override
    {
        for (std::size_t i = 0; i + 1 < shown.size(); ++i)
            take(platform::NarrowView(shown[i]), false);
        if (!shown.empty() && !shown.back().empty())
            take(platform::NarrowView(shown.back()), true);
    }
    void TextSaved() override
    {
        log.push_back("saved");
        textSaved = true;
    }
    void Writing(const std::function<void()> &write) override
    {
        log.push_back("writing");
        write();
        log.push_back("written");
    }
};

class SaveFlowTest : public ::testing::Test
{
protected:
    SaveFlowTest() { m_front.home = m_tree.Dir("home"); }

    // Runs Save with the dialog answering `path`.
    bool SaveTo(const std::string &path)
    {
        m_front.answers = {path};
        m_front.log.clear();
        return m_flow.Save(m_front);
    }

    TempTree m_tree;
    RecordingSaveFront m_front;
    session::SaveFlow m_flow;
};

TEST_F(SaveFlowTest, FirstSaveOffersTheListedDirectorysFileThenThePreviousFile)
{
    // Nothing listed yet: nothing offered.
    EXPECT_FALSE(m_flow.Save(m_front));
    EXPECT_EQ(m_front.log, (std::vector<std::string> {"flush", "offer "}));

    const std::string photos = m_tree.Dir("照片 2024");
    m_flow.Listed(photos);
    m_front.log.clear();
    EXPECT_FALSE(m_flow.Save(m_front)); // cancelled
    EXPECT_EQ(m_front.log, (std::vector<std::string> {"flush", "offer " + photos + ".txt"}));

    // Another listing before the first Save offers its own file.
    const std::string other = m_tree.Dir("other");
    m_flow.Listed(other);
    EXPECT_EQ(m_flow.Offered(m_front), other + ".txt");
    const std::string saved = m_tree.Path("saved.txt");
    m_front.shown = {"line", ""};
    EXPECT_TRUE(SaveTo(saved));
    EXPECT_EQ(m_front.log, (std::vector<std::string> {"flush", "offer " + other + ".txt", "writing",
                                                      "written", "saved"}));
    // From then on the file saved last, whatever is listed.
    m_flow.Listed(photos);
    EXPECT_EQ(m_flow.Offered(m_front), saved);
}

TEST_F(SaveFlowTest, ARootsListingIsOfferedInTheHomeFolder)
{
#ifdef _WIN32
    m_flow.Listed("C:\\");
#else
    m_flow.Listed("/");
#endif
    EXPECT_EQ(m_flow.Offered(m_front), m_front.home + kSeparator + "根目录.txt");
    m_front.home += kSeparator;
    EXPECT_EQ(m_flow.Offered(m_front), m_front.home + "根目录.txt");
}

TEST_F(SaveFlowTest, WritesTheListingAsTheWalkMadeItWithoutAQuestionThenMarksTheTextSaved)
{
    m_front.shown = {"/data", platform::ToAnsi(std::string("|    照片")).Bytes(), "", ""};
    const std::string out = m_tree.Path("list.txt");
    EXPECT_TRUE(SaveTo(out));
    EXPECT_EQ(ReadFile(out), "/data\r\n" + m_front.shown[1] + "\r\n\r\n");
    // The flush and the dialog only, then the writing; the text is saved once it is written.
    EXPECT_EQ(m_front.log,
              (std::vector<std::string> {"flush", "offer ", "writing", "written", "saved"}));
    EXPECT_TRUE(m_front.textSaved);
}

TEST_F(SaveFlowTest, AsksBeforeAReplaceAndNoKeepsTheFileAndThePreviousChoice)
{
    const std::string first = m_tree.Path("first.txt");
    m_front.shown = {"new", ""};
    EXPECT_TRUE(SaveTo(first));
    const std::string old = m_tree.File("old.txt", "old");
    m_front.replaceAnswer = false;
    m_front.textSaved = false;
    EXPECT_FALSE(SaveTo(old));
    EXPECT_EQ(m_front.log.back(), "replace " + old);
    EXPECT_EQ(ReadFile(old), "old");
    EXPECT_FALSE(m_front.textSaved);
    EXPECT_EQ(m_flow.Offered(m_front), first);

    m_front.replaceAnswer = true;
    EXPECT_TRUE(SaveTo(old));
    EXPECT_EQ(ReadFile(old), "new\r\n");
    EXPECT_EQ(m_flow.Offered(m_front), old);
}

TEST(SaveFlowShownText, TheShownLinesAreWrittenWithNoLineBreakAfterALastOneMarkedSo)
{
    TempTree tree;
    const struct
    {
        std::vector<std::string> shown;
        std::string bytes;
    } cases[] = {
            {{"/data", "|    |Sub", ""}, "/data\r\n|    |Sub\r\n"}, // as the walk made it
            {{"/data", "typed"}, "/data\r\ntyped"}, // the final line break removed
            {{"/data", "", ""}, "/data\r\n\r\n"}, // an empty line typed at the end
            {{""}, ""}, // nothing
    };
    for (const auto &c : cases) {
        RecordingSaveFront front;
        front.shown = c.shown;
        const std::string out = tree.Path("shown.txt");
        front.answers = {out};
        session::SaveFlow flow;
        EXPECT_TRUE(flow.Save(front));
        EXPECT_EQ(ReadFile(out), c.bytes) << c.bytes;
        EXPECT_TRUE(front.textSaved);
    }
}

TEST_F(SaveFlowTest, AFailedWriteGoesToTheCallerAndLeavesTheEditsUnsaved)
{
    m_front.shown = {"x"};
    const std::string out = m_tree.Path(std::string("missing") + kSeparator + "out.txt");
    EXPECT_THROW(SaveTo(out), std::runtime_error);
    EXPECT_FALSE(m_front.textSaved);
    EXPECT_EQ(m_front.log.back(), "writing");
    // The file chosen is offered again.
    EXPECT_EQ(m_flow.Offered(m_front), out);
}

} // namespace
} // namespace tresvane::testing
