// The four marks a listing is drawn with: their narrow forms from the edits' texts, and the line
// mark of the space mode.

#include "session/marks.h"

#include "platform/codepage.h"

namespace tresvane::session {

Marks ToMarks(const MarkTexts &texts)
{
    return {platform::ToAnsi(texts.vertical), platform::ToAnsi(texts.branch),
            platform::ToAnsi(texts.horizontal), platform::ToAnsi(texts.blank)};
}

const platform::NarrowString &LineMarkOf(const Marks &marks, bool spaceMode) noexcept
{
    // Returns a reference into `marks`, which must outlive it.
    return spaceMode ? marks.blank : marks.vertical;
}

} // namespace tresvane::session
