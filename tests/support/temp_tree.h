#pragma once

// A temporary directory for a test, removed with everything in it when the test ends, and small
// helpers to fill it.

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tresvane::testing {

class TempTree
{
public:
    TempTree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tresvane-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data()))
            throw std::runtime_error("cannot make a temporary directory");
        m_root = name.data();
    }
    TempTree(const TempTree &) = delete;
    TempTree &operator=(const TempTree &) = delete;
    ~TempTree()
    {
        std::error_code ec;
        // Give back every permission a test took away, so that everything can be removed.
        for (auto it = std::filesystem::recursive_directory_iterator(
                     m_root, std::filesystem::directory_options::skip_permission_denied, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                ::chmod(it->path().c_str(), 0755);
        }
        ::chmod(m_root.c_str(), 0755);
        std::filesystem::remove_all(m_root, ec);
    }

    const std::string &Root() const { return m_root; }
    std::string Path(const std::string &relative) const { return m_root + "/" + relative; }

    // Makes a directory (and its parents) below the root.
    std::string Dir(const std::string &relative) const
    {
        std::filesystem::create_directories(Path(relative));
        return Path(relative);
    }

    // Writes a file below the root, making its directory where needed.
    std::string File(const std::string &relative, const std::string &content = {}) const
    {
        std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
        std::ofstream out(Path(relative), std::ios::binary);
        out << content;
        if (!out)
            throw std::runtime_error("cannot write " + relative);
        return Path(relative);
    }

    void Link(const std::string &target, const std::string &relative) const
    {
        if (::symlink(target.c_str(), Path(relative).c_str()) != 0)
            throw std::runtime_error("cannot make link " + relative);
    }

private:
    std::string m_root;
};

inline std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace tresvane::testing
