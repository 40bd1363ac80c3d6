// Painting the output view: the rows on screen, the selection, the caret, an input method's
// composition and the place a drag would drop at.

#include "app/view/output_view.h"
#include "app/view/qt_text.h"

#include <QPaintEvent>
#include <QPainter>
#include <vector>

namespace tresvane::app {
namespace {

// The background of a match of the find bar: a light amber that dark text stays readable on.
const QColor kFoundColour(255, 214, 102);

} // namespace

void OutputView::paintEvent(QPaintEvent *event)
{
    // The lines on screen get their exact rows first; the rows above them do not move.
    m_viewport.SettleOnScreen();
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.setFont(font());
    const QPalette &colours = palette();
    const std::vector<text::ScreenRow> rows = m_viewport.RowsOnScreen(
            area.top(), area.bottom(), m_selection, m_found.FindsNothing() ? nullptr : &m_found);
    const double left = kMargin - m_viewport.Left();
    for (const text::ScreenRow &row : rows) {
        const QString shown = ToQString(row.shown);
        const QPointF origin(left, row.y + m_ascent);
        // The matches of the find bar under the text, the selection over them.
        for (const text::ScreenRow::Span &match : row.matches) {
            painter.fillRect(QRectF(match.left, row.y, match.right - match.left, m_rowHeight),
                             kFoundColour);
        }
        QRectF selected;
        if (row.selected) {
            selected = QRectF(row.selected->left, row.y, row.selected->right - row.selected->left,
                              m_rowHeight);
            painter.fillRect(selected, colours.brush(QPalette::Highlight));
        }
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(origin, shown);
        if (!selected.isEmpty()) {
            painter.save();
            painter.setClipRect(selected);
            painter.setPen(colours.color(QPalette::HighlightedText));
            painter.drawText(origin, shown);
            painter.restore();
        }
    }
    const QRect caret = CursorRect();
    if (!m_preedit.isEmpty()) {
        // The composition stands at the caret over the text, underlined, until it is committed.
        QFont underlined = font();
        underlined.setUnderline(true);
        painter.setFont(underlined);
        const QRect box(caret.left(), caret.top(),
                        painter.fontMetrics().horizontalAdvance(m_preedit) + 1, m_rowHeight);
        painter.fillRect(box, colours.brush(QPalette::Base));
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(QPointF(box.left(), box.top() + m_ascent), m_preedit);
        painter.setFont(font());
    }
    if (hasFocus() && isEnabled())
        painter.fillRect(caret, colours.color(QPalette::Text));
    if (m_dropCaret) {
        const auto [x, y] = m_viewport.PointOf(*m_dropCaret);
        painter.fillRect(QRect(static_cast<int>(x), static_cast<int>(y), 1, m_rowHeight),
                         colours.color(QPalette::Text));
    }
}

} // namespace tresvane::app
