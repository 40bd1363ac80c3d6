// The directory walk: the tree's lines in order, each under its prefix, and the error that ends
// it at a directory it cannot enter or read.

#include "listing/walk.h"

#include "listing/read_ahead.h"
#include "listing/read_job.h"
#include "platform/codepage.h"
#include "platform/dir_search.h"
#include "platform/io_error.h"
#include "platform/path.h"
#include "platform/wildcard.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace tresvane::listing {
namespace {

using platform::Directory;
using platform::DirEntry;
using platform::NarrowString;
using platform::NarrowView;
namespace attr = platform::attr;

#ifdef _WIN32
constexpr wchar_t kNativeSeparatorUnit = L'\\';
#else
constexpr char kNativeSeparatorUnit = '/';
#endif

// The native path of the entry `name` of the directory `dir`: one separator between them, none
// added when `dir` ends with one (a root).
platform::NativeString JoinNative(const platform::NativeString &dir,
                                  const platform::NativeString &name)
{
    platform::NativeString path = dir;
    // An empty `dir` gets a separator too; back() must not be called on it.
    if (path.empty() || path.back() != kNativeSeparatorUnit)
        path += kNativeSeparatorUnit;
    return path += name;
}

// The prefix of the last line, kept with everything it was made from, so that the lines of one
// directory reuse it while the marks stay the same.
class PrefixCache
{
public:
    const NarrowString &Get(const NarrowString &path, bool bare, NarrowString lineMark,
                            NarrowString blank, NarrowString branch, NarrowString horizontal,
                            char separator)
    {
        // The separator is not compared, because a Walker passes the same one for its whole life;
        // a cache used with several would have to compare it as well.
        if (m_valid && bare == m_bare && path == m_path && lineMark == m_lineMark
            && blank == m_blank && branch == m_branch && horizontal == m_horizontal) {
            return m_prefix;
        }
        m_path.Assign(path);
        m_bare = bare;
        m_lineMark = std::move(lineMark);
        m_blank = std::move(blank);
        m_branch = std::move(branch);
        m_horizontal = std::move(horizontal);
        m_prefix.Clear();
        // The marks are passed from the members, since the parameters have been moved from by now.
        AppendLinePrefix(m_prefix, m_path, m_bare, {m_lineMark, m_blank, m_branch, m_horizontal},
                         separator);
        m_valid = true;
        return m_prefix;
    }

private:
    bool m_valid = false;
    bool m_bare = false;
    NarrowString m_path, m_lineMark, m_blank, m_branch, m_horizontal, m_prefix;
};

class Walker
{
public:
    Walker(WalkHost &host, char separator)
        : m_host(host)
        , m_separator(separator)
    { }

    void WalkDirectory(ReadAhead::Visit &dir, const std::vector<DirEntry> &entries,
                       const NarrowString &path, const platform::NativeString &nativePath,
                       std::size_t nativeLength);

private:
    void ListFiles(const std::vector<DirEntry> &entries, const NarrowString &path);
    const NarrowString &Prefix(const NarrowString &path, bool bare);
    void AppendLine(const NarrowString &prefix, NarrowView name);
    bool OnChain(const Directory &dir) const;

