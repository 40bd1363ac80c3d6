#include "platform/wildcard.h"

#include <gtest/gtest.h>

namespace tresvane::platform {
namespace {

struct MaskCase
{
    const char *mask;
    const char *name;
    bool matches;
};

TEST(Wildcard, MaskTable)
{
    const MaskCase cases[] = {
            {"*.*", "a.txt", true},
            {"*.*", "noext", true},
            {"*.*", ".profile", true},
            {"*", "anything.at.all", true},
            {"*.txt", "a.txt", true},
            {"*.txt", "a.TXT", true},
            {"*.TXT", "b.txt", true},
            {"*.txt", "a.txt.bak", false},
            {"*.txt", "txt", false},
            {"a?c", "abc", true},
            {"a?c", "ac", false},
            {"a?c",
             "a\xD6\xD0"
             "c",
             true}, // "?" takes a whole double-byte character
            {"??", "\xD6\xD0", false},
            {"a*b*c", "axxbyyc", true},
            {"a*b*c", "axxbyy", false},
            {"*a", "banana", true},
            {"a.*", "a", true}, // ".*" also matches a name without a dot
            {"a.*", "a.b", true},
            {"a.*", "ab", false},
            {"*.", "noext", true}, // a trailing "." wants a name without a dot
            {"*.", "a.txt", false},
            {"abc.", "abc", true},
            {"", "a", false},
            {"a/b", "a/b", false},
            {"*/", "x", false},
            {"\xD6\xD0*", "\xD6\xD0\xCE\xC4.txt", true},
            {"\xD6\xD0*", "\xD6\xF0", false}, // different characters
            {"\xB1\x41", "\xB1\x61", false}, // a trail byte is no letter to fold
            {"readme", "README", true},
            // Case folding covers every ASCII letter and nothing beside them.
            {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", true},
            {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", true},
            {"z*", "Zebra", true},
            {"@[", "`{", false}, // the neighbours of A and Z are not letters
            {"`{", "@[", false},
            // The ".*" rule only adds names without a dot; with a dot the plain rule holds.
            {"*a.*", "b.a", false},
            {"*a.*", "ba", true},
            {"*a.*", "ba.txt", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MatchesMask(NarrowView(c.mask), NarrowView(c.name)), c.matches)
                << "mask \"" << c.mask << "\" name \"" << c.name << "\"";
    }
}

} // namespace
} // namespace tresvane::platform
