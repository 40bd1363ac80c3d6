// The output view's state: its lines, the viewport's scroll bars and sizes, the pace of new lines
// during a walk, and the selection.

#include "app/view/output_view.h"

#include "app/view/output_view_accessible.h"
#include "app/view/qt_text.h"
#include "app/view/selection_offer.h"
#include "text/find_steps.h"
#include "text/narrow_text.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QInputMethod>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tresvane::app {
namespace {

// Keeps the scroll model, the scroll bars and the selection in step with the stored lines. New
// lines enter through LinesAppended, which brings the layout up to date and either shows the rows
// at once or leaves them to m_refreshTimer while a walk runs. Rows whose wrapping is unsettled are
// worked off by m_settleTimer in short turns. Scrolling goes both ways: SyncScrollBars writes the
// model's place to the bars and scrollContentsBy reads the user's moves back, with m_syncingBars
// telling the two apart. Selection changes are signalled, and accessibility and the input method
// follow that signal.
int ClampToInt(double value)
{
    // Clamped while still a double, because casting one that does not fit an int is undefined. 150
    // million rows of 16 pixels make 2,400,000,000, which becomes 2,147,483,647; negative values
    // become 0.
    return static_cast<int>(
            std::clamp(value, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

} // namespace

OutputView::OutputView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_layout(m_store, MeasureFont(font()))
    , m_viewport(m_layout, text::ScrollUnit::Pixel, kMargin)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true); // drops arrive in the viewport's coordinates
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_settleTimer.setInterval(0);
    connect(&m_settleTimer, &QTimer::timeout, this, &OutputView::SettleSome);
    m_layout.SetRowsChangedHandler([this] { m_settleTimer.start(); });
    m_layout.SetChangeListener([this](const text::LineChange &change) { TextChangedBy(change); });
    InstallOutputViewAccessible();
    connect(this, &OutputView::SelectionChanged, this, &OutputView::AnnounceSelection);
    // An input method's candidate window stands at the caret, wherever it goes.
    connect(this, &OutputView::SelectionChanged, this, &OutputView::TellInputMethod);
    // Gives the viewport its first row height and size, which the constructors above have not set
    // from the font.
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
    // Two passes keep the preferred order within each group and name no family twice: first those
    // the font database lists for Simplified Chinese, then the others. If only WenQuanYi Zen Hei
    // Mono is listed, it moves to the front and 宋体, SimSun, NSimSun and Noto Sans Mono CJK SC
    // follow.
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
    // Rounded up so that rows are whole pixels and lines do not overlap: a spacing of 14.2 gives
    // 15. The lower bound of 1 keeps the height positive whatever the font reports.
    m_rowHeight = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
    m_ascent = static_cast<int>(std::ceil(metrics.ascent()));
    m_viewport.SetRowHeight(m_rowHeight);
    m_viewport.Resize(viewport()->width(), viewport()->height());
    // Every width is measured anew, then wrapped anew.
    m_layout.Remeasure(MeasureFont(font()));
    // Comes after Resize and Remeasure, since wrapping needs both the current width of the
    // viewport and the new widths of the characters.
    m_layout.Rows().SetWrap(m_wrap, m_viewport.WrapWidth());
    m_settleTimer.start();
    UpdateScrollBars();
    viewport()->update();
}

void OutputView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FontChanged();
}

void OutputView::SettleSome()
{
    // The top line stays where it is on screen, or the end in sight while the view follows it.
    const text::Viewport::Place place = m_viewport.TakePlace();
    bool settled = m_layout.Rows().Settled();
    // While a walk is busy nothing is settled and the timer stops below; SetBusy(false) starts it
    // again. Otherwise a turn lasts about 4 ms, so that input is handled in between.
    if (!m_pace.Busy() && !settled) {
        settled = m_layout.Rows().SettleUntil(Text(), m_layout.Widths(),
                                              std::chrono::steady_clock::now()
                                                      + std::chrono::milliseconds(4));
    }
    // Settling may change the number of rows above the top line, so the extent is brought up to
    // date before the place taken at the start is restored.
    m_viewport.UpdateExtent();
    m_viewport.KeepPlace(place);
    SyncScrollBars();
    if (settled || m_pace.Busy())
        m_settleTimer.stop();
}

