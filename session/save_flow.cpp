// The Save command's flow: the file offered, the question before a replace, and the writing of
// the text as shown through the listing file.

#include "session/save_flow.h"

#include "listing/line_prefix.h"
#include "session/listing_file.h"

namespace tresvane::session {

std::string SaveFlow::Offered(SaveFront &front) const
{
    if (!m_lastPath.empty())
        return m_lastPath;
    if (m_listedDirectory.empty())
        return {};
    return FirstSavePath(m_listedDirectory, front.HomeFolder(), listing::kPathSeparator);
}

bool SaveFlow::Save(SaveFront &front)
{
    front.Flush();
    const std::string chosen = front.AskFileName(Offered(front));
    if (chosen.empty())
        return false;
    const std::string path = front.FullPath(chosen);
    if (front.Exists(path) && !front.ConfirmReplace(path))
        return false;
    m_lastPath = path;
    front.Writing([&] {
        ListingFile file(path);
        front.ForEachShownLine(
                [&file](platform::NarrowView line, bool last) { file.AddShownLine(line, last); });
        file.Commit();
    });
    front.TextSaved();
    return true;
}

} // namespace tresvane::session
