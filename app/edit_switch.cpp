/*
 * Swaps an OutputView for a QPlainTextEdit in the same spot, and back again. SwitchToEditor copies
 * the lines into one string, fills the editor, empties the view and restores the caret, selection
 * and scroll position. SwitchToView only swaps the widgets and deletes the editor, so text that is
 * still needed must be taken from it first. Both directions use TakePlace with the roles reversed.
 */
#include "app/edit_switch.h"

#include "app/busy_cursor.h"
#include "app/output_view.h"
#include "platform/codepage.h"

#include <QDropEvent>
#include <QLayout>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <memory>

namespace tresvane::app {
namespace {

// The widget before `widget` in the tab order.
QWidget *PreviousTabStop(QWidget *widget)
{
    QWidget *previous = widget->previousInFocusChain();
    while (previous != widget && !(previous->focusPolicy() & Qt::TabFocus))
        previous = previous->previousInFocusChain();
    return previous;
}

// Puts `to` in the place of `from`: layout, tab order, object name, focus.
void TakePlace(QWidget &from, QWidget &to)
{
    to.setGeometry(from.geometry());
    to.setSizePolicy(from.sizePolicy());
    if (QLayout *layout = from.parentWidget() ? from.parentWidget()->layout() : nullptr)
        delete layout->replaceWidget(&from, &to); // the old item is ours to free
    if (QWidget *previous = PreviousTabStop(&from); previous != &from)
        QWidget::setTabOrder(previous, &to);
    to.setObjectName(from.objectName());
    from.setObjectName(QString());
    // The focus is noted before hide(), which would take it away.
    const bool focused = from.hasFocus();
    to.show();
    from.hide();
    if (focused)
        to.setFocus(Qt::OtherFocusReason);
}

} // namespace

QPlainTextEdit *SwitchToEditor(OutputView &view)
{
    BusyCursor busy;
    auto *editor = new QPlainTextEdit(view.parentWidget());
    editor->setFont(view.font());
    editor->setFrameShape(view.frameShape());
    editor->setFrameShadow(view.frameShadow());
    editor->setLineWidth(view.lineWidth());
    editor->setLineWrapMode(view.LineWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    editor->setTabChangesFocus(true);
    editor->setVerticalScrollBarPolicy(view.verticalScrollBarPolicy());
    editor->setHorizontalScrollBarPolicy(view.horizontalScrollBarPolicy());

    // Every line followed by a line break, as the walk adds them; the places of the caret and
    // the selection's anchor are taken on the way.
    const LineStore &store = view.Store();
    const Selection selection = view.GetSelection();
    const auto [topLine, topRow] = view.TopRow();
    const int left = view.horizontalScrollBar()->value();
    // Room for one UTF-16 unit per byte and one break per line: "ab" and "c" take 3 + 2 = 5 units.
    // The loop checks no bound, so it relies on the conversion writing at most one unit per byte.
    QString text(static_cast<qsizetype>(store.ByteCount() + store.LineCount()), Qt::Uninitialized);
    auto *units = reinterpret_cast<char16_t *>(text.data());
    std::size_t length = 0;
    std::size_t anchor = 0;
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < store.LineCount(); ++i) {
        const std::string_view line = store.Line(i);
        if (i == selection.anchor.line)
            anchor = length + Utf16Offset(line, selection.anchor.offset);
        if (i == selection.cursor.line)
            cursor = length + Utf16Offset(line, selection.cursor.offset);
        length += platform::AnsiToUtf16(line, units + length);
        units[length++] = u'\n';
    }
    text.resize(static_cast<qsizetype>(length));

    TakePlace(view, *editor);
    // The view is cleared only after the editor has taken the text, so that a failure here can be
    // undone.
    try {
        editor->setPlainText(text);
    } catch (...) {
        // The view keeps its lines.
        SwitchToView(view, editor);
        throw;
    }
    text = QString();
    view.Clear();

    QTextCursor caret(editor->document());
    // The first call moves both ends and the second only the caret, so the selection keeps its
    // direction.
    caret.setPosition(static_cast<int>(anchor));
    caret.setPosition(static_cast<int>(cursor), QTextCursor::KeepAnchor);
    editor->setTextCursor(caret);
    // Scrolling comes after setTextCursor, which may itself scroll to show the caret. The vertical
    // bar counts wrapped rows, hence the block's first row plus topRow.
    const QTextBlock top = editor->document()->findBlockByNumber(static_cast<int>(topLine));
    if (top.isValid())
        editor->verticalScrollBar()->setValue(top.firstLineNumber() + static_cast<int>(topRow));
    editor->horizontalScrollBar()->setValue(left);
    return editor;
}

void ReplayChange(QPlainTextEdit &editor, QEvent &change)
{
    if (change.type() == QEvent::Drop) {
        const auto &drop = static_cast<const QDropEvent &>(change);
        // The text goes in at the editor's cursor, replacing any selection; the position carried
        // by the drop is not used.
        editor.textCursor().insertText(drop.mimeData()->text());
        return;
    }
    // A copy is sent, so the editor's accepting or ignoring it does not mark the original.
    const std::unique_ptr<QEvent> copy(change.clone());
    QCoreApplication::sendEvent(&editor, copy.get());
}

void SwitchToView(OutputView &view, QPlainTextEdit *editor)
{
    // TakePlace reads the layout, tab order and focus from the editor, so the deletion comes last.
    // It is immediate, so this must not be called from within the editor's own event handlers.
    TakePlace(*editor, view);
    delete editor;
}

} // namespace tresvane::app