void OutputView::UpdateScrollBars()
{
    m_viewport.UpdateExtent();
    SyncScrollBars();
}

void OutputView::SyncScrollBars()
{
    // The bars follow the viewport here; a value the user gives them goes the other way.
    const bool syncing = std::exchange(m_syncingBars, true);
    const QSize size = viewport()->size();
    QScrollBar *vertical = verticalScrollBar();
    // The range is set before the value, because a scroll bar clamps its value to the range it
    // has. Changing the range can itself move the bar, which the flag keeps from being written
    // back to the viewport.
    vertical->setRange(0, ClampToInt(static_cast<double>(m_viewport.MaxTop())));
    vertical->setPageStep(size.height());
    vertical->setSingleStep(m_rowHeight);
    vertical->setValue(ClampToInt(static_cast<double>(m_viewport.Top())));
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setRange(0, m_viewport.MaxLeft());
    horizontal->setPageStep(size.width());
    horizontal->setSingleStep(m_rowHeight);
    horizontal->setValue(m_viewport.Left());
    // Put back to what it was rather than to false, so a nested call does not lift the guard of
    // the outer one.
    m_syncingBars = syncing;
}

void OutputView::SetLineWrap(bool wrap)
{
    if (wrap == m_wrap)
        return;
    m_wrap = wrap;
    m_viewport.SetWrap(wrap);
    m_settleTimer.start();
    SyncScrollBars();
    viewport()->update();
}

void OutputView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_viewport.Resize(viewport()->width(), viewport()->height());
    m_settleTimer.start();
    SyncScrollBars();
    viewport()->update();
}

void OutputView::TellInputMethod()
{
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCursorPosition
                                               | Qt::ImAnchorPosition | Qt::ImSurroundingText);
}

void OutputView::scrollContentsBy(int, int)
{
    // Only moves that did not come from SyncScrollBars go into the viewport. Its own place may be
    // beyond what the int of a bar can hold, and reading the clamped value back would shift it.
    if (!m_syncingBars) {
        m_viewport.ScrollTo(verticalScrollBar()->value());
        m_viewport.ScrollLeftTo(horizontalScrollBar()->value());
    }
    viewport()->update();
    TellInputMethod();
}

void OutputView::LinesAppended()
{
    emit TextChanged();
    // Set just for the catch-up and cleared on a throw too, or later changes would still count as
    // quiet.
    m_quietChange = true;
    try {
        m_layout.Catch();
    } catch (...) {
        m_quietChange = false;
        throw;
    }
    m_quietChange = false;
    if (!m_layout.Rows().Settled() && !m_pace.Busy())
        m_settleTimer.start();
    if (m_layout.Rows().RowCount() == m_viewport.ShownRows())
        return;
    // During a walk the scroll bar and the screen follow at a rate the eye can use: painting them
    // at every batch of lines would cost the walk more than the lines do.
    if (const auto wait = m_pace.Wait(std::chrono::steady_clock::now())) {
        // A timer already running is left alone: started again at each batch, it would be put off
        // for as long as lines keep coming.
        if (!m_refreshTimer.isActive()) {
            m_refreshTimer.start(static_cast<int>(std::min<std::chrono::milliseconds::rep>(
                                         wait->count(), std::numeric_limits<int>::max())),
                                 this);
        }
        return;
    }
    ShowNewRows();
}

void OutputView::ShowNewRows()
{
    // A basic timer repeats until it is stopped, so this makes each refresh happen once. It also
    // drops a pending one when the rows are shown by another way.
    m_refreshTimer.stop();
    m_pace.Shown(std::chrono::steady_clock::now());
    const text::Viewport::NewRows shown = m_viewport.ShowNewRows();
    SyncScrollBars();
    // Rows added below the screen change only the scroll bars, so the text is not painted again.
    if (shown.inSight)
        viewport()->update();
    AnnounceNewLines();
}

