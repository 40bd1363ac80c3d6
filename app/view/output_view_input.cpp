// Input to the output view: keys (the caret's moves, copy, select all; the edit keys go to
// output_view_edit.cpp), the mouse with its auto-scroll and the middle button's paste, the
// context menu, and input methods: the composition shown at the caret, the result typed in.

#include "app/error_report.h"
#include "app/view/output_view.h"
#include "app/view/qt_text.h"
#include "app/view/selection_offer.h"
#include "session/messages.h"
#include "text/narrow_text.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>

namespace tresvane::app {
namespace {

// Keys that only move the caret, with or without extending the selection.
struct Move
{
    // Which of the two sequences matched tells keyPressEvent whether the move extends the
    // selection.
    QKeySequence::StandardKey move, select;
    text::CaretMove caret;
};
// The table is read twice: event() claims these keys from shortcuts and keyPressEvent carries them
// out, so a row added here takes effect in both. The first matching row wins.
constexpr Move kMoves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, text::CaretMove::NextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar,
         text::CaretMove::PreviousChar},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, text::CaretMove::NextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord,
         text::CaretMove::PreviousWord},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, text::CaretMove::NextRow},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine,
         text::CaretMove::PreviousRow},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, text::CaretMove::NextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage,
         text::CaretMove::PreviousPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine,
         text::CaretMove::StartOfRow},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, text::CaretMove::EndOfRow},
        {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock,
         text::CaretMove::StartOfLine},
        {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock,
         text::CaretMove::EndOfLine},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument,
         text::CaretMove::StartOfText},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument,
         text::CaretMove::EndOfText},
};

// The modifiers of Insert are compared exactly, so Shift+Insert does not count here and stays the
// paste that IsPaste takes.
bool IsCopy(QKeyEvent *event)
{
    return event->matches(QKeySequence::Copy)
           || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier);
}

} // namespace

// Qt sends ShortcutOverride before it tries shortcuts. Accepting it makes the key arrive as an
// ordinary key press, so a menu or window shortcut on the same keys does not take it from the
// view.
bool OutputView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // IsEditShortcut is asked rather than IsEditKey because it leaves out text typed with Alt
        // or AltGr. Such a key goes to shortcuts first and reaches EditKey through keyPressEvent
        // only when none wants it.
        bool ours = IsCopy(key) || key->matches(QKeySequence::SelectAll) || IsEditShortcut(key);
        for (const Move &move : kMoves)
            ours = ours || key->matches(move.move) || key->matches(move.select);
        if (ours) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void OutputView::ApplyCaretMove(text::CaretMove move, bool extend)
{
    const bool page = move == text::CaretMove::NextPage || move == text::CaretMove::PreviousPage;
    // A page is one row less than the whole rows that fit, so a row of the old page stays in
    // sight, and at least one row. A height of 400 with rows of 18 gives 22 - 1 = 21; a height of
    // 20 gives 1 - 1 = 0, raised to 1.
    const std::int64_t pageRows = std::max(1, viewport()->height() / m_rowHeight - 1);
    const text::CaretStep step
            = text::MoveCaret(m_layout, m_selection, move, extend, m_goalX, pageRows);
    // The view scrolls by as many rows as the caret was asked to move, so the caret keeps about
    // its place on the screen. The bar counts pixels: 21 rows of 18 are 378. setValue holds the
    // result within the bar's range, so near either end the view moves less.
    if (page) {
        QScrollBar *bar = verticalScrollBar();
        const bool down = move == text::CaretMove::NextPage;
        bar->setValue(bar->value() + static_cast<int>(down ? pageRows : -pageRows) * m_rowHeight);
    }
    // The goal that MoveCaret returns is handed back to it on the next move, so it must outlast
    // this call. A mouse press and an applied edit set it to -1.
    m_goalX = step.goalX;
    // Typing after a caret move is undone apart from the typing before it.
    text::EndStep(Text());
    Select(step.selection);
    if (extend)
        OfferPrimarySelection();
}

// The order matters: copy, select all and the caret moves are tried before EditKey, which also
// takes any key that types text. A key none of them wants is ignored, so that Qt offers it to the
// parent widget.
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
        if (select || event->matches(move.move)) {
            ApplyCaretMove(move.caret, select);
            return;
        }
    }
    // True means the key was an edit key, not that the text changed: a refused edit uses up the
    // key as well.
    if (EditKey(event))
        return;
    event->ignore();
}

