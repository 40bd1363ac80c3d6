// The output view for assistive tools: its accessible interface, and the view's side of it (the
// character index kept with the store, the rectangle of a character, and the events that tell
// the tools what changed).

#include "app/view/output_view_accessible.h"

#include "app/error_report.h"
#include "app/view/output_view.h"
#include "app/view/qt_text.h"
#include "text/char_index.h"
#include "text/narrow_text.h"
#include "text/text_units.h"

#include <algorithm>
#include <limits>

namespace tresvane::app {
namespace {

// Offsets here are 64-bit while Qt's accessibility calls take int, so a larger one stops at the
// int maximum: 3,000,000,000 becomes 2,147,483,647. A bare cast could turn it negative, and this
// interface answers -1 for "no such place".
int ToInt(std::uint64_t offset)
{
    return static_cast<int>(std::min<std::uint64_t>(
            offset, static_cast<std::uint64_t>(std::numeric_limits<int>::max())));
}

// A removed text longer than this is told by its length alone, as blanks, as Qt's own editors do
// when the text is gone.
constexpr std::uint64_t kLongestToldRemoval = std::uint64_t {1} << 16;

// Qt asks a factory with the name of each class in the object's inheritance chain, so an object of
// a derived class is matched when OutputView's own name comes up. Qt takes over the interface made
// here and deletes it.
QAccessibleInterface *OutputViewFactory(const QString &className, QObject *object)
{
    if (object && object->isWidgetType()
        && className == QLatin1String(OutputView::staticMetaObject.className()))
        return new OutputViewAccessible(static_cast<OutputView *>(object));
    // Null tells Qt that this factory does not serve the class, and the search goes on.
    return nullptr;
}

} // namespace

void InstallOutputViewAccessible()
{
    // A function's static is initialised once, so the factory is installed by the first call and
    // later calls do nothing.
    static const bool kInstalled = [] {
        QAccessible::installFactory(OutputViewFactory);
        return true;
    }();
    (void)kInstalled;
}

OutputViewAccessible::OutputViewAccessible(OutputView *view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{ }

QString OutputViewAccessible::DefaultName()
{
    return QStringLiteral("输出");
}

// The cast holds because the constructor accepts only an OutputView and hands that same widget to
// the base class.
OutputView &OutputViewAccessible::View() const
{
    return *static_cast<OutputView *>(widget());
}

// The result is an untyped pointer, so each cast to the exact interface has to come first: with
// several base classes the address of the interface part can differ from that of the object.
void *OutputViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString OutputViewAccessible::text(QAccessible::Text kind) const
{
    // A name set on the widget wins over the default one.
    if (kind == QAccessible::Name) {
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? DefaultName() : name;
    }
    // The text is read through the text interface, never as one value.
    if (kind == QAccessible::Value)
        return {};
    return QAccessibleWidget::text(kind);
}

QAccessible::State OutputViewAccessible::state() const
{
    // The base class fills in the general widget flags first; the three below are added to them.
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.selectableText = true;
    state.editable = true;
    return state;
}

// --- the text

QString OutputViewAccessible::Text(std::uint64_t start, std::uint64_t end) const
{
    return ToQString(text::TextBetween(View().CharacterIndex(), View().Text(), start, end));
}

QString OutputViewAccessible::text(int startOffset, int endOffset) const
{
    // A negative offset must be turned away before the cast, where -1 would become the largest
    // 64-bit number.
    if (startOffset < 0 || endOffset < 0)
        return {};
    return Text(static_cast<std::uint64_t>(startOffset), static_cast<std::uint64_t>(endOffset));
}

int OutputViewAccessible::characterCount() const
{
    return ToInt(View().CharacterIndex().CharacterCount());
}

std::optional<OutputViewAccessible::Span>
OutputViewAccessible::SpanAt(std::uint64_t offset, QAccessible::TextBoundaryType type) const
{
    const text::CharIndex &index = View().CharacterIndex();
    // An offset equal to the character count is let through, since it is the caret's place at the
    // end of the text; only one beyond it has no unit.
    if (offset > index.CharacterCount())
        return std::nullopt;
    text::TextUnit unit = text::TextUnit::Character;
    switch (type) {
    case QAccessible::NoBoundary:
        unit = text::TextUnit::Document;
        break;
    // Sentences and paragraphs are answered as lines. The lookup sees the text and its index but
    // not the layout, so word wrap does not change what a line is.
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
        unit = text::TextUnit::Line;
        break;
    case QAccessible::WordBoundary:
        unit = text::TextUnit::Word;
        break;
    // Any boundary type not named above is treated as a single character too.
    case QAccessible::CharBoundary:
    default:
        break;
    }
    return text::UnitAt(index, View().Text(), offset, unit);
}

QString OutputViewAccessible::Answer(const std::optional<Span> &span, int *startOffset,
                                     int *endOffset) const
{
    // No unit is reported as -1 for both offsets with an empty string. For a unit found, the text
    // is read by its 64-bit offsets, and only the reported offsets are limited to int.
    if (!span) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = ToInt(span->start);
    *endOffset = ToInt(span->end);
    return Text(span->start, span->end);
}

QString OutputViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int *startOffset, int *endOffset) const
{
    if (offset < 0)
        return Answer(std::nullopt, startOffset, endOffset);
    return Answer(SpanAt(static_cast<std::uint64_t>(offset), boundaryType), startOffset, endOffset);
}

QString OutputViewAccessible::textBeforeOffset(int offset,
                                               QAccessible::TextBoundaryType boundaryType,
                                               int *startOffset, int *endOffset) const
{
    std::optional<Span> at;
    // The whole document has nothing before it, so NoBoundary leaves the span unset and gets the
    // "none" answer.
    if (offset >= 0 && boundaryType != QAccessible::NoBoundary)
        at = SpanAt(static_cast<std::uint64_t>(offset), boundaryType);
    // The character just ahead of this unit belongs to the previous one. In "ab", "cd" the second
    // line starts at offset 3, so asking before offset 4 by line looks up offset 2, the separator
    // that follows "ab".
    if (at && at->start > 0)
        return Answer(SpanAt(at->start - 1, boundaryType), startOffset, endOffset);
    return Answer(std::nullopt, startOffset, endOffset);
}

QString OutputViewAccessible::textAfterOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int *startOffset, int *endOffset) const
{
    std::optional<Span> at;
    if (offset >= 0 && boundaryType != QAccessible::NoBoundary)
        at = SpanAt(static_cast<std::uint64_t>(offset), boundaryType);
    // The end of a span is the offset just past it, so it is where the next unit starts. A unit
    // that reaches the character count has nothing after it.
    if (at && at->end < View().CharacterIndex().CharacterCount())
        return Answer(SpanAt(at->end, boundaryType), startOffset, endOffset);
    return Answer(std::nullopt, startOffset, endOffset);
}

