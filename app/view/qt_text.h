#pragma once

// The text model's terms in Qt's: UTF-16 text as a QString, character advances from a font's
// metrics.

#include "text/width_table.h"

#include <QString>
#include <string_view>

class QFont;

namespace tresvane::app {

inline QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The UTF-16 form of narrow text, as a QString.
QString DecodeToQString(std::string_view narrow);

// Measures characters with the metrics of `font`.
text::WidthTable::Measure MeasureFont(const QFont &font);

} // namespace tresvane::app
