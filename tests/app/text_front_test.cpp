// The text model through Qt: advances measured in the view's font, and the model's own reading
// of characters (words, blanks) against Qt's for every character of the code page.

#include "app/view/output_view.h"
#include "app/view/qt_text.h"
#include "support/narrow.h"
#include "text/narrow_text.h"
#include "text/row_map.h"
#include "text/width_table.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

TEST(TextFrontTest, WidthsAndWrapPositionsFollowTheViewFont)
{
    const QFont font = app::OutputView::DefaultFont();
    const QFontMetricsF metrics(font);
    text::WidthTable widths(app::MeasureFont(font));
    const auto advance
            = [&](const char *utf8) { return metrics.horizontalAdvance(QString::fromUtf8(utf8)); };
    for (const char *text : {"Latin text", "文件目录", "├─│", "a├─文件 b"}) {
        SCOPED_TRACE(text);
        EXPECT_NEAR(widths.Width(AnsiBytes(text)), advance(text), 0.01);
    }
    // Wrapped just past the width of "├──文件 ", the rest goes to the next row, whatever the
    // characters' advances are.
    const std::string line = AnsiBytes("├──文件 listing 目录");
    const double width = advance("├──文件 ") + advance("l") / 2;
    EXPECT_EQ(text::WrapLine(line, widths, width),
              (std::vector<std::size_t> {AnsiBytes("├──文件 ").size(),
                                         AnsiBytes("├──文件 listing ").size()}));
}

TEST(TextFrontTest, EveryCharacterOfTheCodePageIsReadAsQtReadsIt)
{
    // Qt's reading, which the view followed before the model had its own.
    const auto qtClass = [](const QString &c) {
        if (c.size() == 1 && c[0].isSpace())
            return text::CharClass::Blank;
        if (c.size() == 1 && (c[0].isLetterOrNumber() || c[0] == QLatin1Char('_')))
            return text::CharClass::Word;
        return text::CharClass::Other;
    };
    std::vector<std::string> characters;
    for (int byte = 0; byte < 0x100; ++byte)
        characters.emplace_back(1, static_cast<char>(byte));
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            characters.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
    int differences = 0;
    for (const std::string &character : characters) {
        const std::u16string units = text::Decode(character);
        const QString decoded = app::DecodeToQString(character);
        ASSERT_EQ(app::ToQString(units), decoded);
        const text::CharClass ours
                = units.size() == 1 ? text::ClassOf(units[0]) : text::CharClass::Other;
        if (ours != qtClass(decoded) && ++differences <= 10) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<int>(units[0]) << " read as "
                          << static_cast<int>(ours);
        }
    }
    EXPECT_EQ(differences, 0);
}

} // namespace
} // namespace tresvane::testing
