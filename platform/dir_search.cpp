// The directory search: a directory's entries but "." and ".." that match a mask, in the order the
// file system gives them.

#include "platform/dir_search.h"

#include "platform/wildcard.h"

#include <utility>

namespace tresvane::platform {

DirSearch::DirSearch(const Directory &dir, NarrowView mask, unsigned attributeMask)
{
    Fill(dir, mask, attributeMask);
}

DirSearch::DirSearch(const NativeString &nativeDirPath, NarrowView mask, unsigned attributeMask)
{
    try {
        const Directory dir = Directory::Open(nativeDirPath);
        Fill(dir, mask, attributeMask);
    } catch (const IoError &) {
        // a search that cannot be opened yields no entries
    }
}

void DirSearch::Fill(const Directory &dir, NarrowView mask, unsigned attributeMask)
{
    try {
        // Asked for only when the mask has the bit, as it can cost an access check per entry.
        m_entries = dir.ReadEntries((attributeMask & attr::kReadOnly) != 0);
    } catch (const IoError &) {
        m_entries.clear(); // a directory that cannot be read yields no entries
        return;
    }
    std::erase_if(m_entries, [&](const DirEntry &e) {
        return !SearchReports(e.attributes, attributeMask) || !MatchesMask(mask, e.name);
    });
}

bool DirSearch::Next(DirEntry &entry)
{
    if (m_next >= m_entries.size())
        return false;
    // Moved out, so a search can be walked once.
    entry = std::move(m_entries[m_next++]);
    return true;
}

} // namespace tresvane::platform