QString OutputViewAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // The text has one look throughout.
    (void)offset;
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

// --- the caret and the selection

int OutputViewAccessible::cursorPosition() const
{
    // Reports the selection's cursor end, which is where the caret is, whichever way the selection
    // was made.
    const OutputView &view = View();
    return ToInt(view.CharacterIndex().OffsetOf(view.Text(), view.CurrentSelection().cursor));
}

void OutputViewAccessible::setCursorPosition(int position)
{
    // Equal ends make an empty selection, so moving the caret this way also drops what was
    // selected. The check for a negative position and the scrolling come from setSelection.
    setSelection(0, position, position);
}

int OutputViewAccessible::selectionCount() const
{
    return View().CurrentSelection().Empty() ? 0 : 1;
}

void OutputViewAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    const OutputView &view = View();
    const text::Selection &selection = view.CurrentSelection();
    // An empty selection counts as none, in line with selectionCount, and gives 0 for both
    // offsets.
    if (selectionIndex != 0 || selection.Empty()) {
        *startOffset = *endOffset = 0;
        return;
    }
    const text::CharIndex &index = view.CharacterIndex();
    *startOffset = ToInt(index.OffsetOf(view.Text(), selection.Start()));
    *endOffset = ToInt(index.OffsetOf(view.Text(), selection.End()));
}

void OutputViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // Index 0 is the only selection there is; any other index, or a negative offset, leaves the
    // view as it was.
    if (selectionIndex != 0 || startOffset < 0 || endOffset < 0)
        return;
    OutputView &view = View();
    const text::CharIndex &index = view.CharacterIndex();
    view.SetSelection({index.PositionOf(view.Text(), static_cast<std::uint64_t>(startOffset)),
                       index.PositionOf(view.Text(), static_cast<std::uint64_t>(endOffset))});
    // No context rows are asked for, so the view scrolls only as far as showing the caret needs.
    view.EnsureCursorVisible();
}

void OutputViewAccessible::addSelection(int startOffset, int endOffset)
{
    // The view has one selection.
    setSelection(0, startOffset, endOffset);
}

void OutputViewAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    // The selection collapses onto its cursor end: the caret stays where it was and the text is
    // untouched.
    const text::Selection &selection = View().CurrentSelection();
    View().SetSelection({selection.cursor, selection.cursor});
}

// --- edits

void OutputViewAccessible::deleteText(int startOffset, int endOffset)
{
    // A deletion is a replacement by empty text, so it follows the same path and checks as the
    // other edits.
    replaceText(startOffset, endOffset, QString());
}

void OutputViewAccessible::insertText(int offset, const QString &text)
{
    // Equal offsets give an empty range, so nothing is removed.
    replaceText(offset, offset, text);
}

void OutputViewAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    if (startOffset < 0 || endOffset < 0)
        return;
    OutputView &view = View();
    const text::CharIndex &index = view.CharacterIndex();
    Guarded([&] {
        // Both offsets are turned into positions before ReplaceText starts, so the edit cannot
        // shift them. Its result is not passed on, as this interface call returns nothing.
        view.ReplaceText({index.PositionOf(view.Text(), static_cast<std::uint64_t>(startOffset)),
                          index.PositionOf(view.Text(), static_cast<std::uint64_t>(endOffset))},
                         text);
    });
}

// --- geometry

QRect OutputViewAccessible::characterRect(int offset) const
{
    const OutputView &view = View();
    if (offset < 0)
        return {};
    const text::TextPosition at
            = view.CharacterIndex().PositionOf(view.Text(), static_cast<std::uint64_t>(offset));
    const QRect rect = view.CharacterRect(at);
    // CharacterRect answers in viewport coordinates and assistive tools work in screen
    // coordinates. Only the corner needs mapping; the size carries over.
    return {view.viewport()->mapToGlobal(rect.topLeft()), rect.size()};
}

int OutputViewAccessible::offsetAtPoint(const QPoint &point) const
{
    const OutputView &view = View();
    const QPoint local = view.viewport()->mapFromGlobal(point);
    // PositionAt gives the nearest place for whatever point it gets, so without this check a point
    // outside the text area would be answered with a character that is not under it.
    if (!view.viewport()->rect().contains(local))
        return -1;
    return ToInt(view.CharacterIndex().OffsetOf(view.Text(), view.PositionAt(local)));
}

void OutputViewAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    (void)endIndex;
    if (startIndex < 0)
        return;
    OutputView &view = View();
    const text::TextPosition at
            = view.CharacterIndex().PositionOf(view.Text(), static_cast<std::uint64_t>(startIndex));
    // The line's first row goes to the top of the view, even when the substring starts in a later
    // row of a wrapped line.
    view.ScrollToRow(at.line);
}

// --- the view's side

const text::CharIndex &OutputView::CharacterIndex() const
{
    // The index is brought up to date only when somebody asks, which is why it is mutable. Code
    // that needs offsets should come through here, since m_characters by itself may lag behind the
    // text.
    m_characters.Catch(Text());
    return m_characters;
}

QRect OutputView::CharacterRect(TextPosition position) const
{
    // Scrolling right by Left() pixels moves the text left by as much.
    const double left = kMargin - m_viewport.Left();
    const std::uint64_t row = m_layout.RowOf(position);
    const int top = static_cast<int>(m_viewport.RowY(row));
    double x = 0;
    double width = m_layout.Widths().Width(" "); // the line break's
    // With no text there is no line to measure, and the blank's width at the start of the row is
    // the answer.
    if (!Text().Empty()) {
        const text::RowBounds span = m_layout.SpanOfRow(row);
        const std::string_view bytes = Text().Line(position.line).Bytes();
        // Measured from the first character of the row, not of the line, so each row of a wrapped
        // line starts again at x 0.
        x = m_layout.XOf(position.line, span.first, position.offset);
        // Offsets count bytes, and a character may take more than one; the width therefore runs to
        // the next character boundary. At the end of the line the blank's width stays.
        if (position.offset < bytes.size())
            width = m_layout.XOf(position.line, span.first,
                                 text::NextBoundary(bytes, position.offset))
                    - x;
    }
    // Rounds outwards so that the whole character is covered: from 10.4 with width 7.2 it reaches
    // 17.6, which gives 10 to 18, a width of 8.
    return QRectF(left + x, top, width, m_rowHeight).toAlignedRect();
}

