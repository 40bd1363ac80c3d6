#pragma once

#include "platform/narrow_string.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tresvane::text {

// The lines the user's edits made, kept apart from the walk's lines: narrow (GBK) bytes without
// line breaks in blocks that are never moved, each line named by its number in the order it was
// made. A line stays as it was made, so that the text as shown and the undo history can refer
// to it; only the line made last may be rewritten, by the one who made it and holds the only
// reference to it. Line 0 is the empty line.
class EditedLines
{
public:
    EditedLines();
    EditedLines(const EditedLines &) = delete;
    EditedLines &operator=(const EditedLines &) = delete;

    // Adds a line (no line break in it) and gives its number.
    std::size_t Append(std::string_view bytes);
    // Gives the line made last the bytes `bytes` instead (in its place when they fit there).
    void RewriteLast(std::string_view bytes);
    // Forgets every line but the empty line 0 and gives their memory back.
    void Clear() noexcept;

    std::size_t LineCount() const noexcept { return m_lines.size(); }
    // Line `line` (< LineCount()); valid until the line is rewritten or the lines are cleared.
    platform::NarrowView Line(std::size_t line) const noexcept;
    // The bytes of the lines in [first, last).
    std::uint64_t Bytes(std::size_t first, std::size_t last) const noexcept;
    // The memory the lines' bytes and their table take.
    std::uint64_t MemoryUse() const noexcept;

    static constexpr std::size_t kBlockSize = std::size_t {64} << 10;

private:
    struct Block
    {
        std::unique_ptr<char[]> data;
        std::size_t capacity = 0;
        std::size_t size = 0;
    };
    struct Entry
    {
        char *data;
        std::size_t size;
    };

    // Room for `bytes` at the end of the last block.
    char *Reserve(std::size_t bytes);

    std::vector<Block> m_blocks;
    std::vector<Entry> m_lines;
    std::vector<std::uint64_t> m_ends {0}; // the bytes of the lines before each line, and all
};

} // namespace tresvane::text
