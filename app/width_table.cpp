/*
 * Fills a table of character advances as they are needed and adds them up to line widths. Width
 * uses an advance already known and otherwise calls MeasureAt, which decides whether one or two
 * bytes make up the character and picks its slot. Measured then asks the font's measure and stores
 * the answer, until Reset marks the whole table as unmeasured.
 */
#include "app/width_table.h"

#include "platform/codepage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <algorithm>

namespace tresvane::app {

WidthTable::WidthTable(Measure measure)
    : m_advances(std::make_unique<std::array<float, 256 + 65536>>())
{
    Reset(std::move(measure));
}

WidthTable::Measure WidthTable::MeasureFont(const QFont &font)
{
    return [metrics = QFontMetricsF(font)](std::u16string_view character) {
        return metrics.horizontalAdvance(
                QString::fromUtf16(character.data(), static_cast<qsizetype>(character.size())));
    };
}

void WidthTable::Reset(Measure measure)
{
    m_measure = std::move(measure);
    m_advances->fill(-1.0F);
}

std::u16string WidthTable::Shown(std::string_view character)
{
    std::u16string text(character.size(), u'\0');
    text.resize(platform::AnsiToUtf16(platform::NarrowView(character), text.data()));
    for (char16_t &c : text) {
        if (c < 0x20 || c == 0x7F)
            c = u' ';
    }
    return text;
}

double WidthTable::Measured(std::size_t slot, std::string_view character)
{
    float &advance = (*m_advances)[slot];
    // Clamping at zero matters because a stored negative advance would read as unmeasured and be
    // measured again each time.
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
        // Double-byte codes follow the 256 single bytes: lead 0xB0 and trail 0xA1 give slot 256 +
        // 0xB0A1 = 45473.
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
        width += known >= 0.0F ? known : MeasureAt(line, i, length);
    }
    return width;
}

} // namespace tresvane::app
