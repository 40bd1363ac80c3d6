// The resources of the built tresvane.exe as Windows reads them: the version (through the
// version API), the icon at every size (the group directory, each image's own header and the
// loader's image at that size) and the manifest.

#include "platform/codepage.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include <windows.h>

namespace tresvane::testing {
namespace {

// The window's program as a Windows path (under wine the build gives a path of the Linux side,
// which is drive Z:).
std::wstring WindowPath()
{
    std::string path = TRESVANE_WINDOW;
    if (!path.empty() && path[0] == '/') {
        for (char &c : path)
            c = c == '/' ? '\\' : c;
        path = "Z:" + path;
    }
    return platform::NativeFromUtf8(path);
}

std::wstring Wide(const std::string &text)
{
    return platform::NativeFromUtf8(text);
}

// The icon group's directory as it is stored in the resource (the file's directory with the
// image's resource id in place of its offset).
#pragma pack(push, 2)
struct GroupIconEntry
{
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    WORD id;
};
struct GroupIconHeader
{
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

// The program loaded for its resources only.
class ResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_module = ::LoadLibraryExW(WindowPath().c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m_module, nullptr) << "cannot load " << TRESVANE_WINDOW;
    }
    void TearDown() override
    {
        if (m_module)
            ::FreeLibrary(m_module);
    }

    // The bytes of resource `id` of `type`; empty when there is none.
    std::vector<BYTE> Resource(LPCWSTR type, WORD id) const
    {
        HRSRC found = ::FindResourceW(m_module, MAKEINTRESOURCEW(id), type);
        if (!found)
            return {};
        HGLOBAL loaded = ::LoadResource(m_module, found);
        const auto *data = static_cast<const BYTE *>(::LockResource(loaded));
        if (!data)
            return {};
        return {data, data + ::SizeofResource(m_module, found)};
    }

    HMODULE m_module = nullptr;
};

std::uint32_t BigEndian32(const BYTE *bytes)
{
    return (std::uint32_t {bytes[0]} << 24) | (std::uint32_t {bytes[1]} << 16)
           | (std::uint32_t {bytes[2]} << 8) | std::uint32_t {bytes[3]};
}

TEST(VersionResourceTest, CarriesTheProjectVersionAndTheChineseDescription)
{
    const std::wstring path = WindowPath();
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &handle);
    ASSERT_GT(size, 0U) << "no version resource in " << TRESVANE_WINDOW;
    std::vector<BYTE> info(size);
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    ASSERT_EQ(fixed->dwSignature, 0xFEEF04BDU);
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    ASSERT_EQ(std::sscanf(TRESVANE_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
    EXPECT_EQ(fixed->dwFileVersionMS, (major << 16) | minor);
    EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
    EXPECT_EQ(fixed->dwProductVersionMS, (major << 16) | minor);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    // The one translation is Simplified Chinese in Unicode, and the texts are found under it.
    const WORD *translation = nullptr;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                                 reinterpret_cast<void **>(const_cast<WORD **>(&translation)),
                                 &length));
    ASSERT_EQ(length, 4U);
    EXPECT_EQ(translation[0], 0x0804);
    EXPECT_EQ(translation[1], 1200);

    const std::map<std::wstring, std::wstring> expected {
            {L"FileDescription", L"目录树列表"},      {L"ProductName", L"Tresvane"},
            {L"FileVersion", Wide(TRESVANE_VERSION)}, {L"ProductVersion", Wide(TRESVANE_VERSION)},
            {L"OriginalFilename", L"tresvane.exe"},
    };
    for (const auto &[name, value] : expected) {
        const std::wstring key = L"\\StringFileInfo\\080404b0\\" + name;
        wchar_t *text = nullptr;
        ASSERT_TRUE(::VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void **>(&text),
                                     &length))
                << platform::Utf8FromNative(name);
        EXPECT_EQ(std::wstring(text), value) << platform::Utf8FromNative(name);
    }
}

TEST_F(ResourcesTest, IconHasEverySizeFrom16To256)
{
    const std::vector<BYTE> group = Resource(RT_GROUP_ICON, 1);
    ASSERT_GE(group.size(), sizeof(GroupIconHeader));
    GroupIconHeader header {};
    std::memcpy(&header, group.data(), sizeof header);
    EXPECT_EQ(header.type, 1);
    ASSERT_EQ(group.size(), sizeof header + header.count * sizeof(GroupIconEntry));

    // Size and bits per pixel of each image, read from the image itself (a bitmap's header, or
    // the IHDR chunk of a PNG), which the directory must agree with.
    std::multimap<int, int> images;
    for (WORD i = 0; i < header.count; ++i) {
        GroupIconEntry entry {};
        std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
        const int listed = entry.width == 0 ? 256 : entry.width;
        const std::vector<BYTE> image = Resource(RT_ICON, entry.id);
        ASSERT_EQ(image.size(), entry.bytesInRes) << "image " << entry.id;
        static const BYTE kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        int width = 0;
        int bits = 0;
        if (image.size() > 24 && std::memcmp(image.data(), kPng, sizeof kPng) == 0) {
            width = static_cast<int>(BigEndian32(image.data() + 16));
            EXPECT_EQ(BigEndian32(image.data() + 20), static_cast<std::uint32_t>(width));
            bits = image[24] * 4; // 8 bits per channel of RGBA
        } else {
            ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
            BITMAPINFOHEADER bitmap {};
            std::memcpy(&bitmap, image.data(), sizeof bitmap);
            width = bitmap.biWidth;
            EXPECT_EQ(bitmap.biHeight, 2 * width) << "image and mask";
            bits = bitmap.biBitCount;
        }
        EXPECT_EQ(width, listed) << "image " << entry.id;
        EXPECT_EQ(bits, entry.bitCount) << "image " << entry.id;
        images.emplace(width, bits);
    }
    const std::multimap<int, int> expected {{16, 8},  {16, 32},  {32, 32}, {48, 32},
                                            {64, 32}, {128, 32}, {256, 32}};
    EXPECT_EQ(images, expected);

    // The loader gives each size as it is stored.
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        auto *icon = static_cast<HICON>(
                ::LoadImageW(m_module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info {};
        ASSERT_TRUE(::GetIconInfo(icon, &info)) << size;
        BITMAP colour {};
        ASSERT_NE(::GetObjectW(info.hbmColor, sizeof colour, &colour), 0) << size;
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmHeight, size);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(icon);
    }
}

TEST_F(ResourcesTest, ManifestAsksForCommonControls6AndPerMonitorDpi)
{
    const std::vector<BYTE> bytes = Resource(RT_MANIFEST, 1);
    ASSERT_FALSE(bytes.empty());
    const std::string manifest(bytes.begin(), bytes.end());
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos);
    EXPECT_NE(manifest.find(">PerMonitorV2"), std::string::npos);
    EXPECT_NE(manifest.find(">true/pm<"), std::string::npos);
    EXPECT_NE(manifest.find("name=\"Lindenfold.Tresvane\" version=\"" TRESVANE_VERSION ".0\""),
              std::string::npos);
}

} // namespace
} // namespace tresvane::testing
