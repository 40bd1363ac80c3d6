// Go to line as the view control takes it: the number typed, checked against the lines there are.

#include "text/go_to_line.h"

#include <gtest/gtest.h>
#include <string>

namespace tresvane::testing {
namespace {

using text::GoToLine;
using Outcome = text::GoToLine::Outcome;

TEST(GoToLineTest, TakesANumberFromOneToTheLineCountAndRefusesTheRest)
{
    struct Case
    {
        std::u16string typed;
        std::size_t lines;
        GoToLine outcome;
    };
    const Case cases[] = {
            {u"1", 50, {Outcome::Line, 0, 50}},
            {u"50", 50, {Outcome::Line, 49, 50}},
            {u"  30\t", 50, {Outcome::Line, 29, 50}}, // blanks around it
            {u"\u300030\u3000", 50, {Outcome::Line, 29, 50}}, // the ideographic space
            {u"+7", 50, {Outcome::Line, 6, 50}},
            {u"007", 50, {Outcome::Line, 6, 50}},
            {u"0", 50, {Outcome::OutOfRange, 0, 50}},
            {u"51", 50, {Outcome::OutOfRange, 0, 50}},
            {u"", 50, {Outcome::OutOfRange, 0, 50}},
            {u"  ", 50, {Outcome::OutOfRange, 0, 50}},
            {u"+", 50, {Outcome::OutOfRange, 0, 50}},
            {u"-3", 50, {Outcome::OutOfRange, 0, 50}},
            {u"3 4", 50, {Outcome::OutOfRange, 0, 50}},
            {u"3a", 50, {Outcome::OutOfRange, 0, 50}},
            {u"３", 50, {Outcome::OutOfRange, 0, 50}}, // a full-width digit is no digit here
            {u"99999999999999999999999", 50, {Outcome::OutOfRange, 0, 50}}, // past any count
            {u"18446744073709551615", 50, {Outcome::OutOfRange, 0, 50}},
            {u"1", 0, {Outcome::NoLines, 0, 0}},
            {u"", 0, {Outcome::NoLines, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()) + " of "
                     + std::to_string(c.lines));
        EXPECT_EQ(text::ParseGoToLine(c.typed, c.lines), c.outcome);
    }
}

} // namespace
} // namespace tresvane::testing