    WalkHost &m_host;
    char m_separator;
    PrefixCache m_prefixes;
    NarrowString m_lineBuffer; // the line being appended, kept for its capacity
    std::vector<platform::DirectoryId> m_chain; // the directories from the start down to here
};

// Asks the host for the marks on every call, so a change made during the walk shows from the next
// line on. The result refers into the cache and holds only until the next call.
const NarrowString &Walker::Prefix(const NarrowString &path, bool bare)
{
    NarrowString lineMark = m_host.LineMark();
    NarrowString blank = m_host.BlankMark();
    NarrowString branch, horizontal;
    if (!bare) {
        branch = m_host.BranchMark();
        horizontal = m_host.HorizontalMark();
    }
    return m_prefixes.Get(path, bare, std::move(lineMark), std::move(blank), std::move(branch),
                          std::move(horizontal), m_separator);
}

void Walker::AppendLine(const NarrowString &prefix, NarrowView name)
{
    m_lineBuffer.Assign(prefix);
    m_lineBuffer.Append(name);
    m_host.AppendLine(m_lineBuffer);
}

bool Walker::OnChain(const Directory &dir) const
{
    return std::find(m_chain.begin(), m_chain.end(), dir.Id()) != m_chain.end();
}

void Walker::ListFiles(const std::vector<DirEntry> &entries, const NarrowString &path)
{
    // The mask is read once per directory, while the space mode below is read for each file.
    const NarrowString mask = m_host.FileMask();
    for (const DirEntry &entry : entries) {
        if (!platform::SearchReports(entry.attributes, attr::kAnyFile)
            || !platform::MatchesMask(mask, entry.name)) {
            continue;
        }
        const bool bare = m_host.SpaceMode();
        const NarrowString &prefix = Prefix(path, bare);
        m_host.PumpMessages();
        AppendLine(prefix, entry.name);
        // Tested after the line is appended, so a stop requested earlier still lets one matching
        // file through. The break ends only the files; WalkDirectory tests again before the
        // subdirectories.
        if (m_host.StopRequested())
            break;
    }
}

void Walker::WalkDirectory(ReadAhead::Visit &dir, const std::vector<DirEntry> &entries,
                           const NarrowString &path, const platform::NativeString &nativePath,
                           std::size_t nativeLength)
{
    m_chain.push_back(dir.Directory().Id());
    // Takes the id off again on a normal return and on an exception alike. Left behind, it would
    // make a later sibling that links to this directory look like a link back up.
    struct ChainGuard
    {
        std::vector<platform::DirectoryId> &chain;
        ~ChainGuard() { chain.pop_back(); }
    } guard {m_chain};

    if (!m_host.HideFiles())
        ListFiles(entries, path);

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DirEntry &entry = entries[i];
        if (m_host.StopRequested())
            break;
        if (!WalkEnters(entry))
            continue;
        // The line comes before the attempt to open, so a directory that is skipped, or is a link
        // back up, is still listed.
        AppendLine(Prefix(path, true), entry.name);
        if (m_host.StopRequested())
            break;
        const NarrowString childPath = platform::JoinPath(path, entry.name, m_separator);
        const platform::NativeString childNativePath = JoinNative(nativePath, entry.nativeName);
        // The same sum as in SubdirectoryJobs, so that both apply the limit to the same entries.
        // It always counts a separator: "etc" under "/" gives 1 + 1 + 3 = 5, though JoinNative
        // builds four characters.
        const std::size_t childLength = nativeLength + 1 + entry.nativeName.size();
        std::optional<ReadAhead::Visit> child;
        const std::vector<DirEntry> *childEntries = nullptr;
        try {
            if (childLength > platform::MaxNativePathLength())
                throw platform::PathTooLongError();
            child.emplace(dir.OpenChild(i, childLength));
            // Tested before the child's own id joins the chain, or every directory would find
            // itself there. With A above B, a link in B to A is found and its entries are not
            // asked for.
            if (!OnChain(child->Directory()))
                childEntries = &child->Entries();
        } catch (const platform::IoError &error) {
            const WalkError named(error, childPath, childNativePath);
            // When the host agrees to skip, the loop goes on with the next sibling; otherwise the
            // error ends the whole walk.
            if (!m_host.SkipDirectory(childPath, named))
                throw named;
            childEntries = nullptr;
        }
        // Kept outside the try: a WalkError from further down is an IoError too, and the catch
        // above would name it again after this directory and ask the host a second time.
        if (childEntries)
            WalkDirectory(*child, *childEntries, childPath, childNativePath, childLength);
        m_host.PumpMessages();
    }
}

} // namespace

WalkError::WalkError(const platform::IoError &error, platform::NarrowString path,
                     platform::NativeString nativePath)
    : platform::IoError(error)
    , m_path(std::move(path))
    , m_nativePath(std::move(nativePath))
{ }

NarrowString NarrowPath(const platform::NativeString &nativePath)
{
    return platform::ToAnsiLine(nativePath);
}

void WalkDirectory(WalkHost &host, const platform::NativeString &nativePath, char separator)
{
    WalkDirectory(host, nativePath, ReadAheadOptions {}, separator);
}

void WalkDirectory(WalkHost &host, const platform::NativeString &nativePath,
                   const ReadAheadOptions &readAhead, char separator)
{
    // A converter opened on the way would need a descriptor just when a deep tree may have used
    // them up; opened now, a directory that cannot be entered for want of one is still named.
    platform::OpenConverters();
    // Declared first, so that the reader threads are joined only after every directory of the
    // walk is given up, however the walk ends.
    ReadAhead reader(readAhead, platform::MaxNativePathLength());
    const NarrowString path = NarrowPath(nativePath);
    std::optional<ReadAhead::Visit> start;
    const std::vector<DirEntry> *entries = nullptr;
    try {
        start.emplace(reader.Start(Directory::Open(nativePath), nativePath.size()));
        // Read inside the try, so that failing to open the start and failing to read it are both
        // reported with its path. SkipDirectory is not asked here, as nothing would be left to
        // walk.
        entries = &start->Entries();
    } catch (const platform::IoError &error) {
        throw WalkError(error, path, nativePath);
    }
    Walker walker(host, separator);
    walker.WalkDirectory(*start, *entries, path, nativePath, nativePath.size());
}

} // namespace tresvane::listing
