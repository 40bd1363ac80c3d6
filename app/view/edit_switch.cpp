// The switch from the output view to the editor that takes its place at the first change: the
// text, place, look and state handed over, and the change replayed.

#include "app/view/edit_switch.h"

#include "app/busy_cursor.h"
#include "app/view/output_view.h"
#include "platform/codepage.h"
#include "text/narrow_text.h"

#include <QDropEvent>
#include <QLayout>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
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
    to.setAccessibleName(from.accessibleName());
    const bool focused = from.hasFocus();
    to.show();
    // The focus goes straight to its new holder: hidden first, the old one would pass it on to
    // the next control in the tab order for a moment, which a screen reader would announce.
    if (focused)
        to.setFocus(Qt::OtherFocusReason);
    from.hide();
}

// Lets the layouts waiting for `editor` and its parent give it its size and its scroll bars.
void SettleGeometry(QPlainTextEdit &editor)
{
    if (QWidget *parent = editor.parentWidget())
        QCoreApplication::sendPostedEvents(parent, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(&editor);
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

    const LineStore &store = view.Store();
    const Selection selection = view.CurrentSelection();
    const auto [topLine, topRow] = view.TopRow();
    const int left = view.horizontalScrollBar()->value();

    // The editor takes its final width before it holds any text: each change of its width lays
    // out every line again, and gives every line a layout object of its own. The scroll bar the
    // view shows is kept on until the text is in.
    const bool keepBar = view.verticalScrollBar()->maximum() > 0
                         && editor->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    if (keepBar)
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TakePlace(view, *editor);
    SettleGeometry(*editor);

    // Every line followed by a line break, as the walk adds them, decoded and put in a chunk at a
    // time; the places of the caret and the selection's anchor are taken on the way.
    std::size_t anchor = 0;
    std::size_t cursor = 0;
    QTextDocument *document = editor->document();
    try {
        document->setUndoRedoEnabled(false);
        QTextCursor end(document);
        end.beginEditBlock();
        constexpr std::size_t kChunk = std::size_t {1} << 16;
        QString chunk(static_cast<qsizetype>(kChunk), Qt::Uninitialized);
        std::size_t inserted = 0; // the characters before the chunk
        std::size_t length = 0; // the chunk's characters
        for (std::size_t i = 0; i < store.LineCount(); ++i) {
            const std::string_view line = store.Line(i).Bytes();
            // A line of n bytes decodes to at most n characters.
            if (length + line.size() + 1 > static_cast<std::size_t>(chunk.size())) {
                end.insertText(chunk.first(static_cast<qsizetype>(length)));
                inserted += length;
                length = 0;
                if (line.size() + 1 > static_cast<std::size_t>(chunk.size()))
                    chunk.resize(static_cast<qsizetype>(line.size() + 1));
            }
            auto *units = reinterpret_cast<char16_t *>(chunk.data());
            if (i == selection.anchor.line)
                anchor = inserted + length + text::Utf16Offset(line, selection.anchor.offset);
            if (i == selection.cursor.line)
                cursor = inserted + length + text::Utf16Offset(line, selection.cursor.offset);
            length += platform::AnsiToUtf16(platform::NarrowView(line), units + length);
            units[length++] = u'\n';
        }
        end.insertText(chunk.first(static_cast<qsizetype>(length)));
        end.endEditBlock();
        document->setUndoRedoEnabled(true);
        document->setModified(false);
    } catch (...) {
        // The view keeps its lines.
        SwitchToView(view, editor);
        throw;
    }
    view.Clear();
    if (keepBar) {
        SettleGeometry(*editor);
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }

    QTextCursor caret(editor->document());
    caret.setPosition(static_cast<int>(anchor));
    caret.setPosition(static_cast<int>(cursor), QTextCursor::KeepAnchor);
    editor->setTextCursor(caret);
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
        editor.textCursor().insertText(drop.mimeData()->text());
        return;
    }
    const std::unique_ptr<QEvent> copy(change.clone());
    QCoreApplication::sendEvent(&editor, copy.get());
}

void SwitchToView(OutputView &view, QPlainTextEdit *editor)
{
    TakePlace(*editor, view);
    delete editor;
}

} // namespace tresvane::app
