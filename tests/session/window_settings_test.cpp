// The window's settings in the narrow code page, the line mark and the mark edits' rule on
// leaving.

#include "session/messages.h"
#include "session/window_settings.h"
#include "support/narrow.h"

#include <gtest/gtest.h>

namespace tresvane::testing {
namespace {

using session::MarkEdit;

TEST(WindowSettings, StartWithTheDefaultsAndFollowTheEdits)
{
    session::WindowSettings settings;
    EXPECT_EQ(settings.CurrentMarks().vertical, Narrow("|"));
    // The expected bytes are spelled out and not made with ToAnsi, so an error in that conversion
    // cannot hide on both sides.
    EXPECT_EQ(settings.CurrentMarks().branch, Narrow("\xA9\xC0")); // "├"
    EXPECT_EQ(settings.CurrentMarks().horizontal, Narrow("\xA9\xA4")); // "─"
    EXPECT_EQ(settings.CurrentMarks().blank, Narrow(" "));
    EXPECT_EQ(settings.FileMask(), Narrow("*.*"));
    EXPECT_EQ(settings.LineMark(), Narrow("|"));

    settings.MarkChanged(MarkEdit::Vertical, "│");
    settings.MarkChanged(MarkEdit::Branch, "+");
    // An empty text is kept as it is and the default does not come back here; TextOnExit, tested
    // below, supplies it on leaving the edit.
    settings.MarkChanged(MarkEdit::Horizontal, "");
    settings.MarkChanged(MarkEdit::Blank, "한"); // a character the code page lacks
    settings.FileMaskChanged("*.txt");
    EXPECT_EQ(settings.CurrentMarks().vertical, platform::ToAnsi("│"));
    EXPECT_EQ(settings.CurrentMarks().branch, Narrow("+"));
    EXPECT_EQ(settings.CurrentMarks().horizontal, Narrow(""));
    EXPECT_EQ(settings.CurrentMarks().blank, Narrow("?"));
    EXPECT_EQ(settings.FileMask(), Narrow("*.txt"));
    // The line mark changes only when it is refreshed.
    EXPECT_EQ(settings.LineMark(), Narrow("|"));
    // The argument picks the source: true takes the blank mark, by now "?", and false the vertical
    // mark, "│".
    settings.RefreshLineMark(true);
    EXPECT_EQ(settings.LineMark(), Narrow("?"));
    settings.RefreshLineMark(false);
    EXPECT_EQ(settings.LineMark(), platform::ToAnsi("│"));
    settings.MarkChanged(MarkEdit::Vertical, "!");
    // This puts the blank mark "?" in first, so the "!" expected at the end can come only from
    // ResetLineMark, which takes the current vertical mark and not the default "|".
    settings.RefreshLineMark(true);
    settings.ResetLineMark();
    EXPECT_EQ(settings.LineMark(), Narrow("!"));
}

TEST(WindowSettings, AnEmptiedMarkEditGetsItsDefaultBackOnLeaving)
{
    const struct
    {
        MarkEdit edit;
        // UTF-8 text, unlike the narrow bytes that CurrentMarks is compared with above.
        const char *fallback;
        std::string_view tip;
    } cases[] = {
            {MarkEdit::Vertical, "|", session::kVerticalMarkTip},
            {MarkEdit::Branch, "├", session::kBranchMarkTip},
            {MarkEdit::Horizontal, "─", session::kHorizontalMarkTip},
            {MarkEdit::Blank, " ", session::kBlankMarkTip},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(session::MarkEditTip(c.edit), c.tip);
        // Only an empty edit yields a text to put back; std::nullopt means no replacement, so "x"
        // stays.
        EXPECT_EQ(session::TextOnExit(c.edit, ""), c.fallback);
        EXPECT_EQ(session::DefaultMarkText(c.edit), c.fallback);
        EXPECT_EQ(session::TextOnExit(c.edit, "x"), std::nullopt);
        EXPECT_EQ(session::TextOnExit(c.edit, " "), std::nullopt); // a blank is a mark too
    }
}

} // namespace
} // namespace tresvane::testing
