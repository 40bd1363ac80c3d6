#pragma once

// The output view as assistive tools (screen readers, through AT-SPI on Linux) see it: editable
// text named "输出" with the text interface over the view's lines and the editable text interface,
// whose edits go through the view's edit commands. Offsets count the characters
// shown (the decoded lines, one line separator between two lines), found through the view's
// character index, so no question walks the whole text. The view's events for these tools (text
// inserted as lines show, the text removed when it is cleared, the caret moved, the selection
// changed) are in output_view_accessible.cpp with the interface.

#include "text/text_units.h"

#include <QAccessibleWidget>
#include <cstdint>
#include <optional>

namespace tresvane::app {

class OutputView;

class OutputViewAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface
{
public:
    explicit OutputViewAccessible(OutputView *view);

    // The name when the view has none of its own.
    static QString DefaultName();

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    // The text is the view's one child: the scroll bars and the viewport are not shown.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    // QAccessibleTextInterface. Offsets past what an int holds are cut to its largest value.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface: edits as a paste makes them (one undo step each).
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    // A run of the text, [start, end) in characters.
    using Span = text::TextSpan;

    OutputView &View() const;
    // The run of `boundaryType` that holds `offset`: a character, a word (as a double click takes
    // it; a line separator is one), a line with its separator, or the whole text. At the end of
    // the text the run is empty, but for a line, where it is the last line. None past the end.
    std::optional<Span> SpanAt(std::uint64_t offset, QAccessible::TextBoundaryType type) const;
    QString Answer(const std::optional<Span> &span, int *startOffset, int *endOffset) const;
    // The text in [start, end).
    QString Text(std::uint64_t start, std::uint64_t end) const;
};

// Makes the output view's interface the one assistive tools get (once for the application).
void InstallOutputViewAccessible();

} // namespace tresvane::app
