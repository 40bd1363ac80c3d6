/*
 * Shows a long listing of narrow text with a caret and a selection, and passes edits on without
 * making them itself. Lines added to m_store appear once LinesAppended lets m_rows catch up;
 * m_rows maps lines to screen rows. With wrapping, a row count may be an estimate until a timer or
 * SettleLines settles it, so code needing exact rows settles its line first. Points, rows and byte
 * offsets are converted through RowOf, SpanOfRow, XOf and OffsetAtX. Typing, input methods and
 * drops go to m_editHandler, after which the view must not be touched.
 */
#include "app/output_view.h"

#include "app/view/qt_text.h"
#include "text/narrow_text.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tresvane::app {
namespace {

// The text a narrow piece of a line is drawn as.
QString Shown(std::string_view bytes)
{
    return ToQString(text::Shown(bytes));
}

// Limits a pixel value to what a scroll bar can hold. Content shorter than the viewport, say 68 -
// 100 = -32, becomes 0, and 200 million rows of 16 pixels, 3.2e9, become the largest int instead
// of overflowing the cast.
int ClampToInt(double value)
{
    return static_cast<int>(
            std::clamp(value, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

// Keys that only move the caret, with or without extending the selection.
struct Move
{
    QKeySequence::StandardKey move, select;
};
// keyPressEvent takes the first entry that matches and switches on its `move` key for both
// columns, so a new entry here also needs a case there. event() claims the same keys from
// shortcuts.
constexpr Move kMoves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
        {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock},
        {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
};

// Control+Insert is tested beside the platform's own copy keys. The modifiers must equal Control
// exactly, so Control+Shift+Insert does not pass the second test.
bool IsCopy(QKeyEvent *event)
{
    return event->matches(QKeySequence::Copy)
           || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier);
}

} // namespace

OutputView::OutputView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_widths(MeasureFont(font()))
{
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt sends the widget no input method events, and composed text could
    // not reach inputMethodEvent.
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setAcceptDrops(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // changeEvent handles later font changes; the first row height, ascent and wrap width come
    // from this call.
    FontChanged();
}

OutputView::~OutputView() = default;

// Lists the preferred families reported for Simplified Chinese first and the others after them as
// fallbacks, keeping the order within each group. If only "SimSun" is reported, it comes first and
// "宋体", "NSimSun" and the rest follow.
QFont OutputView::DefaultFont()
{
    const QStringList preferred {
            QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
            QStringLiteral("WenQuanYi Zen Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC")};
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    QStringList families;
    for (const QString &family : preferred) {
        if (chinese.contains(family, Qt::CaseInsensitive))
            families.append(family);
    }
    for (const QString &family : preferred) {
        if (!families.contains(family))
            families.append(family);
    }
    QFont font(families);
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    return font;
}

void OutputView::FontChanged()
{
    const QFontMetricsF metrics(font());
    // Rounded up so that rows do not overlap, and at least 1 because row numbers are found by
    // dividing by this height.
    m_rowHeight = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
    m_ascent = static_cast<int>(std::ceil(metrics.ascent()));
    m_widths.Reset(MeasureFont(font()));
    // Every width is measured anew, then wrapped anew.
    m_rows.Clear();
    // Wrapping is off while Catch measures the lines; UpdateWrap then brings back the chosen mode
    // with the present width.
    m_rows.SetWrap(false, 0);
    m_rows.Catch(m_store, m_widths);
    UpdateWrap();
    UpdateScrollBars();
    viewport()->update();
}

void OutputView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FontChanged();
}

// The result is at least 1, so a viewport narrower than its two margins still gives a positive
// width to wrap at.
double OutputView::WrapWidth() const
{
    return std::max(1.0, static_cast<double>(viewport()->width() - 2 * kMargin));
}

void OutputView::UpdateWrap()
{
    m_rows.SetWrap(m_wrap, WrapWidth());
    ScheduleSettle();
}

// A zero timer fires once the event loop has handled what is waiting, so settling gives way to
// input. The method is const because queries such as RowOf reach it through SettleLines; the timer
// needs a non-const receiver, hence the cast.
void OutputView::ScheduleSettle() const
{
    if (!m_settleTimer.isActive())
        m_settleTimer.start(0, const_cast<OutputView *>(this));
}

// Settles the lines from `first` up to but not including `last`. When Settle returns true the
// timer is started, so that SettleSome brings the scroll bars into line later instead of in the
// middle of a query or a paint.
void OutputView::SettleLines(std::size_t first, std::size_t last) const
{
    if (m_rows.Settle(m_store, m_widths, first, last))
        ScheduleSettle();
}

void OutputView::SettleSome()
{
    // The top line stays where it is on screen, or the end in sight while the view follows it.
    QScrollBar *bar = verticalScrollBar();
    // A maximum of 0 means that everything fits, which does not count as following the end;
    // otherwise a view at the top would jump down as soon as settling made the text taller.
    const bool followEnd = bar->value() >= bar->maximum() && bar->maximum() > 0;
    const auto [line, row] = TopRow();
    // The pixels by which the top row is scrolled past its upper edge. With rows of 16, a margin
    // of 4 and the bar at 90, the top row is 5, its edge is at 84 and the offset is 6.
    const double offset = m_rows.LineCount() == 0
                                  ? 0.0
                                  : bar->value()
                                            - (kMargin
                                               + static_cast<double>(m_rows.FirstRow(line) + row)
                                                         * m_rowHeight);
    bool settled = m_rows.Settled();
    if (!m_busy && !settled) {
        // Works for about 4 milliseconds at a time, so input and painting get their turn between
        // slices; the timer keeps running until the rows are settled.
        settled = m_rows.SettleUntil(
                m_store, m_widths, std::chrono::steady_clock::now() + std::chrono::milliseconds(4));
    }
    // The range must be renewed before the value is set, since a scroll bar clamps its value to
    // the range it has.
    UpdateScrollBars();
    if (followEnd) {
        bar->setValue(bar->maximum());
    } else if (bar->value() > 0 && line < m_rows.LineCount()) {
        // The same line is found again at its new place. If settling took two rows away above the
        // row 5 of that example, its edge moves to 4 + 3 * 16 = 52 and the bar goes to 58. The row
        // is clamped because the line itself may have lost rows.
        const double top = kMargin
                           + static_cast<double>(m_rows.FirstRow(line)
                                                 + std::min(row, m_rows.Rows(line) - 1))
                                     * m_rowHeight;
        bar->setValue(ClampToInt(top + std::max(0.0, offset)));
    }
    // During a walk the timer stops even with rows unsettled; SetBusy(false) starts it again.
    if (settled || m_busy)
        m_settleTimer.stop();
}

void OutputView::UpdateScrollBars()
{
    const QSize size = viewport()->size();
    const double height = static_cast<double>(m_rows.RowCount()) * m_rowHeight + 2 * kMargin;
    QScrollBar *vertical = verticalScrollBar();
    vertical->setRange(0, ClampToInt(height - size.height()));
    vertical->setPageStep(size.height());
    vertical->setSingleStep(m_rowHeight);
    QScrollBar *horizontal = horizontalScrollBar();
    // Wrapped rows fit the viewport, so a width of 0 makes the horizontal range empty.
    const double width = m_wrap ? 0.0 : std::ceil(m_rows.MaxWidth()) + 2 * kMargin;
    horizontal->setRange(0, ClampToInt(width - size.width()));
    horizontal->setPageStep(size.width());
    horizontal->setSingleStep(m_rowHeight);
}

void OutputView::SetLineWrap(bool wrap)
{
    if (wrap == m_wrap)
        return;
    // Taken before the mode changes, because afterwards the scroll value would point at a
    // different line.
    const auto [line, row] = TopRow();
    m_wrap = wrap;
    UpdateWrap();
    UpdateScrollBars();
    // The row is clamped to the line's new count: the fourth row of a wrapped line becomes row 0
    // once the line is a single row.
    ScrollToRow(line, std::min(row, m_rows.LineCount() ? m_rows.Rows(line) - 1 : 0));
    viewport()->update();
}

void OutputView::LinesAppended()
{
    m_rows.Catch(m_store, m_widths);
    // While busy, settling is left to SetBusy(false), so that a walk does not pay for wrapping.
    if (!m_rows.Settled() && !m_busy)
        ScheduleSettle();
    if (m_rows.RowCount() == m_shownRows)
        return;
    // During a walk the scroll bar and the screen follow at a rate the eye can use: painting them
    // at every batch of lines would cost the walk more than the lines do.
    if (m_busy && m_lastRefresh) {
        const auto due = *m_lastRefresh + m_refreshInterval;
        const auto now = std::chrono::steady_clock::now();
        if (now < due) {
            // A timer already running will show these lines too, so further batches before it
            // fires cost nothing here.
            if (!m_refreshTimer.isActive()) {
                // Rounded up to whole milliseconds, so the timer is not asked to fire before the
                // refresh is due: 0.3 ms left becomes 1 ms, not 0.
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
                m_refreshTimer.start(static_cast<int>(std::min<std::chrono::milliseconds::rep>(
                                             wait.count(), std::numeric_limits<int>::max())),
                                     this);
            }
            return;
        }
    }
    ShowNewRows();
}

void OutputView::ShowNewRows()
{
    m_refreshTimer.stop();
    m_lastRefresh = std::chrono::steady_clock::now();
    QScrollBar *bar = verticalScrollBar();
    // Read before UpdateScrollBars raises the maximum, since afterwards a bar at the old end would
    // no longer look like one. An empty view has value and maximum 0, so it follows the lines from
    // the start.
    const bool followEnd = bar->value() >= bar->maximum();
    const std::uint64_t before = m_shownRows;
    m_shownRows = m_rows.RowCount();
    UpdateScrollBars();
    if (followEnd && bar->value() < bar->maximum()) {
        bar->setValue(bar->maximum());
    } else {
        // New rows below the viewport need no repaint. With 10 rows of 16 shown before, a margin
        // of 4 and the bar at 0, the first new row starts at 164, out of sight in a viewport 100
        // high.
        const double firstNew = kMargin + static_cast<double>(before) * m_rowHeight - bar->value();
        if (firstNew < viewport()->height())
            viewport()->update();
    }
}

void OutputView::Clear()
{
    m_store.Clear();
    m_rows.Clear();
    m_shownRows = 0;
    m_refreshTimer.stop();
    m_lastRefresh.reset();
    // The caret and anchor must not outlive the lines they point into, since later queries use
    // them to index the store.
    m_selection = {};
    m_goalX = -1;
    // A drag in progress ends here too; its next move or scroll tick would otherwise extend a
    // selection whose word anchor lies in removed lines.
    m_selecting = false;
    m_autoScroll.stop();
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit SelectionChanged();
}

void OutputView::SetBusy(bool busy)
{
    // The rows of wrapped lines are settled once the walk is over, not in its message pumps.
    if (busy)
        m_lastRefresh.reset(); // the walk's first lines show at once
    m_busy = busy;
    // A running refresh timer means that rows are being held back, so they are shown now instead
    // of after the rest of the wait.
    if (!busy && m_refreshTimer.isActive())
        ShowNewRows();
    if (!busy && !m_rows.Settled())
        ScheduleSettle();
    viewport()->setCursor(busy ? Qt::BusyCursor : Qt::IBeamCursor);
}

// --- rows and positions

std::uint64_t OutputView::RowOf(TextPosition position) const
{
    if (m_store.Empty())
        return 0;
    // Settled first, because the row count read below decides whether the line is wrapped at all.
    SettleLines(position.line, position.line + 1);
    const std::uint64_t first = m_rows.FirstRow(position.line);
    if (m_rows.Rows(position.line) < 2)
        return first;
    const auto breaks
            = text::WrapLine(m_store.Line(position.line).Bytes(), m_widths, m_rows.WrapWidth());
    // `breaks` holds the offsets at which the second and later rows start, so the number of breaks
    // at or before the offset is the row within the line. With breaks 10 and 20, offset 9 is in
    // row 0 and offset 10 already in row 1.
    return first
           + static_cast<std::uint64_t>(
                   std::upper_bound(breaks.begin(), breaks.end(), position.offset)
                   - breaks.begin());
}

// Finds the line, the row within it and the bytes that row covers. With breaks 10 and 20 in a line
// of 25 bytes, row 1 covers 10 to 20 and row 2 covers 20 to 25. Settling may leave the line fewer
// rows than estimated, so the row is clamped to its last one.
OutputView::RowSpan OutputView::SpanOfRow(std::uint64_t row) const
{
    const std::size_t line = m_rows.LineAtRow(row);
    SettleLines(line, line + 1);
    const auto k = std::min(static_cast<std::size_t>(row - m_rows.FirstRow(line)),
                            m_rows.Rows(line) - 1);
    const std::string_view text = m_store.Line(line).Bytes();
    if (m_rows.Rows(line) < 2)
        return {line, 0, 0, text.size()};
    const auto breaks = text::WrapLine(text, m_widths, m_rows.WrapWidth());
    return {line, k, k == 0 ? 0 : breaks[k - 1], k < breaks.size() ? breaks[k] : text.size()};
}

// The distance is measured from `first`, the start of a row, and leaves out the margin and the
// scroll offset. Advance sets `length` to the bytes it measured, which is what moves the loop on.
double OutputView::XOf(std::string_view line, std::size_t first, std::size_t offset) const
{
    double x = 0;
    for (std::size_t i = first, length = 0; i < offset && i < line.size(); i += length)
        x += m_widths.Advance(line, i, length);
    return x;
}

std::size_t OutputView::OffsetAtX(std::string_view line, std::size_t first, std::size_t last,
                                  double x) const
{
    double at = 0;
    std::size_t i = first;
    for (std::size_t length = 0; i < last; i += length) {
        const double advance = m_widths.Advance(line, i, length);
        // The nearer edge of a character wins. With characters 8 wide, x = 11 gives offset 1,
        // since 11 < 8 + 4, while x = 12 gives offset 2.
        if (x < at + advance / 2)
            return i;
        at += advance;
    }
    // The end of a row that is not its line's last is the start of the next row: stay before
    // the row's last character.
    return last < line.size() ? text::PreviousBoundary(line, last) : last;
}

TextPosition OutputView::PositionAt(QPointF point) const
{
    if (m_store.Empty())
        return {};
    const double y = point.y() + verticalScrollBar()->value() - kMargin;
    const std::uint64_t rows = m_rows.RowCount();
    // A point above the text is handled before the cast, as a negative double has no defined
    // unsigned value; a point below the text takes the last row.
    const std::uint64_t row
            = y < 0 ? 0 : std::min(rows - 1, static_cast<std::uint64_t>(y / m_rowHeight));
    const RowSpan span = SpanOfRow(row);
    const double x = point.x() + horizontalScrollBar()->value() - kMargin;
    return {span.line, OffsetAtX(m_store.Line(span.line).Bytes(), span.first, span.last, x)};
}

QRect OutputView::CursorRect() const
{
    double x = kMargin - horizontalScrollBar()->value();
    const std::uint64_t row = RowOf(m_selection.cursor);
    // An empty store has no row to measure, so the caret stays at the left margin of row 0.
    if (!m_store.Empty()) {
        const RowSpan span = SpanOfRow(row);
        x += XOf(m_store.Line(span.line).Bytes(), span.first, m_selection.cursor.offset);
    }
    const double y
            = kMargin + static_cast<double>(row) * m_rowHeight - verticalScrollBar()->value();
    return {static_cast<int>(std::floor(x)), static_cast<int>(y), 1, m_rowHeight};
}

std::pair<std::size_t, std::size_t> OutputView::TopRow() const
{
    if (m_rows.LineCount() == 0)
        return {0, 0};
    // A scroll value inside the top margin gives a negative y, which counts as row 0.
    const int y = verticalScrollBar()->value() - kMargin;
    const std::uint64_t row = std::min(m_rows.RowCount() - 1,
                                       static_cast<std::uint64_t>(std::max(0, y) / m_rowHeight));
    const std::size_t line = m_rows.LineAtRow(row);
    return {line, static_cast<std::size_t>(row - m_rows.FirstRow(line))};
}

void OutputView::ScrollToRow(std::size_t line, std::size_t row)
{
    if (line >= m_rows.LineCount())
        return;
    const std::uint64_t at = m_rows.FirstRow(line) + row;
    // Row 0 scrolls to 0 instead of to its own edge, so that the margin above it shows.
    verticalScrollBar()->setValue(
            at == 0 ? 0 : ClampToInt(static_cast<double>(at) * m_rowHeight + kMargin));
}

void OutputView::EnsureCursorVisible()
{
    QScrollBar *vertical = verticalScrollBar();
    const std::uint64_t row = RowOf(m_selection.cursor);
    const double top = kMargin + static_cast<double>(row) * m_rowHeight;
    const int height = viewport()->height();
    // Scrolls just far enough. With rows of 16, a margin of 4 and a viewport 100 high, a caret in
    // row 10 spans 164 to 180, so the bar goes to 80, or to 84 when it is the last row and the
    // margin below shows too.
    if (top < vertical->value())
        vertical->setValue(row == 0 ? 0 : ClampToInt(top));
    else if (top + m_rowHeight > vertical->value() + height)
        vertical->setValue(ClampToInt(top + m_rowHeight
                                      + (row + 1 == m_rows.RowCount() ? kMargin : 0) - height));
    // Wrapped text has no horizontal range, and without lines there is nothing to measure.
    if (m_wrap || m_store.Empty())
        return;
    QScrollBar *horizontal = horizontalScrollBar();
    const std::string_view line = m_store.Line(m_selection.cursor.line).Bytes();
    const double x = kMargin + XOf(line, 0, m_selection.cursor.offset);
    const int width = viewport()->width();
    if (x - kMargin < horizontal->value())
        horizontal->setValue(ClampToInt(x - kMargin));
    else if (x + kMargin > horizontal->value() + width)
        horizontal->setValue(ClampToInt(x + kMargin - width));
}

// --- selection

void OutputView::SetSelection(const text::Selection &selection)
{
    // The positions are taken as given, so they must lie within the store. The view does not
    // scroll to the caret, so selecting the whole text leaves the screen where it is.
    m_selection = selection;
    viewport()->update();
    emit SelectionChanged();
}

void OutputView::SelectAll()
{
    if (m_store.Empty())
        return;
    const std::size_t last = m_store.LineCount() - 1;
    SetSelection({{0, 0}, {last, m_store.Line(last).Bytes().size()}});
}

QString OutputView::SelectedText() const
{
    return ToQString(m_selection.Text(m_store));
}

void OutputView::Copy() const
{
    if (!m_selection.Empty())
        QGuiApplication::clipboard()->setText(SelectedText());
}

void OutputView::MoveCursor(TextPosition to, bool keepAnchor)
{
    // Moving the caret alone extends the selection from the old anchor; moving the anchor along
    // leaves the selection empty. The signal is sent even if the position is the same as before.
    m_selection.cursor = to;
    if (!keepAnchor)
        m_selection.anchor = to;
    EnsureCursorVisible();
    viewport()->update();
    emit SelectionChanged();
}

TextPosition OutputView::Vertical(TextPosition from, std::int64_t rows) const
{
    if (m_store.Empty())
        return from;
    const std::uint64_t row = RowOf(from);
    const auto last = static_cast<std::int64_t>(m_rows.RowCount() - 1);
    // Calculated in signed numbers, so that moving up past the top clamps instead of wrapping
    // round: row 2 with -5 gives 0, and a target past the end gives the last row.
    const auto target = static_cast<std::uint64_t>(
            std::clamp(static_cast<std::int64_t>(row) + rows, std::int64_t {0}, last));
    const RowSpan here = SpanOfRow(row);
    // The remembered column wins over the caret's own, so passing through a short row does not
    // pull the caret to the left for the rows after it.
    const double x = m_goalX >= 0 ? m_goalX
                                  : XOf(m_store.Line(from.line).Bytes(), here.first, from.offset);
    const RowSpan span = SpanOfRow(target);
    return {span.line, OffsetAtX(m_store.Line(span.line).Bytes(), span.first, span.last, x)};
}

// --- painting

void OutputView::paintEvent(QPaintEvent *event)
{
    // The lines on screen get their exact rows first; the rows above them do not move.
    if (!m_rows.Settled() && m_rows.LineCount() > 0) {
        // A line has at least one row, so this many lines from the top fill the screen; the extra
        // 2 cover rows cut off at the edges.
        const std::size_t top = TopRow().first;
        SettleLines(top, top + static_cast<std::size_t>(viewport()->height() / m_rowHeight) + 2);
    }
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int top = verticalScrollBar()->value();
    const double left = kMargin - horizontalScrollBar()->value();
    painter.setFont(font());
    const QPalette &colours = palette();
    const std::uint64_t rows = m_rows.RowCount();
    if (rows > 0) {
        // The rows are taken from the area to repaint, not from the whole viewport, so a small
        // update draws few rows.
        const auto firstRow
                = static_cast<std::uint64_t>(std::max(0, top + area.top() - kMargin) / m_rowHeight);
        const std::uint64_t lastRow = std::min(
                rows - 1, static_cast<std::uint64_t>(std::max(0, top + area.bottom() - kMargin)
                                                     / m_rowHeight));
        std::uint64_t row = firstRow;
        std::size_t line = m_rows.LineAtRow(row);
        // The area may begin in the middle of a wrapped line; lines after the first start at their
        // row 0.
        auto k = static_cast<std::size_t>(row - m_rows.FirstRow(line));
        const double lineBreakWidth = m_widths.Width(" ");
        // A line settled here may take fewer rows than its estimate said: the loop also ends
        // with the lines.
        for (; row <= lastRow && line < m_rows.LineCount(); ++line, k = 0) {
            SettleLines(line, line + 1);
            const std::string_view text = m_store.Line(line).Bytes();
            const std::size_t count = m_rows.Rows(line);
            k = std::min(k, count - 1);
            std::vector<std::size_t> breaks;
            if (count > 1)
                breaks = text::WrapLine(text, m_widths, m_rows.WrapWidth());
            bool lineBreak = false;
            // Gives the selected bytes of this line and whether the selection runs on over its
            // line break, which is painted as one space wide after the last row.
            const auto [selFirst, selLast] = m_selection.InLine(line, text.size(), &lineBreak);
            for (; k < count && row <= lastRow; ++k, ++row) {
                const std::size_t first = k == 0 ? 0 : breaks[k - 1];
                const std::size_t last = k < breaks.size() ? breaks[k] : text.size();
                const double y = kMargin + static_cast<double>(row) * m_rowHeight - top;
                const QString shown = Shown(text.substr(first, last - first));
                const QPointF origin(left, y + m_ascent);
                const std::size_t a = std::max(selFirst, first);
                const std::size_t b = std::min(selLast, last);
                const bool withBreak = lineBreak && k + 1 == count;
                QRectF selected;
                if (a < b || withBreak) {
                    // If just the line break is selected in this row, the rectangle begins at the
                    // end of the text. An empty line within a selection thus shows a highlight one
                    // space wide.
                    const double xa = a < b ? XOf(text, first, a) : XOf(text, first, last);
                    const double xb
                            = XOf(text, first, std::max(a, b)) + (withBreak ? lineBreakWidth : 0);
                    selected = QRectF(left + xa, y, xb - xa, m_rowHeight);
                    painter.fillRect(selected, colours.brush(QPalette::Highlight));
                }
                painter.setPen(colours.color(QPalette::Text));
                painter.drawText(origin, shown);
                // The whole row is drawn a second time in the highlight's text colour, clipped to
                // the selection. Drawing the selected piece alone could place its glyphs
                // differently from the first pass.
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

void OutputView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    QScrollBar *bar = verticalScrollBar();
    // The end and the top row are noted before the wrap width changes, since both depend on the
    // old rows and range.
    const bool followEnd = bar->value() >= bar->maximum() && bar->maximum() > 0;
    const auto [line, row] = TopRow();
    UpdateWrap();
    UpdateScrollBars();
    if (followEnd)
        bar->setValue(bar->maximum());
    else if (m_rows.LineCount() > 0 && bar->value() > 0)
        ScrollToRow(line, std::min(row, m_rows.Rows(line) - 1));
    viewport()->update();
}

void OutputView::scrollContentsBy(int, int)
{
    // Repaints in place of the base class's handling; the paint code works out positions from the
    // scroll bars' values.
    viewport()->update();
}

// --- keyboard

bool OutputView::WouldChange(QKeyEvent *event) const
{
    // Offsets are bytes, so the end of the document is the size of the last line, or the zero
    // position when there is no line.
    const TextPosition end
            = m_store.Empty() ? TextPosition {}
                              : TextPosition {m_store.LineCount() - 1,
                                              m_store.Line(m_store.LineCount() - 1).Bytes().size()};
    const bool selected = !m_selection.Empty();
    if (event->matches(QKeySequence::Cut))
        return selected;
    if (event->matches(QKeySequence::Paste)) {
        // A clipboard without text, or with empty text, would change nothing, so the key is not
        // claimed.
        const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
        return clip && clip->hasText() && !clip->text().isEmpty();
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return false;
    switch (event->key()) {
    case Qt::Key_Backspace:
        // Backspace at the start of the document and Delete at its end do nothing unless something
        // is selected.
        return selected || m_selection.cursor != TextPosition {};
    case Qt::Key_Delete:
        return selected || m_selection.cursor != end;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Control with Alt is AltGr on some keyboards, which types characters.
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier))
        return false;
    if (modifiers & Qt::MetaModifier)
        return false;
    const QChar c = text.at(0);
    // A character outside the basic plane arrives as two surrogates, and the first is not
    // printable by itself, hence the separate test. Tab is a control character but still types.
    return c.isPrint() || c.isSurrogate() || c == QLatin1Char('\t');
}

bool OutputView::Edit(QEvent &change)
{
    if (!m_editHandler)
        return false;
    // The handler may put another widget in the view's place; nothing of the view is used after.
    const EditHandler handler = m_editHandler;
    // The local copy keeps the function alive while it runs, even if the call replaces
    // m_editHandler or destroys the view.
    handler(change);
    return true;
}

bool OutputView::event(QEvent *event)
{
    // Accepting this event makes Qt deliver the key as an ordinary key press instead of triggering
    // a shortcut bound to the same key. Editing keys are claimed just when a handler exists and
    // the key would change something.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        bool ours = IsCopy(key) || key->matches(QKeySequence::SelectAll)
                    || (m_editHandler && WouldChange(key));
        for (const Move &move : kMoves)
            ours = ours || key->matches(move.move) || key->matches(move.select);
        if (ours) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void OutputView::keyPressEvent(QKeyEvent *event)
{
    if (IsCopy(event)) {
        Copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    for (const Move &move : kMoves) {
        const bool select = event->matches(move.select);
        if (!select && !event->matches(move.move))
            continue;
        TextPosition to = m_selection.cursor;
        const std::string_view line
                = m_store.Empty() ? std::string_view {} : m_store.Line(to.line).Bytes();
        bool vertical = false;
        switch (move.move) {
        case QKeySequence::MoveToNextChar:
            // Without extending, the first press collapses a selection to its end instead of
            // moving on from the caret; the previous-character case does the same with the start.
            if (!select && !m_selection.Empty())
                to = m_selection.End();
            else if (to.offset < line.size())
                to.offset = text::NextBoundary(line, to.offset);
            else if (to.line + 1 < m_store.LineCount())
                to = {to.line + 1, 0};
            break;
        case QKeySequence::MoveToPreviousChar:
            if (!select && !m_selection.Empty())
                to = m_selection.Start();
            else if (to.offset > 0)
                to.offset = text::PreviousBoundary(line, to.offset);
            else if (to.line > 0)
                to = {to.line - 1, m_store.Line(to.line - 1).Bytes().size()};
            break;
        case QKeySequence::MoveToNextWord:
            if (to.offset >= line.size()) {
                if (to.line + 1 < m_store.LineCount())
                    to = {to.line + 1, 0};
            } else {
                // Goes past the word and then the blanks after it. In "mov  eax" with a word end
                // of 3, the caret goes from 0 to 5.
                to.offset = text::WordAt(line, to.offset).second;
                while (to.offset < line.size() && line[to.offset] == ' ')
                    ++to.offset;
            }
            break;
        case QKeySequence::MoveToPreviousWord:
            if (to.offset == 0) {
                if (to.line > 0)
                    to = {to.line - 1, m_store.Line(to.line - 1).Bytes().size()};
            } else {
                // Steps back first, so that a caret at the start of a word reaches the word
                // before. In "mov  eax" from 5, it skips the blanks at 4 and 3, lands in "mov" at
                // 2 and goes to that word's start, 0.
                std::size_t at = text::PreviousBoundary(line, to.offset);
                while (at > 0 && line[at] == ' ')
                    at = text::PreviousBoundary(line, at);
                to.offset = text::WordAt(line, at).first;
            }
            break;
        case QKeySequence::MoveToNextLine:
        case QKeySequence::MoveToPreviousLine:
        case QKeySequence::MoveToNextPage:
        case QKeySequence::MoveToPreviousPage: {
            const bool page = move.move == QKeySequence::MoveToNextPage
                              || move.move == QKeySequence::MoveToPreviousPage;
            const bool down = move.move == QKeySequence::MoveToNextLine
                              || move.move == QKeySequence::MoveToNextPage;
            // One row less than fits, so a row of the old page stays in sight: 100 pixels with
            // rows of 16 hold 6, and the caret moves 5. A very low viewport still moves 1.
            const std::int64_t rows
                    = page ? std::max(1, viewport()->height() / m_rowHeight - 1) : 1;
            // A negative goal means that none is set. The first vertical move records the caret's
            // x, and the ones that follow reuse it.
            if (m_goalX < 0 && !m_store.Empty())
                m_goalX = XOf(line, SpanOfRow(RowOf(to)).first, to.offset);
            to = Vertical(to, down ? rows : -rows);
            if (page) {
                // The page scrolls by as many rows as the caret moves, so the caret keeps its
                // height on screen unless the bar reaches an end.
                QScrollBar *bar = verticalScrollBar();
                bar->setValue(bar->value() + static_cast<int>(down ? rows : -rows) * m_rowHeight);
            }
            vertical = true;
            break;
        }
        case QKeySequence::MoveToStartOfLine:
        case QKeySequence::MoveToEndOfLine:
            if (!m_store.Empty()) {
                const RowSpan span = SpanOfRow(RowOf(to));
                // In a wrapped row that is not the line's last, the end offset already belongs to
                // the next row, so the caret stops before the last character; otherwise pressing
                // the key again would run on to the next row.
                to.offset = move.move == QKeySequence::MoveToStartOfLine
                                    ? span.first
                                    : (span.last < line.size()
                                               ? text::PreviousBoundary(line, span.last)
                                               : span.last);
            }
            break;
        case QKeySequence::MoveToStartOfBlock:
            to.offset = 0;
            break;
        case QKeySequence::MoveToEndOfBlock:
            to.offset = line.size();
            break;
        case QKeySequence::MoveToStartOfDocument:
            to = {};
            break;
        case QKeySequence::MoveToEndOfDocument:
            if (!m_store.Empty())
                to = {m_store.LineCount() - 1,
                      m_store.Line(m_store.LineCount() - 1).Bytes().size()};
            break;
        default:
            break;
        }
        // A horizontal move sets a new column, so the goal of earlier vertical moves is dropped.
        if (!vertical)
            m_goalX = -1;
        MoveCursor(to, select);
        return;
    }
    if (m_editHandler && WouldChange(event)) {
        // Return directly after this call, because the handler may have replaced the view.
        Edit(*event);
        return;
    }
    // An ignored key goes on to the parent widget, so keys that would change nothing still work
    // elsewhere.
    event->ignore();
}

// --- mouse

void OutputView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_goalX = -1;
    // A plain press returns dragging to single characters after an earlier double click had set it
    // to whole words.
    m_wordSelecting = false;
    m_selecting = true;
    m_lastMouse = event->position();
    MoveCursor(PositionAt(event->position()), event->modifiers() & Qt::ShiftModifier);
}

void OutputView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_store.Empty()) {
        event->ignore();
        return;
    }
    const TextPosition at = PositionAt(event->position());
    const auto [first, last] = text::WordAt(m_store.Line(at.line).Bytes(), at.offset);
    // The word is kept apart from the selection, since DragTo needs both of its ends whichever way
    // the mouse goes.
    m_wordAnchor = {{at.line, first}, {at.line, last}};
    m_wordSelecting = true;
    m_selecting = true;
    m_selection = m_wordAnchor;
    EnsureCursorVisible();
    viewport()->update();
    emit SelectionChanged();
}

void OutputView::DragTo(QPointF point)
{
    const TextPosition at = PositionAt(point);
    if (!m_wordSelecting) {
        MoveCursor(at, true);
        return;
    }
    // The first word stays selected in both directions. With the anchor word at 5 to 8, dragging
    // back into a word at 0 to 3 selects 8 to 0, and dragging on into a word at 10 to 14 selects 5
    // to 14.
    const auto [first, last] = text::WordAt(m_store.Line(at.line).Bytes(), at.offset);
    if (at < m_wordAnchor.Start()) {
        m_selection.anchor = m_wordAnchor.End();
        MoveCursor({at.line, first}, true);
    } else {
        m_selection.anchor = m_wordAnchor.Start();
        MoveCursor({at.line, std::max(last, at.offset)}, true);
    }
}

void OutputView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    m_lastMouse = event->position();
    DragTo(m_lastMouse);
    // A mouse held still outside the viewport sends no moves, so a 50 ms timer keeps scrolling and
    // extending the selection until it comes back or the button is released.
    if (viewport()->rect().contains(m_lastMouse.toPoint()))
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start(50, this);
}

void OutputView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_selecting = false;
    m_autoScroll.stop();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Where the platform has a separate mouse selection, as X11 does, the selected text goes there
    // for pasting with the middle button; the ordinary clipboard stays as it is.
    if (clipboard->supportsSelection() && !m_selection.Empty())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void OutputView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_settleTimer.timerId()) {
        SettleSome();
        return;
    }
    if (event->timerId() == m_refreshTimer.timerId()) {
        ShowNewRows();
        return;
    }
    if (event->timerId() != m_autoScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // Scrolls one row towards the mouse, then drags to the same viewport point, which now lies
    // over other text.
    QScrollBar *bar = verticalScrollBar();
    if (m_lastMouse.y() < 0)
        bar->setValue(bar->value() - m_rowHeight);
    else if (m_lastMouse.y() > viewport()->height())
        bar->setValue(bar->value() + m_rowHeight);
    DragTo(m_lastMouse);
}

void OutputView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = CreateContextMenu(this);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMenu *OutputView::CreateContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("OutputViewMenu"));
    QAction *copy = menu->addAction(QStringLiteral("复制(&C)"), this, [this] { Copy(); });
    copy->setObjectName(QStringLiteral("copy"));
    copy->setShortcut(QKeySequence::Copy);
    // The enabled states are set once from the present selection and store, so a menu should be
    // created for each showing.
    copy->setEnabled(!m_selection.Empty());
    menu->addSeparator();
    QAction *all = menu->addAction(QStringLiteral("全选(&A)"), this, [this] { SelectAll(); });
    all->setObjectName(QStringLiteral("selectAll"));
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!m_store.Empty());
    if (m_menuExtender)
        m_menuExtender(*menu);
    return menu;
}

