#pragma once

// A temporary directory for a test on Windows, removed with everything in it when the test ends,
// and small helpers to fill it. Paths are UTF-8 with "\" separators; "/" in a relative path is
// taken as "\".

#include "platform/codepage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <windows.h>

namespace tresvane::testing {

inline std::wstring Wide(const std::string &utf8)
{
    return platform::NativeFromUtf8(utf8);
}

// A path the build gave, as Windows sees it: under wine the build's paths are of the Linux side,
// which is drive Z:.
inline std::string BuildPathOnWindows(std::string path)
{
    if (!path.empty() && path[0] == '/') {
        std::replace(path.begin(), path.end(), '/', '\\');
        path = "Z:" + path;
    }
    return path;
}

inline std::filesystem::path FsPath(const std::string &utf8)
{
    return std::filesystem::path(Wide(utf8));
}

class TempTree
{
public:
    TempTree()
    {
        wchar_t temp[MAX_PATH + 1];
        const DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
        if (n == 0 || n > MAX_PATH)
            throw std::runtime_error("no temporary folder");
        static unsigned counter = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::wstring name = std::wstring(temp) + L"tresvane-"
                                      + std::to_wstring(::GetCurrentProcessId()) + L"-"
                                      + std::to_wstring(++counter);
            if (::CreateDirectoryW(name.c_str(), nullptr)) {
                m_root = platform::Utf8FromNative(name);
                return;
            }
        }
        throw std::runtime_error("cannot make a temporary directory");
    }
    TempTree(const TempTree &) = delete;
    TempTree &operator=(const TempTree &) = delete;
    ~TempTree()
    {
        std::error_code ec;
        // Clear the attributes a test set (a read-only file cannot be removed).
        for (auto it = std::filesystem::recursive_directory_iterator(FsPath(m_root), ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        std::filesystem::remove_all(FsPath(m_root), ec);
    }

    const std::string &Root() const { return m_root; }
    std::string Path(std::string relative) const
    {
        std::replace(relative.begin(), relative.end(), '/', '\\');
        return m_root + "\\" + relative;
    }

    // Makes a directory (and its parents) below the root.
    std::string Dir(const std::string &relative) const
    {
        std::filesystem::create_directories(FsPath(Path(relative)));
        return Path(relative);
    }

    // Writes a file below the root, making its directory where needed.
    std::string File(const std::string &relative, const std::string &content = {}) const
    {
        const auto full = FsPath(Path(relative));
        std::filesystem::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary);
        out << content;
        if (!out)
            throw std::runtime_error("cannot write " + relative);
        return Path(relative);
    }

    // Sets the attribute bits (FILE_ATTRIBUTE_HIDDEN, ...) of an entry below the root.
    void Attributes(const std::string &relative, DWORD attributes) const
    {
        if (!::SetFileAttributesW(Wide(Path(relative)).c_str(), attributes))
            throw std::runtime_error("cannot set the attributes of " + relative);
    }

private:
    std::string m_root;
};

inline std::string ReadFile(const std::string &path)
{
    std::ifstream in(FsPath(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The directory that the test setup step filled from the Linux side with symbolic links (which
// wine cannot make), as a Windows path; empty where there is none (on Windows itself).
inline std::string LinkFixture()
{
#ifdef TRESVANE_LINK_FIXTURE
    const std::string path = BuildPathOnWindows(TRESVANE_LINK_FIXTURE);
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return path;
#endif
    return {};
}

} // namespace tresvane::testing
