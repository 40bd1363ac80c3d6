// The width table: every character's advance in the view's font, measured on first use.

#include "text/width_table.h"

#include "platform/codepage.h"
#include "text/narrow_text.h"

#include <algorithm>

namespace tresvane::text {

WidthTable::WidthTable(Measure measure)
    : m_advances(std::make_unique<std::array<float, 256 + 65536>>())
{
    Reset(std::move(measure));
}

void WidthTable::Reset(Measure measure)
{
    m_measure = std::move(measure);
    // Negative means unmeasured; the zeros of a new array would pass for measured widths.
    m_advances->fill(-1.0F);
}

double WidthTable::Measured(std::size_t slot, std::string_view character)
{
    float &advance = (*m_advances)[slot];
    // Clamped at 0, since a negative result stored here would be measured again on every use.
    if (advance < 0.0F)
        advance = static_cast<float>(std::max(0.0, m_measure(Shown(character))));
    return advance;
}

double WidthTable::MeasureAt(std::string_view line, std::size_t i, std::size_t &length)
{
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0x80 && platform::IsDoubleByteAt(platform::NarrowView(line), i)) {
        length = 2;
        const auto trail = static_cast<unsigned char>(line[i + 1]);
        // Bytes 0x81 0x40 give slot 256 + 0x8140 = 33344.
        return Measured(256 + (std::size_t {lead} << 8 | trail), line.substr(i, 2));
    }
    length = 1;
    return Measured(lead, line.substr(i, 1));
}

double WidthTable::Width(std::string_view line)
{
    // As Advance, with the table's address read once.
    const float *advances = m_advances->data();
    double width = 0;
    for (std::size_t i = 0, length = 0; i < line.size(); i += length) {
        const float known = KnownAdvance(advances, line, i, length);
        // Either call sets `length`, which moves the loop on.
        width += known >= 0.0F ? known : MeasureAt(line, i, length);
    }
    return width;
}

} // namespace tresvane::text