// --- input methods, drops, focus

void OutputView::inputMethodEvent(QInputMethodEvent *event)
{
    // Events that carry no text and replace nothing are accepted without calling the handler, as
    // they change nothing.
    if (m_editHandler
        && (!event->commitString().isEmpty() || !event->preeditString().isEmpty()
            || event->replacementLength() > 0)) {
        Edit(*event);
        return;
    }
    event->accept();
}

QVariant OutputView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const TextPosition cursor = m_selection.cursor;
    const std::string_view line
            = m_store.Empty() ? std::string_view {} : m_store.Line(cursor.line).Bytes();
    switch (query) {
    case Qt::ImEnabled:
        // Without an edit handler the view is read-only, and input methods are told that they are
        // not wanted here.
        return bool(m_editHandler);
    case Qt::ImCursorRectangle:
        return CursorRect();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        // Input methods count in UTF-16 units within the surrounding text, which here is the
        // caret's line alone, so byte offsets are converted.
        return static_cast<int>(text::Utf16Offset(line, cursor.offset));
    case Qt::ImAnchorPosition:
        // An anchor in another line has no place in that text; reporting the caret's position
        // instead makes the selection look empty.
        return static_cast<int>(text::Utf16Offset(line, m_selection.anchor.line == cursor.line
                                                                ? m_selection.anchor.offset
                                                                : cursor.offset));
    case Qt::ImSurroundingText:
        return DecodeToQString(line);
    case Qt::ImCurrentSelection:
        // A selection of many lines is not worth decoding for this.
        return m_selection.End().line - m_selection.Start().line < 1000 ? SelectedText()
                                                                        : QString();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void OutputView::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_editHandler && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void OutputView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_editHandler && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void OutputView::dropEvent(QDropEvent *event)
{
    if (!m_editHandler || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // The dropped text goes in at the caret, put where it was dropped.
    const TextPosition at = PositionAt(event->position());
    m_selection = {at, at};
    // Accepted before the handler runs, as the view may no longer exist afterwards.
    event->acceptProposedAction();
    Edit(*event);
}

void OutputView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The caret is drawn just while the view has the focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
}

void OutputView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace tresvane::app