void OutputView::Clear()
{
    // The primary selection keeps the text offered last, also once the lines are gone.
    if (m_primaryOffer)
        m_primaryOffer->Keep();
    AnnounceCleared();
    m_store.Clear();
    // The layout's own report of the change is kept quiet, since Clear emits its signals itself at
    // the end.
    m_quietChange = true;
    m_layout.Clear();
    m_quietChange = false;
    m_preedit.clear();
    m_dropCaret.reset();
    m_viewport.Clear();
    m_refreshTimer.stop();
    m_pace.Reset();
    m_selection = {};
    m_goalX = -1;
    m_selecting = false;
    m_afterDoubleClick = false;
    m_autoScroll.stop();
    UpdateScrollBars();
    viewport()->update();
    // Signalled last, when store, layout, viewport and selection are all empty together; slots
    // read them back at once.
    emit SelectionChanged();
    emit TextChanged();
}

void OutputView::SetBusy(bool busy)
{
    // The rows of wrapped lines are settled once the walk is over, not in its message pumps;
    // the walk's first lines show at once.
    m_pace.SetBusy(busy);
    // A refresh still waiting is made now, so the walk's last lines do not stay unseen for the
    // rest of the interval.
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
    return m_viewport.PositionAt(point.x(), point.y());
}

QRect OutputView::CursorRect() const
{
    const auto [x, y] = m_viewport.PointOf(m_selection.cursor);
    return {static_cast<int>(std::floor(x)), static_cast<int>(y), 1, m_rowHeight};
}

std::pair<std::size_t, std::size_t> OutputView::TopRow() const
{
    return m_viewport.TopLineAndRow();
}

void OutputView::ScrollToRow(std::size_t line, std::size_t row)
{
    // A line the layout does not have is ignored, and the scroll position stays.
    if (line >= m_layout.Rows().LineCount())
        return;
    m_viewport.ScrollToRow(m_layout.Rows().FirstRow(line) + row);
    SyncScrollBars();
    viewport()->update();
}

void OutputView::EnsureCursorVisible(std::uint64_t context)
{
    m_viewport.EnsureVisible(m_selection.cursor, context);
    SyncScrollBars();
    viewport()->update();
}

// --- selection

void OutputView::SetSelection(const Selection &selection)
{
    text::EndStep(Text());
    // Positions from outside may lie beyond the text, so both ends are clamped here; ShowLine
    // relies on this for its line number.
    m_selection = {m_layout.Clamp(selection.anchor), m_layout.Clamp(selection.cursor)};
    m_goalX = -1;
    viewport()->update();
    emit SelectionChanged();
}

void OutputView::ShowLine(std::size_t line)
{
    // Both ends are the same, so this places the caret without selecting text. It must come first,
    // because EnsureCursorVisible scrolls to the caret in m_selection.
    SetSelection({{line, 0}, {line, 0}});
    EnsureCursorVisible(text::Viewport::kContextRows);
}

void OutputView::ShowMatch(const text::TextMatch &match)
{
    // Both ends are brought into sight, the start last when they are far apart.
    m_viewport.EnsureVisible({match.line, match.last}, text::Viewport::kContextRows);
    m_viewport.EnsureVisible({match.line, match.first}, text::Viewport::kContextRows);
    SyncScrollBars();
    // Selected after scrolling, so that slots of SelectionChanged, such as the input method's,
    // find the caret at its final place on screen.
    SetSelection(text::SelectionOf(match));
}

void OutputView::SetFoundHighlight(text::SearchPattern pattern)
{
    m_found = std::move(pattern);
    viewport()->update();
}

void OutputView::SelectAll()
{
    // An empty text is left as it is, and nothing is offered as the primary selection.
    if (!Text().Empty()) {
        SetSelection({{0, 0}, m_layout.End()});
        OfferPrimarySelection();
    }
}

QString OutputView::SelectedText() const
{
    return ToQString(m_selection.Text(Text()));
}

void OutputView::Copy() const
{
    // Copying without a selection leaves the clipboard's content alone.
    if (!m_selection.Empty())
        QGuiApplication::clipboard()->setText(SelectedText());
}

void OutputView::Select(const Selection &selection)
{
    // Unlike SetSelection, this does not clamp and leaves m_goalX as it is, so the caller must
    // pass positions that lie in the text. It also scrolls to the caret before the signal goes
    // out.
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
