#include "platform/io_error.h"
#include "platform/path.h"
#include "support/temp_tree_win.h"

#include <gtest/gtest.h>

namespace tresvane::platform {
namespace {

// The directory a listing starts from: the system's full path, a root with its backslash and
// any other directory without one.
TEST(PathWin, AbsoluteDirectory)
{
    testing::TempTree tree;
    tree.Dir("sub");
    ASSERT_TRUE(::SetCurrentDirectoryW(testing::Wide(tree.Root()).c_str()));
    const std::wstring root = testing::Wide(tree.Root());
    const struct
    {
        std::string path;
        std::wstring absolute;
    } cases[] = {
            {"C:\\", L"C:\\"},
            {"C:/", L"C:\\"},
            {"C:\\Windows\\", L"C:\\Windows"},
            {"C:\\Windows\\..", L"C:\\"},
            {".", root},
            {"sub\\.\\", root + L"\\sub"},
            {"sub/..//sub", root + L"\\sub"},
            {"\\\\server\\share\\", L"\\\\server\\share\\"},
            {"\\\\server\\share\\dir\\", L"\\\\server\\share\\dir"},
            {"\xE4\xB9\x97", root + L"\\\u4E57"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AbsoluteDirectory(c.path), c.absolute) << c.path;
    ::SetCurrentDirectoryW(L"C:\\");
}

} // namespace
} // namespace tresvane::platform
