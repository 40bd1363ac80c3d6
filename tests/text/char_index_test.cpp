// The text as assistive tools count it: characters of the decoded lines, one separator between
// two lines, and the places of offsets found again from the per-line table, kept in step with
// the edits and the walk's lines.

#include "support/narrow.h"
#include "text/char_index.h"
#include "text/edit_layer.h"
#include "text/line_store.h"
#include "text/narrow_text.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

using text::CharIndex;
using text::TextPosition;

class CharIndexTest : public ::testing::Test
{
protected:
    void Append(const std::vector<std::string> &utf8Lines)
    {
        for (const std::string &line : utf8Lines)
            m_store.Append(platform::ToAnsi(line));
        m_layer.Catch();
    }

    // The text as shown as a plain string: decoded lines joined by "\n".
    std::u16string Joined() const
    {
        std::u16string text;
        for (std::size_t i = 0; i < m_layer.LineCount(); ++i) {
            if (i > 0)
                text += u'\n';
            text += text::Decode(m_layer.Line(i).Bytes());
        }
        return text;
    }

    text::LineStore m_store;
    text::EditLayer m_layer {m_store};
    CharIndex m_index;
};

TEST_F(CharIndexTest, AnEmptyTextHasNoCharactersAndOnePlace)
{
    m_index.Catch(m_layer);
    // The one line of the empty text, empty.
    EXPECT_EQ(m_index.LineCount(), 1u);
    EXPECT_EQ(m_index.CharacterCount(), 0u);
    EXPECT_EQ(m_index.LineAt(0), 0u);
    EXPECT_EQ(m_index.LineAt(5), 0u);
    EXPECT_EQ(m_index.PositionOf(m_layer, 0), TextPosition {});
    EXPECT_EQ(m_index.PositionOf(m_layer, 7), TextPosition {});
    EXPECT_EQ(m_index.OffsetOf(m_layer, {}), 0u);
}

// Every character boundary of every line maps to the offset of the same character in the joined
// text, and back; double-byte characters count one, the separator one, an empty line nothing.
TEST_F(CharIndexTest, EveryBoundaryMapsToItsCharacterAndBack)
{
    Append({"D:/数据", "|  ├──文件.txt", "", "abc", "目录一二三", "x"});
    m_index.Catch(m_layer);
    const std::u16string joined = Joined();
    ASSERT_EQ(m_index.CharacterCount(), joined.size());
    ASSERT_EQ(m_index.LineCount(), m_layer.LineCount());
    std::uint64_t expected = 0;
    for (std::size_t line = 0; line < m_layer.LineCount(); ++line) {
        const std::string_view bytes = m_layer.Line(line).Bytes();
        EXPECT_EQ(m_index.LineStart(line), expected) << "line " << line;
        EXPECT_EQ(m_index.LineLength(line), text::Decode(bytes).size()) << "line " << line;
        for (std::size_t at = 0;; at = text::NextBoundary(bytes, at)) {
            const std::uint64_t offset = m_index.OffsetOf(m_layer, {line, at});
            EXPECT_EQ(offset, expected + text::Utf16Offset(bytes, at)) << line << ":" << at;
            EXPECT_EQ(m_index.PositionOf(m_layer, offset), (TextPosition {line, at}))
                    << "offset " << offset;
            EXPECT_EQ(m_index.LineAt(offset), line) << "offset " << offset;
            if (at == bytes.size())
                break;
        }
        expected += m_index.LineLength(line) + 1;
    }
    // The separator of the first line: after "D:/数据", at the end of the line.
    EXPECT_EQ(joined[5], u'\n');
    EXPECT_EQ(m_index.PositionOf(m_layer, 5), (TextPosition {0, 7}));
    // Past the end: the end of the last line, the empty one after the listing's last break.
    EXPECT_EQ(m_index.PositionOf(m_layer, joined.size() + 10), (TextPosition {6, 0}));
    EXPECT_EQ(m_index.LineAt(joined.size() + 10), 6u);
}

TEST_F(CharIndexTest, LinesCaughtInBatchesCountAsLinesCaughtAtOnce)
{
    CharIndex atOnce;
    m_index.Catch(m_layer);
    m_layer.SetChangeListener(
            [this](const text::LineChange &change) { m_index.Changed(m_layer, change); });
    for (int batch = 0; batch < 4; ++batch) {
        Append({"第" + std::to_string(batch) + "批", "", "├─名字"});
        EXPECT_TRUE(m_index.Current(m_layer)) << "batch " << batch;
        EXPECT_EQ(m_index.CharacterCount(), Joined().size()) << "batch " << batch;
    }
    atOnce.Catch(m_layer);
    ASSERT_EQ(atOnce.LineCount(), m_index.LineCount());
    for (std::size_t line = 0; line <= m_layer.LineCount(); ++line)
        EXPECT_EQ(atOnce.LineStart(line), m_index.LineStart(line)) << "line " << line;
}

