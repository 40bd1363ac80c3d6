// The store of the lines the user's edits made: append, rewrite the last line, read.

#include "text/edited_lines.h"

#include "platform/index_check.h"

#include <algorithm>
#include <cstring>

namespace tresvane::text {

// Packs edited lines into blocks, beside a table of where each lies and a running sum of their
// sizes. Append takes room from Reserve, copies the bytes there and only then counts them in the
// block's size; RewriteLast takes the last line back off its block first. Block arrays stay put
// while the vector of blocks grows, so the pointers in the table hold until Clear. The sums have
// one entry more than there are lines.
EditedLines::EditedLines()
{
    m_lines.push_back({nullptr, 0});
    m_ends.push_back(0);
}

char *EditedLines::Reserve(std::size_t bytes)
{
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().size < bytes) {
        // A line over kBlockSize gets a block of exactly its own size; what was left in the block
        // before stays unused.
        const std::size_t capacity = std::max(kBlockSize, bytes);
        m_blocks.push_back({std::make_unique<char[]>(capacity), capacity, 0});
    }
    Block &block = m_blocks.back();
    return block.data.get() + block.size;
}

std::size_t EditedLines::Append(std::string_view bytes)
{
    char *at = Reserve(bytes.size());
    if (!bytes.empty())
        std::memcpy(at, bytes.data(), bytes.size());
    m_blocks.back().size += bytes.size();
    m_lines.push_back({at, bytes.size()});
    m_ends.push_back(m_ends.back() + bytes.size());
    return m_lines.size() - 1;
}

void EditedLines::RewriteLast(std::string_view bytes)
{
    Entry &last = m_lines.back();
    if (m_lines.size() == 1) // the empty line stays empty
        return;
    // The line made last ends its block: it is rewritten where it stands when the block has
    // room, and moved to a new block otherwise.
    Block &block = m_blocks.back();
    char *at = last.data;
    const std::size_t offset = static_cast<std::size_t>(at - block.data.get());
    if (block.capacity - offset >= bytes.size()) {
        block.size = offset;
    } else {
        at = Reserve(bytes.size());
    }
    // The new bytes may overlap the old ones in place, which memcpy would not allow.
    if (!bytes.empty())
        std::memmove(at, bytes.data(), bytes.size());
    // Reserve may have grown the vector, so `block` may no longer be valid here.
    m_blocks.back().size += bytes.size();
    last = {at, bytes.size()};
    // With one line of 5 bytes the sums are 0, 0, 5; rewriting it with 8 bytes makes them 0, 0, 8.
    m_ends.back() = m_ends[m_ends.size() - 2] + bytes.size();
}

void EditedLines::Clear() noexcept
{
    decltype(m_blocks)().swap(m_blocks);
    m_lines.assign(1, {nullptr, 0});
    m_lines.shrink_to_fit();
    m_ends.assign(2, 0);
    m_ends.shrink_to_fit();
}

platform::NarrowView EditedLines::Line(std::size_t line) const noexcept
{
    platform::CheckIndex(line, m_lines.size(), "EditedLines::Line");
    return platform::NarrowView({m_lines[line].data, m_lines[line].size});
}

std::uint64_t EditedLines::Bytes(std::size_t first, std::size_t last) const noexcept
{
    // `last` may equal LineCount(), and `first` must not exceed it, or the unsigned difference
    // wraps.
    platform::CheckIndex(last, m_ends.size(), "EditedLines::Bytes");
    return m_ends[last] - m_ends[first];
}

std::uint64_t EditedLines::MemoryUse() const noexcept
{
    std::uint64_t bytes
            = m_lines.capacity() * sizeof(Entry) + m_ends.capacity() * sizeof(std::uint64_t);
    for (const Block &block : m_blocks)
        bytes += block.capacity;
    return bytes;
}

} // namespace tresvane::text
