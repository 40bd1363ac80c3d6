// The listing file on its way to the disk: written beside the target and put in its place only
// on commit.

#include "session/listing_file.h"

#include "session/messages.h"
#include "session/save_text.h"

#include <cstring>
#include <stdexcept>

namespace tresvane::session {
namespace {

// What is gathered before it is handed to the file.
constexpr std::size_t kChunk = 1 << 20;

} // namespace

ListingFile::ListingFile(const std::string &path)
    : m_path(path)
    , m_file(path, true)
{
    m_chunk.Reserve(kChunk + 4096); // a chunk and the line that completes it
}

void ListingFile::AddShownLine(platform::NarrowView line, bool last)
{
    AppendShownLine(m_chunk, line, last);
    Spill();
}

void ListingFile::Commit()
{
    try {
        m_file.Write(m_chunk.Bytes());
        m_chunk.Clear();
        m_file.Commit();
    } catch (const platform::FileError &error) {
        Failed(error);
    }
}

void ListingFile::Spill()
{
    if (m_chunk.Size() < kChunk)
        return;
    try {
        m_file.Write(m_chunk.Bytes());
        m_chunk.Clear();
    } catch (const platform::FileError &error) {
        Failed(error);
    }
}

void ListingFile::Failed(const platform::FileError &error) const
{
    // With a system code of 0 there is no errno text to show, so the reason stays empty.
    const char *reason = error.SystemCode() != 0 ? std::strerror(error.SystemCode()) : "";
    throw std::runtime_error(SaveStreamFailedMessage(m_path, reason));
}

std::string FirstSavePath(std::string_view directory, std::string_view fallbackFolder,
                          char separator)
{
    if (directory.empty())
        return {};
    // The directory "/a/b" gives "/a/b.txt", beside the directory itself. A root such as "/" has
    // no name to extend, so its file goes into the fallback folder.
    if (directory.back() != separator)
        return std::string(directory) + ".txt";
    std::string path(fallbackFolder);
    if (path.empty() || path.back() != separator)
        path += separator;
    return path + "根目录.txt";
}

} // namespace tresvane::session
