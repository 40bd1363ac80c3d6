/*
 * Packs lines end to end into large blocks, so that a line costs a small record instead of an
 * allocation of its own. Append copies the bytes into the last block and notes where they start.
 * Line finds a line's end from the record after it, so the records must stay in the order of
 * appending.
 */
#include "app/line_store.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tresvane::app {

void LineStore::Append(std::string_view line)
{
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().size < line.size()) {
        if (m_blocks.size() >= UINT32_MAX || line.size() > UINT32_MAX)
            throw std::length_error("line store is full");
        const std::size_t capacity = std::max(kBlockSize, line.size());
        m_blocks.push_back({std::make_unique_for_overwrite<char[]>(capacity), 0, capacity});
    }
    Block &block = m_blocks.back();
    if (!line.empty())
        std::memcpy(block.data.get() + block.size, line.data(), line.size());
    m_lines.push_back({static_cast<std::uint32_t>(m_blocks.size() - 1),
                       static_cast<std::uint32_t>(block.size)});
    block.size += line.size();
    m_byteCount += line.size();
}

void LineStore::Clear() noexcept
{
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<Block>().swap(m_blocks);
    std::vector<LineStart>().swap(m_lines);
    m_byteCount = 0;
}

std::string_view LineStore::Line(std::size_t index) const noexcept
{
    const LineStart start = m_lines[index];
    const Block &block = m_blocks[start.block];
    const std::size_t end = index + 1 < m_lines.size() && m_lines[index + 1].block == start.block
                                    ? m_lines[index + 1].offset
                                    : block.size;
    return {block.data.get() + start.offset, end - start.offset};
}

} // namespace tresvane::app
