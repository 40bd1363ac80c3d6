// The text model's terms in Qt's: narrow text decoded to a QString and characters measured in a
// font.

#include "app/view/qt_text.h"

#include "platform/codepage.h"

#include <QFont>
#include <QFontMetricsF>

namespace tresvane::app {

QString DecodeToQString(std::string_view narrow)
{
    // Decoded straight into the string: a line of n bytes decodes to at most n units.
    QString text(static_cast<qsizetype>(narrow.size()), Qt::Uninitialized);
    text.resize(static_cast<qsizetype>(platform::AnsiToUtf16(
            platform::NarrowView(narrow), reinterpret_cast<char16_t *>(text.data()))));
    return text;
}

text::WidthTable::Measure MeasureFont(const QFont &font)
{
    return [metrics = QFontMetricsF(font)](std::u16string_view character) {
        return metrics.horizontalAdvance(ToQString(character));
    };
}

} // namespace tresvane::app
