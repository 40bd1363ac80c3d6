/*
 * Checks which mark LineMarkOf picks for the vertical line, and the bytes the default marks have
 * in the narrow code page. The first test converts input and expected value alike, so it is about
 * the choice only; the second compares with literal bytes and so pins the conversion.
 */
#include "session/marks.h"
#include "support/narrow.h"

#include <gtest/gtest.h>

namespace tresvane::testing {
namespace {

TEST(Marks, LineMarkIsTheBlankMarkInSpaceModeAndTheVerticalMarkOtherwise)
{
    const struct
    {
        const char *vertical;
        const char *blank;
        bool spaceMode;
        const char *lineMark;
    } cases[] = {
            {"|", " ", false, "|"},  {"|", " ", true, " "},
            {"│", "··", false, "│"}, // marks of more than one byte keep all of them
            {"│", "··", true, "··"}, {"|", "", true, ""}, // an empty blank mark draws nothing
            {"", " ", false, ""},
    };
    for (const auto &c : cases) {
        session::Marks marks;
        marks.vertical = platform::ToAnsi(c.vertical);
        marks.blank = platform::ToAnsi(c.blank);
        // These two are set to marks that no row expects, so picking the wrong field would show.
        marks.branch = platform::ToAnsi("├");
        marks.horizontal = platform::ToAnsi("─");
        EXPECT_EQ(session::LineMarkOf(marks, c.spaceMode), platform::ToAnsi(c.lineMark))
                << c.vertical << " / " << c.blank << (c.spaceMode ? ", space mode" : "");
    }
}

TEST(Marks, DefaultsInTheNarrowCodePage)
{
    const session::Marks marks = session::ToMarks(session::kDefaultMarks);
    EXPECT_EQ(marks.vertical, Narrow("|"));
    // One character takes two bytes here, so a mark's Size is not its count of characters.
    EXPECT_EQ(marks.branch, Narrow("\xA9\xC0")); // "├"
    EXPECT_EQ(marks.horizontal, Narrow("\xA9\xA4")); // "─"
    EXPECT_EQ(marks.blank, Narrow(" "));
    EXPECT_EQ(session::kDefaultFileMask, "*.*");
}

} // namespace
} // namespace tresvane::testing
