// The Save command's flow: the file offered, the questions before a replace and before lost
// characters, and the writing through the listing file.

#include "session/save_flow.h"

#include "listing/line_prefix.h"
#include "session/listing_file.h"
#include "session/messages.h"
#include "session/save_text.h"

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
    // The listing as the walk made it holds only characters of the code page; an edit may not.
    const bool edited = front.Edited();
    if (edited) {
        LackingCharacters lacking;
        front.ForEachEditedLine(
                [&lacking](std::u16string_view line, bool) { lacking.CountIn(line); });
        if (lacking.count > 0
            && !front.ConfirmLossySave(LossySaveQuestion(lacking.count, lacking.first)))
            return false;
    }
    m_lastPath = path;
    front.Writing([&] {
        ListingFile file(path);
        if (edited) {
            front.ForEachEditedLine([&file](std::u16string_view line, bool last) {
                file.AddEditedLine(line, last);
            });
        } else {
            front.ForEachShownLine([&file](platform::NarrowView line, bool last) {
                file.AddShownLine(line, last);
            });
        }
        file.Commit();
    });
    if (edited)
        front.EditsSaved();
    return true;
}

} // namespace tresvane::session
