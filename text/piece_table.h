#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tresvane::text {

// A line of the text as shown, by where its bytes are: line n of the walk's store (n), or line n
// of the lines the user's edits made (kEditedLine | n).
using LineRef = std::uint64_t;
inline constexpr LineRef kEditedLine = std::uint64_t {1} << 63;
// The empty line, edited line 0.
inline constexpr LineRef kEmptyLine = kEditedLine;

// A run of lines that follow one another where they are kept: `count` lines from `first`.
struct Piece
{
    LineRef first = 0;
    std::size_t count = 0;
    bool operator==(const Piece &) const = default;
};
using Pieces = std::vector<Piece>;

// The lines of a run of pieces.
std::size_t LinesIn(const Pieces &pieces) noexcept;
// Adds `piece` at the end of `pieces`, joined to the last one when it goes on from it.
void AppendPiece(Pieces &pieces, Piece piece);
// The last line of `pieces` (not empty).
LineRef LastLine(const Pieces &pieces) noexcept;
// Takes the last line off `pieces` (not empty).
void DropLastLine(Pieces &pieces) noexcept;

// The text as shown, as a sequence of pieces with the line each piece ends before, so that the
// line at a number is found by a binary search over the pieces (and at once for the lines of the
// piece read last), and an edit rewrites the sequence from the pieces it touched on: its cost is
// the number of pieces after them, never the number of lines.
class PieceTable
{
public:
    std::size_t LineCount() const noexcept { return m_ends.empty() ? 0 : m_ends.back(); }
    std::size_t PieceCount() const noexcept { return m_pieces.size(); }
    const Piece &PieceAt(std::size_t index) const noexcept { return m_pieces[index]; }
    // The first line of piece `index`.
    std::size_t PieceStart(std::size_t index) const noexcept
    {
        return index == 0 ? 0 : m_ends[index - 1];
    }

    // The piece that holds line `line` (< LineCount()).
    std::size_t Locate(std::size_t line) const noexcept;
    // Where the bytes of line `line` (< LineCount()) are.
    LineRef At(std::size_t line) const noexcept;

    // Puts the lines of `with` in place of the `count` lines from `first` (first + count <=
    // LineCount()) and gives back the lines taken out.
    Pieces Replace(std::size_t first, std::size_t count, const Pieces &with);
    // Forgets every line.
    void Clear() noexcept;

private:
    // Splits the piece that holds `line` so that a piece begins there; gives that piece's index
    // (PieceCount() when `line` is LineCount()).
    std::size_t SplitAt(std::size_t line);
    // Joins pieces `index` and `index + 1` when the second goes on from the first; true if so.
    bool JoinAt(std::size_t index);
    void CountFrom(std::size_t index) noexcept;

    std::vector<Piece> m_pieces;
    std::vector<std::size_t> m_ends; // the line after each piece
    mutable std::size_t m_last = 0; // the piece read last
};

} // namespace tresvane::text
