// Makes a synthetic directory tree for the benchmarks: about ten percent directories, the rest
// files, names in ASCII and in Chinese, some beginning with a dot.
//
//   bench_make_tree DIR [ENTRIES]      (default 1000000 entries)

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFanOut = 10; // subdirectories per directory
constexpr int kFilesPerDir = 9; // files per directory

long g_left = 0;
long g_dirs = 0;
long g_files = 0;

std::string FileName(long n)
{
    switch (n % 20) {
    case 0:
        return ".dot_" + std::to_string(n);
    case 1:
    case 2:
    case 3:
    case 4:
        return "文件_" + std::to_string(n) + ".文档";
    default:
        return "file_" + std::to_string(n) + ".txt";
    }
}

std::string DirName(long n)
{
    return n % 4 == 0 ? "目录_" + std::to_string(n) : "dir_" + std::to_string(n);
}

// Fills one level: files and subdirectories of every directory at this depth, breadth first, so
// the tree is wide and a few levels deep.
void Fill(const std::string &dir, int depth, int maxDepth)
{
    for (int f = 0; f < kFilesPerDir && g_left > 0; ++f, --g_left) {
        const std::string path = dir + "/" + FileName(g_files++);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) {
            std::perror(path.c_str());
            std::exit(1);
        }
        ::close(fd);
    }
    if (depth == maxDepth)
        return;
    for (int d = 0; d < kFanOut && g_left > 0; ++d) {
        const std::string path = dir + "/" + DirName(g_dirs++);
        if (::mkdir(path.c_str(), 0755) != 0) {
            std::perror(path.c_str());
            std::exit(1);
        }
        --g_left;
        Fill(path, depth + 1, maxDepth);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s DIR [ENTRIES]\n", argv[0]);
        return 2;
    }
    const long entries = argc == 3 ? std::atol(argv[2]) : 1000000;
    if (::mkdir(argv[1], 0755) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    // Deep enough that the whole count fits: each level holds ten times the one above.
    int maxDepth = 1;
    for (long room = kFanOut * (kFilesPerDir + 1); room < entries; room *= kFanOut)
        ++maxDepth;
    g_left = entries;
    Fill(argv[1], 0, maxDepth);
    std::printf("%ld directories, %ld files\n", g_dirs, g_files);
    return 0;
}
