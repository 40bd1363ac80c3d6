// Painting the output view: the rows on screen, the selection and the caret.

#include "app/view/output_view.h"
#include "app/view/qt_text.h"
#include "text/narrow_text.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace tresvane::app {
namespace {

// The background of a match of the find bar: a light amber that dark text stays readable on.
const QColor kFoundColour(255, 214, 102);

} // namespace

// Paints the rows that meet the event's rectangle, then the caret. The scroll position divided by
// the row height gives the first row, and from there the loops walk lines and, within each line,
// its rows k. Each row is built in layers: match backgrounds, the selection's background, the
// text, and the text once more in the highlight colour, clipped to the selection. Matches and
// selection are byte ranges of the whole line, so they are cut to the row's own range before XOf
// turns them into pixels. A line is settled before its rows are counted.
void OutputView::paintEvent(QPaintEvent *event)
{
    const text::RowMap &rows = m_layout.Rows();
    // The lines on screen get their exact rows first; the rows above them do not move.
    if (!rows.Settled() && rows.LineCount() > 0) {
        const std::size_t top = TopRow().first;
        // The division drops a part row and the top row may be cut as well, hence the 2. A height
        // of 605 with rows of 20 gives 30 + 2 = 32 lines, enough for the 31 and a bit that can
        // show.
        m_layout.Settle(top,
                        top + static_cast<std::size_t>(viewport()->height() / m_rowHeight) + 2);
    }
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int top = verticalScrollBar()->value();
    const double left = kMargin - horizontalScrollBar()->value();
    painter.setFont(font());
    const QPalette &colours = palette();
    if (rows.RowCount() > 0) {
        // Rows start kMargin below the top of the content, and the maximum maps the margin itself
        // to row 0. Scrolled to 100 with an area from 50, a margin of 4 and rows of 20, the first
        // row is 146 / 20 = 7.
        const auto firstRow
                = static_cast<std::uint64_t>(std::max(0, top + area.top() - kMargin) / m_rowHeight);
        const std::uint64_t lastRow
                = std::min(rows.RowCount() - 1,
                           static_cast<std::uint64_t>(std::max(0, top + area.bottom() - kMargin)
                                                      / m_rowHeight));
        std::uint64_t row = firstRow;
        std::size_t line = rows.LineAtRow(row);
        // The first row painted may lie inside a wrapped line: row 12 of a line that starts at row
        // 10 gives k = 2.
        auto k = static_cast<std::size_t>(row - rows.FirstRow(line));
        const double lineBreakWidth = m_layout.Widths().Width(" ");
        // A line settled here may take fewer rows than its estimate said: the loop also ends
        // with the lines.
        for (; row <= lastRow && line < rows.LineCount(); ++line, k = 0) {
            m_layout.Settle(line, line + 1);
            const std::string_view text = m_store.Line(line).Bytes();
            const std::size_t count = rows.Rows(line);
            // k was worked out before this line was settled: a k of 5 in a line that turns out to
            // have 3 rows becomes 2. This relies on a line having at least one row, since count -
            // 1 would wrap at zero.
            k = std::min(k, count - 1);
            std::vector<std::size_t> breaks;
            // A line of one row needs no wrapping; breaks stays empty and the row runs from 0 to
            // the end of the text.
            if (count > 1)
                breaks = text::WrapLine(text, m_layout.Widths(), rows.WrapWidth());
            bool lineBreak = false;
            const auto [selFirst, selLast] = m_selection.InLine(line, text.size(), &lineBreak);
            const auto found = m_found.MatchesIn(text);
            for (; k < count && row <= lastRow; ++k, ++row) {
                // Breaks holds the byte offsets where the second and later rows start. With breaks
                // at 80 and 160 in a line of 200 bytes, the rows are [0, 80), [80, 160) and [160,
                // 200).
                const std::size_t first = k == 0 ? 0 : breaks[k - 1];
                const std::size_t last = k < breaks.size() ? breaks[k] : text.size();
                const double y = RowTop(row) - top;
                const QString shown = ToQString(text::Shown(text.substr(first, last - first)));
                const QPointF origin(left, y + m_ascent);
                const std::size_t a = std::max(selFirst, first);
                const std::size_t b = std::min(selLast, last);
                // The selected line break shows as a blank after the text, so it belongs to the
                // line's last row alone.
                const bool withBreak = lineBreak && k + 1 == count;
                // The matches of the find bar under the text, the selection over them.
                for (const auto &[matchFirst, matchLast] : found) {
                    const std::size_t from = std::max(matchFirst, first);
                    const std::size_t to = std::min(matchLast, last);
                    // A match across a wrap is painted in pieces: [75, 85) with a break at 80
                    // gives [75, 80) on one row and [80, 85) on the next.
                    if (from >= to)
                        continue;
                    const double xa = m_layout.XOf(line, first, from);
                    const double xb = m_layout.XOf(line, first, to);
                    painter.fillRect(QRectF(left + xa, y, xb - xa, m_rowHeight), kFoundColour);
                }
                QRectF selected;
                if (a < b || withBreak) {
                    // With only the line break selected, a < b fails and the rectangle starts at
                    // the end of the row's text.
                    const double xa = m_layout.XOf(line, first, a < b ? a : last);
                    const double xb = m_layout.XOf(line, first, std::max(a, b))
                                      + (withBreak ? lineBreakWidth : 0);
                    selected = QRectF(left + xa, y, xb - xa, m_rowHeight);
                    painter.fillRect(selected, colours.brush(QPalette::Highlight));
                }
                painter.setPen(colours.color(QPalette::Text));
                painter.drawText(origin, shown);
                // The second drawing uses the same origin, so the glyphs fall exactly on the first
                // ones, also where the selection cuts through a character. Restoring drops the
                // clip, which would otherwise hide the rows that follow.
                if (!selected.isEmpty()) {
                    painter.save();
                    painter.setClipRect(selected);
                    painter.setPen(colours.color(QPalette::HighlightedText));
                    painter.drawText(origin, shown);
                    painter.restore();
                }
            }
        }
    }
    if (hasFocus() && isEnabled())
        painter.fillRect(CursorRect(), colours.color(QPalette::Text));
}

} // namespace tresvane::app
