// The sequence of pieces that is the text as shown: finding a line, replacing a run of lines.

#include "text/piece_table.h"

#include "platform/index_check.h"

#include <algorithm>

namespace tresvane::text {

std::size_t LinesIn(const Pieces &pieces) noexcept
{
    std::size_t lines = 0;
    for (const Piece &piece : pieces)
        lines += piece.count;
    return lines;
}

void AppendPiece(Pieces &pieces, Piece piece)
{
    // An empty piece is dropped, because LastLine and DropLastLine count on the last piece holding
    // at least one line.
    if (piece.count == 0)
        return;
    if (!pieces.empty() && pieces.back().first + pieces.back().count == piece.first)
        pieces.back().count += piece.count;
    else
        pieces.push_back(piece);
}

LineRef LastLine(const Pieces &pieces) noexcept
{
    return pieces.back().first + pieces.back().count - 1;
}

void DropLastLine(Pieces &pieces) noexcept
{
    if (--pieces.back().count == 0)
        pieces.pop_back();
}

std::size_t PieceTable::Locate(std::size_t line) const noexcept
{
    platform::CheckIndex(line, LineCount(), "PieceTable::Locate");
    // The piece read last is tried first. Its range is checked anew, so an m_last left over from
    // before an edit costs a search and not a wrong answer.
    if (m_last < m_pieces.size() && PieceStart(m_last) <= line && line < m_ends[m_last])
        return m_last;
    const auto end = std::upper_bound(m_ends.begin(), m_ends.end(), line);
    m_last = static_cast<std::size_t>(end - m_ends.begin());
    return m_last;
}

LineRef PieceTable::At(std::size_t line) const noexcept
{
    const std::size_t index = Locate(line);
    return m_pieces[index].first + (line - PieceStart(index));
}

std::size_t PieceTable::SplitAt(std::size_t line)
{
    if (line == LineCount())
        return m_pieces.size();
    const std::size_t index = Locate(line);
    const std::size_t start = PieceStart(index);
    if (start == line)
        return index;
    const Piece whole = m_pieces[index];
    const std::size_t before = line - start;
    m_pieces[index].count = before;
    m_pieces.insert(m_pieces.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                    {whole.first + before, whole.count - before});
    // The front part now ends at `line` and the old end moves on to the back part: {10, 5} with
    // end 5, split at 2, becomes {10, 2} and {12, 3} with ends 2 and 5.
    m_ends.insert(m_ends.begin() + static_cast<std::ptrdiff_t>(index), line);
    return index + 1;
}

bool PieceTable::JoinAt(std::size_t index)
{
    if (index + 1 >= m_pieces.size())
        return false;
    Piece &first = m_pieces[index];
    const Piece &second = m_pieces[index + 1];
    if (first.first + first.count != second.first)
        return false;
    first.count += second.count;
    m_pieces.erase(m_pieces.begin() + static_cast<std::ptrdiff_t>(index) + 1);
    // The first piece's end goes and the second's stays, since that is where the joined piece
    // ends.
    m_ends.erase(m_ends.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// Rewrites the ends from piece `index` on by adding up the counts. The ends before it must already
// be right, as the sum starts from the last of them.
void PieceTable::CountFrom(std::size_t index) noexcept
{
    m_ends.resize(m_pieces.size());
    std::size_t line = PieceStart(std::min(index, m_pieces.size()));
    for (std::size_t i = index; i < m_pieces.size(); ++i) {
        line += m_pieces[i].count;
        m_ends[i] = line;
    }
}

Pieces PieceTable::Replace(std::size_t first, std::size_t count, const Pieces &with)
{
    platform::CheckIndex(first + count, LineCount() + 1, "PieceTable::Replace");
    const std::size_t from = SplitAt(first);
    // This split falls at or after `from`, so the index found first still holds.
    const std::size_t to = SplitAt(first + count);
    Pieces removed(m_pieces.begin() + static_cast<std::ptrdiff_t>(from),
                   m_pieces.begin() + static_cast<std::ptrdiff_t>(to));
    m_pieces.erase(m_pieces.begin() + static_cast<std::ptrdiff_t>(from),
                   m_pieces.begin() + static_cast<std::ptrdiff_t>(to));
    Pieces kept;
    kept.reserve(with.size());
    for (const Piece &piece : with)
        if (piece.count > 0)
            kept.push_back(piece);
    m_pieces.insert(m_pieces.begin() + static_cast<std::ptrdiff_t>(from), kept.begin(), kept.end());
    // The pieces on both sides of what came in are joined to it where they go on from each
    // other, and the counts are rewritten from the piece before the first one touched.
    m_ends.resize(m_pieces.size());
    // The later seam is joined first, since a join at the earlier one would shift its index. When
    // {4, 1} comes back between {0, 4} and {5, 5}, the first join gives {4, 6} and the second {0,
    // 10}.
    if (from + kept.size() > 0)
        JoinAt(from + kept.size() - 1);
    if (from > 0)
        JoinAt(from - 1);
    CountFrom(from == 0 ? 0 : from - 1);
    m_last = 0;
    return removed;
}

void PieceTable::Clear() noexcept
{
    // Swapping with an empty vector gives the memory back, which clear() does not promise.
    decltype(m_pieces)().swap(m_pieces);
    decltype(m_ends)().swap(m_ends);
    m_last = 0;
}

} // namespace tresvane::text
