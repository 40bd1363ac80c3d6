#pragma once

#include "text/width_table.h"

#include <string_view>

namespace tresvane::testing {

// A font of 6-pixel Latin columns in which every other character is 12 pixels wide.
inline double TwoColumns(std::u16string_view text)
{
    double width = 0;
    for (const char16_t c : text)
        width += c < 0x80 ? 6 : 12;
    return width;
}

inline text::WidthTable TwoColumnTable()
{
    return text::WidthTable(TwoColumns);
}

} // namespace tresvane::testing
