#pragma once

#include "platform/narrow_string.h"
#include "text/large_memory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tresvane::text {

// The lines of a listing as the walk made them: narrow (GBK) bytes without line breaks, kept in
// blocks of a few mebibytes so that the text grows without ever being copied. A line never
// spans two blocks.
class LineStore
{
public:
    LineStore() = default;
    LineStore(const LineStore &) = delete;
    LineStore &operator=(const LineStore &) = delete;

    // Appends one line (no line break in it).
    void Append(platform::NarrowView line);
    // Removes every line and gives their memory back.
    void Clear() noexcept;

    std::size_t LineCount() const noexcept { return m_lines.size(); }
    bool Empty() const noexcept { return m_lines.empty(); }
    // Line `index` (< LineCount()); valid until the store is cleared.
    platform::NarrowView Line(std::size_t index) const noexcept;
    // The bytes of all lines, without line breaks.
    std::uint64_t ByteCount() const noexcept { return m_byteCount; }
    // The line after the last of the lines from `first` (< LineCount()) on that share its block:
    // lines in one block lie one after another there, so that their bytes can be scanned as one
    // run from Line(first).Data() to the end of the line before the one returned.
    std::size_t BlockRunEnd(std::size_t first) const noexcept;
    // Changes each time the store is cleared, so that what was learnt about its lines (a count,
    // a place) can tell that they are gone.
    std::uint64_t Generation() const noexcept { return m_generation; }

    static constexpr std::size_t kBlockSize = std::size_t {2} << 20;

private:
    struct Block
    {
        explicit Block(std::size_t capacity);
        std::size_t Capacity() const noexcept { return data.get_deleter().bytes; }

        std::unique_ptr<char[], LargeDeleter> data;
        std::size_t size = 0;
    };
    struct LineStart
    {
        std::uint32_t block;
        std::uint32_t offset;
    };

    std::vector<Block> m_blocks;
    std::vector<LineStart, LargeAllocator<LineStart>> m_lines;
    std::uint64_t m_byteCount = 0;
    std::uint64_t m_generation = 0;
};

} // namespace tresvane::text