TEST_F(CharIndexTest, AStoreClearedBehindTheIndexIsCountedAnew)
{
    Append({"一二三四五六", "七八九十"});
    m_index.Catch(m_layer);
    m_store.Clear();
    Append({"ab"});
    m_index.Catch(m_layer);
    // "ab", its line break and the empty last line.
    EXPECT_EQ(m_index.LineCount(), 2u);
    EXPECT_EQ(m_index.CharacterCount(), 3u);
    m_index.Clear();
    EXPECT_EQ(m_index.CharacterCount(), 0u);
    m_index.Catch(m_layer);
    EXPECT_EQ(m_index.CharacterCount(), 3u);
}

// Random edits, undos, redos and walk lines, each told to the index: after every one the index
// equals one counted afresh over the text as it is then.
TEST_F(CharIndexTest, AnIndexToldOfEachChangeEqualsOneCountedAfresh)
{
    Append({"D:/数据", "|  ├──文件.txt", "", "abc"});
    m_index.Catch(m_layer);
    m_layer.SetChangeListener(
            [this](const text::LineChange &change) { m_index.Changed(m_layer, change); });
    std::mt19937 random(26);
    const char *const pieces[] = {"x", "文", "\r\n", "a\nb", "一\r二\r\n三", ""};
    const auto place = [&] {
        std::uniform_int_distribution<std::size_t> line(0, m_layer.LineCount() - 1);
        return m_layer.Clamp({line(random), random() % 12});
    };
    for (int step = 0; step < 400; ++step) {
        const auto what = random() % 10;
        if (what == 0) {
            (void)m_layer.Undo();
        } else if (what == 1) {
            (void)m_layer.Redo();
        } else if (what == 2) {
            Append({"├─新" + std::to_string(step)});
        } else {
            const TextPosition from = place();
            const TextPosition to = random() % 3 == 0 ? place() : from;
            const std::string bytes = AnsiBytes(pieces[random() % std::size(pieces)]);
            (void)m_layer.Replace(from, to, platform::NarrowView(bytes), text::EditKind::Other,
                                  {from, to});
        }
        ASSERT_TRUE(m_index.Current(m_layer)) << "step " << step;
        CharIndex fresh;
        fresh.Catch(m_layer);
        ASSERT_EQ(m_index.LineCount(), fresh.LineCount()) << "step " << step;
        for (std::size_t line = 0; line <= fresh.LineCount(); ++line)
            ASSERT_EQ(m_index.LineStart(line), fresh.LineStart(line))
                    << "step " << step << ", line " << line;
        ASSERT_EQ(m_index.CharacterCount(), Joined().size()) << "step " << step;
    }
}

// A change the index was not told of leaves it behind the text: it says so, and its next Catch
// counts the text again.
TEST_F(CharIndexTest, AChangeNotToldMakesTheNextCatchCountAgain)
{
    Append({"一二三", "abc"});
    m_index.Catch(m_layer);
    const std::string typed = AnsiBytes("四五");
    ASSERT_TRUE(m_layer.Replace({0, 0}, {0, 0}, platform::NarrowView(typed), text::EditKind::Typing,
                                {}));
    EXPECT_FALSE(m_index.Current(m_layer));
    // Told of a later change only, it stays behind.
    m_layer.SetChangeListener(
            [this](const text::LineChange &change) { m_index.Changed(m_layer, change); });
    ASSERT_TRUE(m_layer.Replace({1, 0}, {1, 0}, platform::NarrowView(typed), text::EditKind::Typing,
                                {}));
    EXPECT_FALSE(m_index.Current(m_layer));
    m_index.Catch(m_layer);
    EXPECT_TRUE(m_index.Current(m_layer));
    EXPECT_EQ(m_index.CharacterCount(), Joined().size());
    EXPECT_EQ(m_index.LineStart(1), 6u);
}

TEST(ByteOffsetOfUnitTest, UnitsMapToTheBoundaryAtOrBeforeThem)
{
    const std::string line = AnsiBytes("a文b├─");
    struct Case
    {
        std::size_t unit, byte;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 6}, {5, 8}, {6, 8}, {100, 8}};
    for (const Case &c : cases)
        EXPECT_EQ(text::ByteOffsetOfUnit(line, c.unit), c.byte) << "unit " << c.unit;
    // A byte that is no character of the code page decodes to one "?", one unit.
    EXPECT_EQ(text::ByteOffsetOfUnit("\xFF"
                                     "b",
                                     1),
              1u);
    EXPECT_EQ(text::ByteOffsetOfUnit("", 3), 0u);
}

} // namespace
} // namespace tresvane::testing