void OutputView::AnnounceNewLines()
{
    const std::size_t lines = Text().LineCount();
    if (lines == m_announcedLines)
        return;
    // The old values are needed below to find where the new text begins, so they are read before
    // being overwritten.
    const std::size_t first = m_announcedLines;
    const bool endedEmpty = m_announcedEndsEmpty;
    m_announcedLines = lines;
    m_announcedEndsEmpty = Text().Line(lines - 1).Empty();
    // The record above is updated even when no tool listens, so a tool that starts later is not
    // told of old lines as new. Returning here also spares counting characters nobody asked for.
    if (!QAccessible::isActive())
        return;
    const text::CharIndex &index = CharacterIndex();
    // The walk's lines take the place of the empty line the text ended with, each with its
    // separator; after a last line the user typed into, they follow its separator.
    const bool inPlaceOfTheEmptyLine = first > 0 && endedEmpty;
    // Told of "a" and an empty line, then finding "a", "b", "c" and an empty line: first is 2,
    // from is 1, and "b\nc\n" is inserted at offset 2.
    const std::size_t from = inPlaceOfTheEmptyLine ? first - 1 : first;
    // When the last line told of was not empty, the insertion starts at the separator after it:
    // "a" followed by a new "b" gives "\nb" at offset 1. A first announcement starts at 0.
    const std::uint64_t position = inPlaceOfTheEmptyLine ? index.LineStart(from)
                                   : first == 0          ? 0
                                                         : index.LineStart(first) - 1;
    QString added;
    added.reserve(static_cast<qsizetype>(std::min<std::uint64_t>(index.CharacterCount() - position,
                                                                 std::numeric_limits<int>::max())));
    for (std::size_t line = from; line < lines; ++line) {
        if (inPlaceOfTheEmptyLine) {
            if (line + 1 == lines)
                break; // the empty line again
            added.append(DecodeToQString(Text().Line(line).Bytes()));
            added.append(QLatin1Char('\n'));
            continue;
        }
        // Here the separator goes before each line, and the very first line of the text has none.
        if (line > 0)
            added.append(QLatin1Char('\n'));
        added.append(DecodeToQString(Text().Line(line).Bytes()));
    }
    QAccessibleTextInsertEvent event(this, ToInt(position), added);
    QAccessible::updateAccessibility(&event);
}

void OutputView::AnnounceCleared()
{
    // The removed text and its length are read from the view itself, so this has to run while the
    // lines are still there.
    if (QAccessible::isActive() && !Text().Empty()) {
        const std::uint64_t count = CharacterIndex().CharacterCount();
        QString removed;
        if (count <= kLongestToldRemoval) {
            QAccessibleInterface *self = QAccessible::queryAccessibleInterface(this);
            // Without an interface for this view the removed text stays empty, and the event is
            // still sent.
            if (QAccessibleTextInterface *text = self ? self->textInterface() : nullptr)
                removed = text->text(0, ToInt(count));
        } else {
            // Blanks of the same number keep the tool's offsets right without decoding the whole
            // text: 65,536 characters are still told in full, 65,537 as blanks.
            removed = QString(ToInt(count), QLatin1Char(' '));
        }
        QAccessibleTextRemoveEvent event(this, 0, removed);
        QAccessible::updateAccessibility(&event);
    }
    m_characters.Clear();
    m_announcedLines = 0;
    m_announcedEndsEmpty = true;
}

void OutputView::AnnounceSelection()
{
    const Selection before = m_announcedSelection;
    // Recorded before the early return, so the next comparison is with the current selection even
    // if no tool was listening now.
    m_announcedSelection = m_selection;
    if (!QAccessible::isActive()
        || (before.anchor == m_selection.anchor && before.cursor == m_selection.cursor))
        return;
    const text::CharIndex &index = CharacterIndex();
    const int cursor = ToInt(index.OffsetOf(Text(), m_selection.cursor));
    // A selection that has just gone is told too, with -1 for both ends. A plain caret move, with
    // nothing selected before or after, skips this event.
    if (!before.Empty() || !m_selection.Empty()) {
        QAccessibleTextSelectionEvent event(
                this, m_selection.Empty() ? -1 : ToInt(index.OffsetOf(Text(), m_selection.Start())),
                m_selection.Empty() ? -1 : ToInt(index.OffsetOf(Text(), m_selection.End())));
        event.setCursorPosition(cursor);
        QAccessible::updateAccessibility(&event);
    }
    // Sent in addition to the selection event when the cursor end moved; if only the anchor
    // changed, the caret is where the tool believes it to be.
    if (before.cursor != m_selection.cursor) {
        QAccessibleTextCursorEvent event(this, cursor);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace tresvane::app
