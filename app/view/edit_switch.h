#pragma once

class QEvent;
class QPlainTextEdit;

namespace tresvane::app {

class OutputView;

// Moves the text of `view` into a new QPlainTextEdit that takes the view's place: its parent and
// place in the layout, object name, tab order and focus, font, word wrap, scroll position, caret
// and selection. The view is hidden and its store emptied. Returns the editor, owned by the
// view's parent. Shows the busy cursor meanwhile. When the editor cannot take the text, the view
// stays as it was.
QPlainTextEdit *SwitchToEditor(OutputView &view);

// Applies to `editor` the change the user made in the view (see OutputView::EditHandler).
void ReplayChange(QPlainTextEdit &editor, QEvent &change);

// Puts `view` back in the place of `editor` (as SwitchToEditor took it) and deletes the editor.
// The view stays empty.
void SwitchToView(OutputView &view, QPlainTextEdit *editor);

} // namespace tresvane::app
