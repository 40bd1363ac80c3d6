// The line store: the walk's narrow lines in large blocks, with a table of their starts.

#include "text/line_store.h"

#include "platform/index_check.h"
#include "text/large_memory.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tresvane::text {

// Stores lines end to end in large blocks and records for each only its block and offset. Append
// keeps both in ascending order, and the other methods build on that: Line takes a line's end from
// the start of the next, and BlockRunEnd finds a block's last line by binary search. The deleter
// keeps the block's capacity, which is also the size FreeLarge is given.
LineStore::Block::Block(std::size_t capacity)
    : data(static_cast<char *>(AllocateLarge(capacity)), LargeDeleter {capacity})
{ }

void LineStore::Append(platform::NarrowView line)
{
    if (m_blocks.empty() || m_blocks.back().Capacity() - m_blocks.back().size < line.Size()) {
        // Block numbers and offsets are kept in 32 bits. The check comes before anything changes,
        // so a throw here leaves the store as it was.
        if (m_blocks.size() >= UINT32_MAX || line.Size() > UINT32_MAX)
            throw std::length_error("line store is full");
        const std::size_t capacity = std::max(kBlockSize, line.Size());
        m_blocks.emplace_back(capacity);
    }
    Block &block = m_blocks.back();
    if (!line.Empty())
        std::memcpy(block.data.get() + block.size, line.Data(), line.Size());
    m_lines.push_back({static_cast<std::uint32_t>(m_blocks.size() - 1),
                       static_cast<std::uint32_t>(block.size)});
    block.size += line.Size();
    m_byteCount += line.Size();
}

void LineStore::Clear() noexcept
{
    // Swapping with an empty vector frees the storage, which clear() would keep.
    decltype(m_blocks)().swap(m_blocks);
    decltype(m_lines)().swap(m_lines);
    m_byteCount = 0;
    ++m_generation;
}

std::size_t LineStore::BlockRunEnd(std::size_t first) const noexcept
{
    platform::CheckIndex(first, m_lines.size(), "LineStore::BlockRunEnd");
    const std::uint32_t block = m_lines[first].block;
    // With lines in blocks 0, 0, 0, 1, 1, a `first` of 1 gives 3.
    const auto end = std::partition_point(m_lines.begin() + static_cast<std::ptrdiff_t>(first),
                                          m_lines.end(),
                                          [block](const LineStart &s) { return s.block == block; });
    return static_cast<std::size_t>(end - m_lines.begin());
}

platform::NarrowView LineStore::Line(std::size_t index) const noexcept
{
    platform::CheckIndex(index, m_lines.size(), "LineStore::Line");
    const LineStart start = m_lines[index];
    const Block &block = m_blocks[start.block];
    // The last line of a block ends at the block's size. Lines of 5 and 3 bytes start at 0 and 5,
    // so their lengths come out as 5 - 0 and 8 - 5.
    const std::size_t end = index + 1 < m_lines.size() && m_lines[index + 1].block == start.block
                                    ? m_lines[index + 1].offset
                                    : block.size;
    return platform::NarrowView({block.data.get() + start.offset, end - start.offset});
}

} // namespace tresvane::text