void OutputView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        // The primary selection goes in where the click was, as X11 programs paste it.
        QString primary;
        // A source that is set is asked instead of the clipboard. Where the platform has no
        // primary selection the string stays empty and the click pastes nothing.
        if (m_primarySource) {
            primary = m_primarySource();
        } else if (QClipboard *clipboard = QGuiApplication::clipboard();
                   clipboard->supportsSelection()) {
            primary = clipboard->text(QClipboard::Selection);
        }
        // With a position given, PasteText inserts at that place and does not replace the selected
        // text, as a paste from the keyboard would.
        if (!primary.isEmpty())
            Guarded([&] { PasteText(primary, PositionAt(event->position())); });
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    text::EndStep(Text());
    // Qt has no triple click event, so a press counts as one when it follows a double click soon
    // enough and near enough. With an interval of 400 ms and a drag distance of 10, a press 250 ms
    // later, 3 pixels right and 2 down, has a length of 5 and counts.
    const bool tripleClick = m_afterDoubleClick
                             && event->timestamp() - m_doubleClickTime < static_cast<std::uint64_t>(
                                        QGuiApplication::styleHints()->mouseDoubleClickInterval())
                             && (event->position() - m_doubleClickPoint).manhattanLength()
                                        < QGuiApplication::styleHints()->startDragDistance();
    // Cleared on each left press, after the test above has read it, so a fourth quick press starts
    // again as a single click.
    m_afterDoubleClick = false;
    m_goalX = -1;
    m_selecting = true;
    m_lastMouse = event->position();
    if (tripleClick && !Text().Empty() && !(event->modifiers() & Qt::ShiftModifier)) {
        m_unitAnchor = LineAt(PositionAt(event->position()));
        m_dragUnit = DragUnit::Line;
        Select(m_unitAnchor);
        return;
    }
    // A plain press, or one with Shift, which keeps the anchor and extends the selection to the
    // click.
    m_dragUnit = DragUnit::Character;
    MoveCursor(PositionAt(event->position()), event->modifiers() & Qt::ShiftModifier);
}

// Qt sends this in place of the second press, so the state of a drag has to be set up here too.
// The time and point kept are what mousePressEvent compares the next press with.
void OutputView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || Text().Empty()) {
        event->ignore();
        return;
    }
    m_afterDoubleClick = true;
    m_doubleClickTime = event->timestamp();
    m_doubleClickPoint = event->position();
    const TextPosition at = PositionAt(event->position());
    const auto [first, last] = text::WordAt(Text().Line(at.line).Bytes(), at.offset);
    // The word first taken is kept as the anchor unit, so a drag that goes on from here selects by
    // whole words and does not lose it.
    m_unitAnchor = {{at.line, first}, {at.line, last}};
    m_dragUnit = DragUnit::Word;
    m_selecting = true;
    Select(m_unitAnchor);
}

Selection OutputView::LineAt(TextPosition at) const
{
    const TextPosition end = at.line + 1 < Text().LineCount()
                                     ? TextPosition {at.line + 1, 0}
                                     : TextPosition {at.line, Text().Line(at.line).Bytes().size()};
    return {{at.line, 0}, end};
}

