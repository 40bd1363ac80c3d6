// Go to line: the number the user typed, checked against the lines of the text.

#include "text/go_to_line.h"

#include <limits>

namespace tresvane::text {
namespace {

bool Blank(char16_t c) noexcept
{
    // The blanks of Latin and Chinese text: spaces, tabs, line breaks, the ideographic space.
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'\u00A0' || c == u'\u3000'
           || c == u'\u2028' || c == u'\u2029';
}

} // namespace

GoToLine ParseGoToLine(std::u16string_view typed, std::size_t lines) noexcept
{
    if (lines == 0)
        return {GoToLine::Outcome::NoLines, 0, 0};
    const GoToLine refused {GoToLine::Outcome::OutOfRange, 0, lines};
    while (!typed.empty() && Blank(typed.front()))
        typed.remove_prefix(1);
    while (!typed.empty() && Blank(typed.back()))
        typed.remove_suffix(1);
    if (!typed.empty() && typed.front() == u'+')
        typed.remove_prefix(1);
    if (typed.empty())
        return refused;
    std::size_t number = 0;
    for (const char16_t c : typed) {
        if (c < u'0' || c > u'9')
            return refused;
        const auto digit = static_cast<std::size_t>(c - u'0');
        if (number > (std::numeric_limits<std::size_t>::max() - digit) / 10)
            return refused;
        number = number * 10 + digit;
    }
    if (number < 1 || number > lines)
        return refused;
    return {GoToLine::Outcome::Line, number - 1, lines};
}

} // namespace tresvane::text
