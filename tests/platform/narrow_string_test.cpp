/*
 * Keeps native text and code page bytes from being mixed, mostly while compiling: a static_assert
 * that fails stops the build before a test can run. Type traits cover the conversions, and small
 * concepts turn "does this call compile" into a value that can be asserted either way. The one
 * runtime test then checks that a narrow string holds its bytes unchanged through appending,
 * slicing and moving out.
 */
#include "platform/codepage.h"
#include "platform/dir_search.h"
#include "platform/path.h"
#include "platform/wildcard.h"
#include "support/narrow.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <type_traits>

namespace tresvane::platform {
namespace {

// Native text and narrow text are apart by type: neither turns into the other by itself.
static_assert(!std::is_convertible_v<std::string, NarrowString>);
static_assert(!std::is_convertible_v<std::string_view, NarrowString>);
static_assert(!std::is_convertible_v<const char *, NarrowString>);
static_assert(!std::is_convertible_v<std::string, NarrowView>);
static_assert(!std::is_convertible_v<std::string_view, NarrowView>);
static_assert(!std::is_convertible_v<const char *, NarrowView>);
static_assert(!std::is_convertible_v<NarrowString, std::string>);
static_assert(!std::is_convertible_v<NarrowString, std::string_view>);
static_assert(!std::is_convertible_v<NarrowView, std::string_view>);
// is_constructible also covers explicit construction, so wide text is refused even when a cast is
// written out.
static_assert(!std::is_constructible_v<NarrowString, std::wstring>);
static_assert(!std::is_constructible_v<NarrowView, std::wstring_view>);
static_assert(!std::is_constructible_v<NativeString, NarrowString>);
// Bytes become narrow only when said so; a narrow string is always a narrow view.
static_assert(std::is_constructible_v<NarrowString, std::string>);
// Constructible here but not convertible above means that the constructor is explicit: the caller
// has to write NarrowView(...) around the bytes.
static_assert(std::is_constructible_v<NarrowView, std::string_view>);
static_assert(std::is_convertible_v<NarrowString, NarrowView>);

// Where narrow text belongs, native text does not compile, and the other way round.
template<typename T>
concept FromAnsiTakes = requires(T text)
{
    // The call is only checked for being well formed and is never run. A type that fits no
    // overload makes the concept false instead of breaking the build.
    FromAnsi(text);
};
template<typename T>
concept ToAnsiTakes = requires(T text)
{
    ToAnsi(text);
};
template<typename T>
concept MatchesMaskTakes = requires(T text)
{
    MatchesMask(text, text);
};
template<typename T>
concept JoinPathTakes = requires(T text)
{
    JoinPath(text, text, '\\');
};
template<typename T>
concept AppendAnsiAppendsTo = requires(T &out)
{
    // The appended literal is the same for each T, so the result depends only on the type of the
    // string appended to.
    AppendAnsi(out, "x");
};
template<typename T>
concept DirSearchTakes = requires(T mask, const NativeString &path)
{
    // The path is fixed as NativeString, which leaves the type of the mask to decide.
    DirSearch(path, mask, attr::kAnyFile);
};

static_assert(FromAnsiTakes<NarrowView> && FromAnsiTakes<NarrowString>);
static_assert(
        !FromAnsiTakes<
                std::string> && !FromAnsiTakes<std::string_view> && !FromAnsiTakes<const char *>);
static_assert(ToAnsiTakes<std::string> && !ToAnsiTakes<NarrowString> && !ToAnsiTakes<NarrowView>);
static_assert(
        MatchesMaskTakes<
                NarrowView> && !MatchesMaskTakes<std::string> && !MatchesMaskTakes<const char *>);
static_assert(JoinPathTakes<NarrowString> && !JoinPathTakes<std::string>);
static_assert(AppendAnsiAppendsTo<NarrowString> && !AppendAnsiAppendsTo<std::string>);
static_assert(DirSearchTakes<NarrowView> && !DirSearchTakes<std::string>);

// ASCII is the same in every form; other text is refused at compile time.
template<typename T>
concept AsciiCompiles = requires
{
    typename std::integral_constant<std::size_t, NarrowView::Ascii(T::kText).Size()>;
};
struct AsciiText
{
    // The text sits in a static constexpr member because a template argument must be a constant
    // expression, which a function parameter is not.
    static constexpr std::string_view kText = "*.txt";
};
struct ChineseText
{
    static constexpr std::string_view kText = "中文";
};
static_assert(AsciiCompiles<AsciiText> && !AsciiCompiles<ChineseText>);

TEST(NarrowString, HoldsTheBytesItWasGiven)
{
    // The last byte, 5C, has the value of a backslash but belongs to the bytes before it. Size
    // counts bytes, hence 4.
    const std::string bytes = "\xD6\xD0\x95\x5C";
    NarrowString text(bytes);
    EXPECT_EQ(text.Bytes(), bytes);
    EXPECT_EQ(text.View().Bytes(), bytes);
    EXPECT_EQ(text.Size(), 4u);

    text.Append(testing::Narrow("\\a"));
    text.PushBack('b');
    EXPECT_EQ(text.Bytes(), "\xD6\xD0\x95\x5C\\ab");
    EXPECT_EQ(text, NarrowString(std::string("\xD6\xD0\x95\x5C\\ab")));
    // Offsets are in bytes: from D6 D0 95 5C 5C 61 62, start 2 and length 2 take 95 5C.
    EXPECT_EQ(text.View().Substr(2, 2), testing::Narrow("\x95\x5C"));
    EXPECT_LT(testing::Narrow("a"), testing::Narrow("b"));

    // The bytes may be moved out here, so text is not read again afterwards.
    const std::string taken = std::move(text).Bytes();
    EXPECT_EQ(taken, "\xD6\xD0\x95\x5C\\ab");
}

} // namespace
} // namespace tresvane::platform