// Extends the selection to a point by the unit the press chose. Both mouse moves and the
// auto-scroll come through here.
void OutputView::DragTo(QPointF point)
{
    const TextPosition at = PositionAt(point);
    switch (m_dragUnit) {
    case DragUnit::Character:
        MoveCursor(at, true);
        return;
    case DragUnit::Word: {
        const auto [first, last] = text::WordAt(Text().Line(at.line).Bytes(), at.offset);
        // Left of the first word the anchor changes to that word's end, so the word stays selected
        // whichever way the drag goes. With bytes 4 to 7 double-clicked, a drag back to the word
        // at 0 to 3 puts the anchor at 7 and the caret at 0.
        if (at < m_unitAnchor.Start()) {
            m_selection.anchor = m_unitAnchor.End();
            MoveCursor({at.line, first}, true);
        } else {
            m_selection.anchor = m_unitAnchor.Start();
            MoveCursor({at.line, std::max(last, at.offset)}, true);
        }
        return;
    }
    case DragUnit::Line: {
        const Selection line = LineAt(at);
        if (at.line < m_unitAnchor.Start().line) {
            m_selection.anchor = m_unitAnchor.End();
            MoveCursor(line.Start(), true);
        } else {
            m_selection.anchor = m_unitAnchor.Start();
            MoveCursor(line.End(), true);
        }
        return;
    }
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
    // Outside the viewport a timer of 50 ms keeps the drag going while the mouse rests. It is
    // started only when idle, since a restart at every move would put off its next tick.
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
    OfferPrimarySelection();
}

// An empty selection returns at once and leaves the earlier offer standing, so a plain click does
// not take away what was selected before.
void OutputView::OfferPrimarySelection()
{
    if (m_selection.Empty())
        return;
    if (m_primaryTarget) {
        auto offer = std::make_unique<SelectionOffer>(*this, m_selection);
        // The pointer is taken before the move below, which gives the ownership away and leaves
        // the local empty.
        m_primaryOffer = offer.get();
        m_primaryTarget(std::move(offer));
        return;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        return;
    auto *offer = new SelectionOffer(*this, m_selection);
    m_primaryOffer = offer;
    clipboard->setMimeData(offer, QClipboard::Selection); // the clipboard owns it
}

// Scrolls one row a call, then extends the selection to the last mouse point again: the point is
// the same, but other text now lies under it.
void OutputView::AutoScroll()
{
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
    // popup() returns while the menu is still open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// What is enabled is settled once, from the selection, undo state and clipboard at this moment, so
// a menu is built anew for each opening.
QMenu *OutputView::CreateContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("OutputViewMenu"));
    const bool selected = !m_selection.Empty();
    const auto add = [this, menu](std::string_view caption, const char *name,
                                  const QKeySequence &keys, bool enabled,
                                  const std::function<void()> &act) {
        // The action keeps its own copy of act, since the parameter is gone when add returns. With
        // the view as context, Qt drops the connection if the view is destroyed first.
        QAction *action = menu->addAction(FromUtf8(caption), this, [act] { Guarded(act); });
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        action->setEnabled(enabled);
    };
    add(session::kUndoCommand, "undo", QKeySequence::Undo, Text().CanUndo(), [this] { Undo(); });
    // The keys of QKeySequence::Redo differ by platform; Ctrl+Y is shown because IsRedo takes it
    // on all of them.
    add(session::kRedoCommand, "redo", QKeySequence(Qt::CTRL | Qt::Key_Y), Text().CanRedo(),
        [this] { Redo(); });
    menu->addSeparator();
    add(session::kCutCommand, "cut", QKeySequence::Cut, selected, [this] { Cut(); });
    add(session::kCopyCommand, "copy", QKeySequence::Copy, selected, [this] { Copy(); });
    add(session::kPasteCommand, "paste", QKeySequence::Paste, CanPaste(), [this] { Paste(); });
    add(session::kDeleteCommand, "delete", QKeySequence::Delete, selected,
        [this] { DeleteSelection(); });
    menu->addSeparator();
    add(session::kSelectAllCommand, "selectAll", QKeySequence::SelectAll, !Text().Empty(),
        [this] { SelectAll(); });
    if (m_menuExtender)
        m_menuExtender(*menu);
    return menu;
}

// --- input methods

void OutputView::inputMethodEvent(QInputMethodEvent *event)
{
    // Read before the new composition replaces the old one: when a composition ends, the viewport
    // must still be repainted to take it away.
    const bool hadPreedit = !m_preedit.isEmpty();
    m_preedit = event->preeditString();
    if (!event->commitString().isEmpty()) {
        Selection range = m_selection;
        // A result that replaces text around the caret (in its line) takes that text's place.
        if (event->replacementLength() > 0 && m_selection.Empty()) {
            const std::string_view line = Text().Line(m_selection.cursor.line).Bytes();
            const auto caretUnit
                    = static_cast<qsizetype>(text::Utf16Offset(line, m_selection.cursor.offset));
            // The input method counts in UTF-16 units from the caret, while positions in the view
            // are byte offsets. With the caret at unit 5, a start of -2 and a length of 2 give
            // units 3 to 5, which are then turned into bytes of the line.
            const qsizetype first = std::max<qsizetype>(0, caretUnit + event->replacementStart());
            const qsizetype last = first + event->replacementLength();
            range = {{m_selection.cursor.line,
                      text::ByteOffsetOfUnit(line, static_cast<std::size_t>(first))},
                     {m_selection.cursor.line,
                      text::ByteOffsetOfUnit(line, static_cast<std::size_t>(last))}};
        }
        Guarded([&] { TypeIn(event->commitString(), range); });
    }
    if (hadPreedit || !m_preedit.isEmpty())
        viewport()->update();
    event->accept();
}

// The surrounding text told is the caret's line alone, so the cursor and anchor positions are
// UTF-16 offsets into that line.
QVariant OutputView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const TextPosition cursor = m_selection.cursor;
    const std::string_view line = Text().Line(cursor.line).Bytes();
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return CursorRect();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return static_cast<int>(text::Utf16Offset(line, cursor.offset));
    case Qt::ImAnchorPosition:
        // An anchor in another line has no offset in this one, so the caret's own is given, as if
        // nothing were selected.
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

void OutputView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void OutputView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Typing after the focus comes back is a step of its own.
    text::EndStep(Text());
    viewport()->update();
}

} // namespace tresvane::app
