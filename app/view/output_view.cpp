// The output view's state: its lines and their rows, scrolling, following the end during a
// walk, the geometry of rows and places in pixels, and the selection.

#include "app/view/output_view.h"

#include "app/view/output_view_accessible.h"
#include "app/view/qt_text.h"
#include "app/view/selection_offer.h"
#include "text/narrow_text.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tresvane::app {
namespace {

int ClampToInt(double value)
{
    return static_cast<int>(
            std::clamp(value, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

} // namespace

OutputView::OutputView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_layout(m_store, MeasureFont(font()))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setAcceptDrops(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_settleTimer.setInterval(0);
    connect(&m_settleTimer, &QTimer::timeout, this, &OutputView::SettleSome);
    m_layout.SetRowsChangedHandler([this] { m_settleTimer.start(); });
    InstallOutputViewAccessible();
    connect(this, &OutputView::SelectionChanged, this, &OutputView::AnnounceSelection);
    FontChanged();
}

OutputView::~OutputView() = default;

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
    m_rowHeight = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
    m_ascent = static_cast<int>(std::ceil(metrics.ascent()));
    // Every width is measured anew, then wrapped anew.
    m_layout.Remeasure(MeasureFont(font()));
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

double OutputView::WrapWidth() const
{
    return std::max(1.0, static_cast<double>(viewport()->width() - 2 * kMargin));
}

void OutputView::UpdateWrap()
{
    m_layout.Rows().SetWrap(m_wrap, WrapWidth());
    m_settleTimer.start();
}

double OutputView::RowTop(std::uint64_t row) const noexcept
{
    return kMargin + static_cast<double>(row) * m_rowHeight;
}

bool OutputView::AtEnd() const
{
    const QScrollBar *bar = verticalScrollBar();
    return bar->maximum() > 0 && bar->value() >= bar->maximum();
}

OutputView::TopPlace OutputView::TakeTopPlace() const
{
    const auto [line, row] = TopRow();
    const double offset
            = m_layout.Rows().LineCount() == 0
                      ? 0.0
                      : verticalScrollBar()->value() - RowTop(m_layout.Rows().FirstRow(line) + row);
    return {line, row, offset, AtEnd()};
}

void OutputView::KeepTopRow(const TopPlace &place)
{
    QScrollBar *bar = verticalScrollBar();
    const text::RowMap &rows = m_layout.Rows();
    if (place.atEnd) {
        bar->setValue(bar->maximum());
    } else if (bar->value() > 0 && place.line < rows.LineCount()) {
        const double top = RowTop(rows.FirstRow(place.line)
                                  + std::min(place.row, rows.Rows(place.line) - 1));
        bar->setValue(ClampToInt(top + std::max(0.0, place.offset)));
    }
}

void OutputView::SettleSome()
{
    // The top line stays where it is on screen, or the end in sight while the view follows it.
    const TopPlace place = TakeTopPlace();
    bool settled = m_layout.Rows().Settled();
    if (!m_busy && !settled) {
        settled = m_layout.Rows().SettleUntil(m_store, m_layout.Widths(),
                                              std::chrono::steady_clock::now()
                                                      + std::chrono::milliseconds(4));
    }
    UpdateScrollBars();
    KeepTopRow(place);
    if (settled || m_busy)
        m_settleTimer.stop();
}

void OutputView::UpdateScrollBars()
{
    const QSize size = viewport()->size();
    const double height = RowTop(m_layout.Rows().RowCount()) + kMargin;
    QScrollBar *vertical = verticalScrollBar();
    vertical->setRange(0, ClampToInt(height - size.height()));
    vertical->setPageStep(size.height());
    vertical->setSingleStep(m_rowHeight);
    QScrollBar *horizontal = horizontalScrollBar();
    const double width = m_wrap ? 0.0 : std::ceil(m_layout.Rows().MaxWidth()) + 2 * kMargin;
    horizontal->setRange(0, ClampToInt(width - size.width()));
    horizontal->setPageStep(size.width());
    horizontal->setSingleStep(m_rowHeight);
}

void OutputView::SetLineWrap(bool wrap)
{
    if (wrap == m_wrap)
        return;
    const TopPlace place = TakeTopPlace();
    m_wrap = wrap;
    UpdateWrap();
    UpdateScrollBars();
    KeepTopRow(place);
    viewport()->update();
}

void OutputView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const TopPlace place = TakeTopPlace();
    UpdateWrap();
    UpdateScrollBars();
    KeepTopRow(place);
    viewport()->update();
}

void OutputView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void OutputView::LinesAppended()
{
    emit TextChanged();
    m_layout.Catch();
    if (!m_layout.Rows().Settled() && !m_busy)
        m_settleTimer.start();
    if (m_layout.Rows().RowCount() == m_shownRows)
        return;
    // During a walk the scroll bar and the screen follow at a rate the eye can use: painting them
    // at every batch of lines would cost the walk more than the lines do.
    if (m_busy && m_lastRefresh) {
        const auto due = *m_lastRefresh + m_refreshInterval;
        const auto now = std::chrono::steady_clock::now();
        if (now < due) {
            if (!m_refreshTimer.isActive()) {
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
    // New lines are followed while the end is in sight, which it also is while the text fits.
    const bool followEnd = AtEnd() || bar->maximum() == 0;
    const std::uint64_t before = m_shownRows;
    m_shownRows = m_layout.Rows().RowCount();
    UpdateScrollBars();
    if (followEnd && bar->value() < bar->maximum()) {
        bar->setValue(bar->maximum());
    } else if (RowTop(before) - bar->value() < viewport()->height()) {
        viewport()->update();
    }
    AnnounceNewLines();
}

void OutputView::Clear()
{
    // The primary selection keeps the text offered last, also once the lines are gone.
    if (m_primaryOffer)
        m_primaryOffer->Keep();
    AnnounceCleared();
    m_store.Clear();
    m_layout.Rows().Clear();
    m_shownRows = 0;
    m_refreshTimer.stop();
    m_lastRefresh.reset();
    m_selection = {};
    m_goalX = -1;
    m_selecting = false;
    m_afterDoubleClick = false;
    m_autoScroll.stop();
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit SelectionChanged();
    emit TextChanged();
}

void OutputView::SetBusy(bool busy)
{
    // The rows of wrapped lines are settled once the walk is over, not in its message pumps.
    if (busy)
        m_lastRefresh.reset(); // the walk's first lines show at once
    m_busy = busy;
    if (!busy && m_refreshTimer.isActive())
        ShowNewRows();
    if (!busy && !m_layout.Rows().Settled())
        m_settleTimer.start();
    viewport()->setCursor(busy ? Qt::BusyCursor : Qt::IBeamCursor);
}

void OutputView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_refreshTimer.timerId())
        ShowNewRows();
    else if (event->timerId() == m_autoScroll.timerId())
        AutoScroll();
    else
        QAbstractScrollArea::timerEvent(event);
}

// --- geometry

TextPosition OutputView::PositionAt(QPointF point) const
{
    if (m_store.Empty())
        return {};
    const double y = point.y() + verticalScrollBar()->value() - kMargin;
    const std::uint64_t rows = m_layout.Rows().RowCount();
    const std::uint64_t row
            = y < 0 ? 0 : std::min(rows - 1, static_cast<std::uint64_t>(y / m_rowHeight));
    const text::RowBounds span = m_layout.SpanOfRow(row);
    const double x = point.x() + horizontalScrollBar()->value() - kMargin;
    return {span.line, m_layout.OffsetAtX(span, x)};
}

QRect OutputView::CursorRect() const
{
    double x = kMargin - horizontalScrollBar()->value();
    const std::uint64_t row = m_layout.RowOf(m_selection.cursor);
    if (!m_store.Empty()) {
        const text::RowBounds span = m_layout.SpanOfRow(row);
        x += m_layout.XOf(span.line, span.first, m_selection.cursor.offset);
    }
    const double y = RowTop(row) - verticalScrollBar()->value();
    return {static_cast<int>(std::floor(x)), static_cast<int>(y), 1, m_rowHeight};
}

std::pair<std::size_t, std::size_t> OutputView::TopRow() const
{
    const text::RowMap &rows = m_layout.Rows();
    if (rows.LineCount() == 0)
        return {0, 0};
    const int y = verticalScrollBar()->value() - kMargin;
    const std::uint64_t row = std::min(rows.RowCount() - 1,
                                       static_cast<std::uint64_t>(std::max(0, y) / m_rowHeight));
    const std::size_t line = rows.LineAtRow(row);
    return {line, static_cast<std::size_t>(row - rows.FirstRow(line))};
}

void OutputView::ScrollToRow(std::size_t line, std::size_t row)
{
    if (line >= m_layout.Rows().LineCount())
        return;
    const std::uint64_t at = m_layout.Rows().FirstRow(line) + row;
    verticalScrollBar()->setValue(at == 0 ? 0 : ClampToInt(RowTop(at)));
}

void OutputView::EnsureCursorVisible()
{
    QScrollBar *vertical = verticalScrollBar();
    const std::uint64_t row = m_layout.RowOf(m_selection.cursor);
    const double top = RowTop(row);
    const int height = viewport()->height();
    if (top < vertical->value())
        vertical->setValue(row == 0 ? 0 : ClampToInt(top));
    else if (top + m_rowHeight > vertical->value() + height)
        vertical->setValue(ClampToInt(top + m_rowHeight
                                      + (row + 1 == m_layout.Rows().RowCount() ? kMargin : 0)
                                      - height));
    if (m_wrap || m_store.Empty())
        return;
    QScrollBar *horizontal = horizontalScrollBar();
    const double x = kMargin + m_layout.XOf(m_selection.cursor.line, 0, m_selection.cursor.offset);
    const int width = viewport()->width();
    if (x - kMargin < horizontal->value())
        horizontal->setValue(ClampToInt(x - kMargin));
    else if (x + kMargin > horizontal->value() + width)
        horizontal->setValue(ClampToInt(x + kMargin - width));
}

// --- selection

void OutputView::SetSelection(const Selection &selection)
{
    m_selection = {m_layout.Clamp(selection.anchor), m_layout.Clamp(selection.cursor)};
    m_goalX = -1;
    viewport()->update();
    emit SelectionChanged();
}

void OutputView::SetFoundHighlight(text::SearchPattern pattern)
{
    m_found = std::move(pattern);
    viewport()->update();
}

void OutputView::SelectAll()
{
    if (!m_store.Empty()) {
        SetSelection({{0, 0}, m_layout.End()});
        OfferPrimarySelection();
    }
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

void OutputView::Select(const Selection &selection)
{
    m_selection = selection;
    EnsureCursorVisible();
    viewport()->update();
    emit SelectionChanged();
}

void OutputView::MoveCursor(TextPosition to, bool keepAnchor)
{
    Select({keepAnchor ? m_selection.anchor : to, to});
}

} // namespace tresvane::app
