#include "cli/output.h"

#include <gtest/gtest.h>
#include <string>

namespace tresvane::cli {
namespace {

// What reaches a terminal: every control character as "?", the C1 ones only where the text is
// UTF-8 (in GBK the same bytes are the lead and trail of a character).
TEST(HideControls, ControlCharactersOfEitherEncoding)
{
    const struct
    {
        std::string text;
        bool utf8;
        std::string shown;
    } cases[] = {
            {"a\x1B[31mb\x7F\tc", true, "a?[31mb??c"},
            {"a\x1B[31mb\x7F\tc", false, "a?[31mb??c"},
            {"\xC2\x80x\xC2\x9B"
             "31m\xC2\x9F",
             true, "?x?31m?"}, // U+0080, CSI, U+009F
            {"\xC2\xA0\xC2\x7F", true, "\xC2\xA0\xC2?"}, // no-break space is not C1; DEL is
            {"中\xC3\xA9", true, "中\xC3\xA9"},
            {"\xC2\x84\xC2\x95\xC2\x9A", false, "\xC2\x84\xC2\x95\xC2\x9A"}, // GBK 聞聲職
            {"\xC2", true, "\xC2"}, // a lone lead byte at the end
    };
    for (const auto &c : cases) {
        std::string text = "kept\x1B" + c.text;
        HideControls(text, 5, c.utf8);
        EXPECT_EQ(text, "kept\x1B" + c.shown) << c.text << (c.utf8 ? " in UTF-8" : " in GBK");
    }
}

} // namespace
} // namespace tresvane::cli
