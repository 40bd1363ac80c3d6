// The text as assistive tools count it: characters of the decoded lines, one separator between
// two lines, and the places of offsets found again from the per-line table.

#include "support/narrow.h"
#include "text/char_index.h"
#include "text/line_store.h"
#include "text/narrow_text.h"

#include <gtest/gtest.h>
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
    }

    // The store's text as a plain string: decoded lines joined by "\n".
    std::u16string Joined() const
    {
        std::u16string text;
        for (std::size_t i = 0; i < m_store.LineCount(); ++i) {
            if (i > 0)
                text += u'\n';
            text += text::Decode(m_store.Line(i).Bytes());
        }
        return text;
    }

    text::LineStore m_store;
    CharIndex m_index;
};

TEST_F(CharIndexTest, AnEmptyTextHasNoCharactersAndOnePlace)
{
    m_index.Catch(m_store);
    EXPECT_EQ(m_index.LineCount(), 0u);
    EXPECT_EQ(m_index.CharacterCount(), 0u);
    EXPECT_EQ(m_index.LineAt(0), 0u);
    EXPECT_EQ(m_index.LineAt(5), 0u);
    EXPECT_EQ(m_index.PositionOf(m_store, 0), TextPosition {});
    EXPECT_EQ(m_index.PositionOf(m_store, 7), TextPosition {});
    EXPECT_EQ(m_index.OffsetOf(m_store, {}), 0u);
}

// Every character boundary of every line maps to the offset of the same character in the joined
// text, and back; double-byte characters count one, the separator one, an empty line nothing.
TEST_F(CharIndexTest, EveryBoundaryMapsToItsCharacterAndBack)
{
    Append({"D:/数据", "|  ├──文件.txt", "", "abc", "目录一二三", "x"});
    m_index.Catch(m_store);
    const std::u16string joined = Joined();
    ASSERT_EQ(m_index.CharacterCount(), joined.size());
    ASSERT_EQ(m_index.LineCount(), m_store.LineCount());
    std::uint64_t expected = 0;
    for (std::size_t line = 0; line < m_store.LineCount(); ++line) {
        const std::string_view bytes = m_store.Line(line).Bytes();
        EXPECT_EQ(m_index.LineStart(line), expected) << "line " << line;
        EXPECT_EQ(m_index.LineLength(line), text::Decode(bytes).size()) << "line " << line;
        for (std::size_t at = 0;; at = text::NextBoundary(bytes, at)) {
            const std::uint64_t offset = m_index.OffsetOf(m_store, {line, at});
            EXPECT_EQ(offset, expected + text::Utf16Offset(bytes, at)) << line << ":" << at;
            EXPECT_EQ(m_index.PositionOf(m_store, offset), (TextPosition {line, at}))
                    << "offset " << offset;
            EXPECT_EQ(m_index.LineAt(offset), line) << "offset " << offset;
            if (at == bytes.size())
                break;
        }
        expected += m_index.LineLength(line) + 1;
    }
    // The separator of the first line: after "D:/数据", at the end of the line.
    EXPECT_EQ(joined[5], u'\n');
    EXPECT_EQ(m_index.PositionOf(m_store, 5), (TextPosition {0, 7}));
    // Past the end: the end of the last line.
    EXPECT_EQ(m_index.PositionOf(m_store, joined.size() + 10), (TextPosition {5, 1}));
    EXPECT_EQ(m_index.LineAt(joined.size() + 10), 5u);
}

TEST_F(CharIndexTest, LinesCaughtInBatchesCountAsLinesCaughtAtOnce)
{
    CharIndex atOnce;
    for (int batch = 0; batch < 4; ++batch) {
        Append({"第" + std::to_string(batch) + "批", "", "├─名字"});
        m_index.Catch(m_store);
        EXPECT_EQ(m_index.CharacterCount(), Joined().size()) << "batch " << batch;
    }
    atOnce.Catch(m_store);
    ASSERT_EQ(atOnce.LineCount(), m_index.LineCount());
    for (std::size_t line = 0; line <= m_store.LineCount(); ++line)
        EXPECT_EQ(atOnce.LineStart(line), m_index.LineStart(line)) << "line " << line;
}

TEST_F(CharIndexTest, AStoreClearedBehindTheIndexIsCountedAnew)
{
    Append({"一二三四五六", "七八九十"});
    m_index.Catch(m_store);
    m_store.Clear();
    Append({"ab"});
    m_index.Catch(m_store);
    EXPECT_EQ(m_index.LineCount(), 1u);
    EXPECT_EQ(m_index.CharacterCount(), 2u);
    m_index.Clear();
    EXPECT_EQ(m_index.CharacterCount(), 0u);
    m_index.Catch(m_store);
    EXPECT_EQ(m_index.CharacterCount(), 2u);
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
