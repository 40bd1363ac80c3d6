/*
 * Checks the text helpers of the maker page: its addresses, the GBK fragment that links to a given
 * address, the search for a marker in narrow HTML, and the quoting of UTF-16 text as a script
 * string. The fragment and the search are tied together, since the fragment has to contain the
 * marker that the search looks for. The last two tests are tables whose loops use EXPECT_EQ, so
 * one failing row doesn't hide the rows after it.
 */
#include "maker_page/maker_core.h"
#include "maker_page/script_literal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tresvane::maker {
namespace {

TEST(MakerCore, PageAddressIsThePageOnTheMakersHost)
{
    EXPECT_EQ(PageAddressText(), std::string("http://") + TRESVANE_MAKER_HOST + "/pro/htm.htm");
    EXPECT_EQ(HomePageAddressText(), std::string("http://") + TRESVANE_MAKER_HOST + "/");
}

TEST(MakerCore, FallbackFragmentIsTheGbkTextLinkingTheGivenAddress)
{
    // The address has to appear twice, as the link's target and as its visible text. Bytes are
    // compared exactly, so spaces and their number count too.
    const std::string expected = "<input type=hidden value=qlvtrzea> "
                                 "\xc1\xd6\xb7\xe1\xc8\xed\xbc\xfe\xb9\xa4\xd7\xf7\xca\xd2"
                                 " <a href=\"http://127.0.0.1:8080/start.htm\">"
                                 "http://127.0.0.1:8080/start.htm</a><br> "
                                 "\xc1\xd6\xb7\xe1\xc5\xfa\xc1\xbf\xb8\xc4\xc3\xfb"
                                 "  "
                                 "\xc1\xd6\xb7\xe1\xcd\xbc\xc6\xac\xe4\xaf\xc0\xc0"
                                 " "
                                 "\xc1\xd6\xb7\xe1\xbc\xf4\xcc\xf9\xb0\xe5\xd6\xfa\xca\xd6"
                                 " "
                                 "\xc1\xd6\xb7\xe1\xce\xc4\xb1\xbe\xcc\xe6\xbb\xbb";
    const platform::NarrowString fragment = FallbackFragment("http://127.0.0.1:8080/start.htm");
    EXPECT_EQ(fragment.Bytes(), expected);
    EXPECT_TRUE(ContainsMarker(fragment));
}

TEST(ContainsMarker, MatchesWholeCharactersCaseSensitively)
{
    struct Case
    {
        const char *name;
        std::string html;
        bool found;
    };
    // The search has to step by character, not by byte. In \x81qlvtrzea the q is the trail byte of
    // \x81, which leaves only lvtrzea, so nothing is found; with a second q the pair \x81q is used
    // up first and the marker starts after it.
    const std::vector<Case> cases = {
            {"plain", "<body>qlvtrzea</body>", true},
            {"inside a word", "<body>xqlvtrzeax</body>", true},
            {"upper case", "<body>QLVTRZEA</body>", false},
            {"one letter in upper case", "<body>qlvtrzeA</body>", false},
            {"cut short", "<body>qlvtrze</body>", false},
            {"the whole text", "qlvtrzea", true},
            {"at the very end", "<body></body>qlvtrzea", true},
            {"at the very end after a Chinese character", "\xc1\xd6qlvtrzea", true},
            {"cut short at the very end", "<body></body>qlvtrze", false},
            {"after a Chinese character", "<body>\xc1\xd6qlvtrzea</body>", true},
            {"trail byte of a double-byte character", "<body>\x81qlvtrzea</body>", false},
            {"after a character with that trail byte", "<body>\x81qqlvtrzea</body>", true},
            {"empty", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ContainsMarker(platform::NarrowView(c.html)), c.found) << c.name;
}

TEST(ScriptStringLiteral, EscapesWhatCouldEndTheLiteralOrTheScript)
{
    struct Case
    {
        const char *name;
        std::u16string text;
        std::u16string literal;
    };
    // The rows with a null or surrogates list their code units, because a plain literal would be
    // cut at the null and can't spell a lone surrogate. Each surrogate is escaped by itself,
    // paired or not. Escaping < keeps </script> from appearing in the output, while single quotes
    // stay as they are inside double quotes.
    const std::vector<Case> cases = {
            {"empty", u"", u"\"\""},
            {"plain text and Chinese", u"ab 林丰", u"\"ab 林丰\""},
            {"quotes and backslash", u"say \"x\" \\ 'y'", u"\"say \\\"x\\\" \\\\ 'y'\""},
            {"line ends and tab", u"a\nb\rc\td", u"\"a\\nb\\rc\\td\""},
            {"script end tag", u"</script>", u"\"\\u003c/script>\""},
            {"separators of lines and paragraphs", u"\u2028\u2029", u"\"\\u2028\\u2029\""},
            {"control characters and DEL", std::u16string {u'\0', u'\x1f', u'\x7f'},
             u"\"\\u0000\\u001f\\u007f\""},
            {"a pair and a lone surrogate", std::u16string {0xD83D, 0xDE00, 0xDC00},
             u"\"\\ud83d\\ude00\\udc00\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScriptStringLiteral(c.text), c.literal) << c.name;
}

} // namespace
} // namespace tresvane::maker
