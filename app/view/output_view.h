#pragma once

#include "text/caret.h"
#include "text/char_index.h"
#include "text/edit_commands.h"
#include "text/line_store.h"
#include "text/row_layout.h"
#include "text/search.h"
#include "text/selection.h"
#include "text/viewport.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QMenu;
class QMimeData;

namespace tresvane::app {

using text::LineStore;
using text::Selection;
using text::TextPosition;

class SelectionOffer;

// The output view, the widget and its state: shows the text of its store through the edit layer,
// decoding only the lines on screen, wrapped to the view's width when word wrap is on. The user
// can scroll, select, copy and edit in place: typing, Enter, Backspace and Delete, cut and paste,
// an input method, a drop, undo and redo, each through the edit commands (text/edit_commands.h).
// Its units: output_view.cpp (state, scrolling and the geometry of rows in pixels),
// output_view_paint.cpp (painting), output_view_input.cpp (keys, mouse and the context menu),
// output_view_edit.cpp (the edits, the clipboard, input methods and drops).
class OutputView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit OutputView(QWidget *parent = nullptr);
    ~OutputView() override;

    // The view's font: fixed pitch, in which a Chinese character and a box-drawing mark take two
    // Latin columns, 12 pixels high.
    static QFont DefaultFont();
    // The space between the view's edges and its text.
    static constexpr int kMargin = 4;

    // The lines shown. Append to the store, then call LinesAppended.
    LineStore &Store() noexcept { return m_store; }
    const LineStore &Store() const noexcept { return m_store; }
    // The text as shown: the store's lines with the user's edits.
    text::EditLayer &Text() noexcept { return m_layout.Text(); }
    const text::EditLayer &Text() const noexcept { return m_layout.Text(); }
    // Shows the lines appended to the store since the last call: the scroll range grows, the view
    // keeps the last line in sight while it is scrolled to the end, and repaints only when a new
    // line shows. While the view is busy this happens at once for the first lines after
    // SetBusy(true) or Clear, then at most once per refresh interval (the lines held back
    // meanwhile follow at its end, or when the view is no longer busy).
    void LinesAppended();
    static constexpr std::chrono::milliseconds kBusyRefreshInterval
            = text::RefreshPace::kBusyInterval;
    void SetBusyRefreshInterval(std::chrono::milliseconds interval)
    {
        m_pace.SetInterval(interval);
    }
    // Removes every line, the selection and the edits with their history.
    void Clear();

    // Word wrap: wrapped at the view's width when on (the default), one row per line when off.
    bool LineWrap() const noexcept { return m_wrap; }
    void SetLineWrap(bool wrap);

    const Selection &CurrentSelection() const noexcept { return m_selection; }
    void SetSelection(const text::Selection &selection);
    QString SelectedText() const;
    // Selects the whole text and offers it as the primary selection.
    void SelectAll();
    // Puts the selected text on the clipboard as Unicode text.
    void Copy() const;

    // The text as assistive tools count it: the characters of the decoded lines, one line
    // separator between two (see output_view_accessible.h). Counts the lines not yet counted.
    const text::CharIndex &CharacterIndex() const;
    // The rectangle of the character at `position` in viewport coordinates (at the end of a line,
    // a blank's width).
    QRect CharacterRect(TextPosition position) const;

    // The place in the text nearest to a point of the viewport.
    TextPosition PositionAt(QPointF point) const;
    // The caret's rectangle in viewport coordinates.
    QRect CursorRect() const;
    // The row of the text at the top of the viewport: its line and the row within that line.
    std::pair<std::size_t, std::size_t> TopRow() const;
    // Scrolls so that `line` (its row `row`) is the top row.
    void ScrollToRow(std::size_t line, std::size_t row = 0);
    // Scrolls as little as needed to show the caret, with `context` rows around it where the
    // view has room.
    void EnsureCursorVisible(std::uint64_t context = 0);
    // The height of a row in pixels.
    int RowHeight() const noexcept { return m_rowHeight; }
    // Shows a busy mouse cursor over the text while on.
    void SetBusy(bool busy);

    // The edits of the context menu and of the keys. Each goes through the edit layer: an edit
    // that would pass the capacity, or typed text with a character the code page lacks, beeps
    // and changes nothing; pasted text with such characters asks first (SetLossyPasteQuestion).
    void Undo();
    void Redo();
    // Copies the selection, then removes it.
    void Cut();
    // The clipboard's text at the caret or in place of the selection.
    void Paste();
    // Removes the selection.
    void DeleteSelection();
    // Puts `text` in place of `range`, as a paste does (assistive tools' edits); false when
    // nothing changed.
    bool ReplaceText(const Selection &range, const QString &text);
    // True when the clipboard holds text to paste.
    bool CanPaste() const;
    // Asks `question` (session::LossyPasteQuestion) before pasted or dropped text with characters
    // the code page lacks goes in with each of them as "?"; true for yes. By default a message
    // box asks.
    using LossyPasteQuestion = std::function<bool(const QString &question)>;
    void SetLossyPasteQuestion(LossyPasteQuestion ask) { m_askLossyPaste = std::move(ask); }
    // What a refused edit does: the system's beep by default; a handler given here instead.
    void SetBeep(std::function<void()> beep) { m_beep = std::move(beep); }
    // Where a drag over the view would drop its text, shown as a second caret; none when no
    // drag is over the view.
    std::optional<TextPosition> DropCaret() const noexcept { return m_dropCaret; }
    // The composition of an input method shown at the caret (empty when there is none).
    const QString &Preedit() const noexcept { return m_preedit; }
    // Puts the caret at the start of line `line`, brought into sight with rows of context.
    void ShowLine(std::size_t line);
    // Selects a match found, brought into sight with rows of context around it.
    void ShowMatch(const text::TextMatch &match);
    // Marks every match of `pattern` on screen (a pattern that finds nothing marks none).
    void SetFoundHighlight(text::SearchPattern pattern);
    const text::SearchPattern &FoundHighlight() const noexcept { return m_found; }

    // The context menu: undo, redo, cut, copy, paste, delete and select all, each enabled when it
    // can act, then what `extender` adds.
    QMenu *CreateContextMenu(QWidget *parent);
    void SetContextMenuExtender(std::function<void(QMenu &)> extender)
    {
        m_menuExtender = std::move(extender);
    }

    // A selection made with the mouse, by keyboard or with select all is offered as the primary
    // selection (the text a middle click pastes on X11), where the platform has one. The text is
    // decoded only when it is asked for, or when the view is about to lose it (Clear). By default
    // the offer goes to the clipboard's selection mode; a target given here takes it instead
    // (tests: the offscreen platform has no primary selection).
    using PrimarySelectionTarget = std::function<void(std::unique_ptr<QMimeData> offer)>;
    void SetPrimarySelectionTarget(PrimarySelectionTarget target)
    {
        m_primaryTarget = std::move(target);
    }
    // The text a middle click pastes at its point: by default the clipboard's selection mode
    // where the platform has one; a source given here instead (tests).
    using PrimarySelectionSource = std::function<QString()>;
    void SetPrimarySelectionSource(PrimarySelectionSource source)
    {
        m_primarySource = std::move(source);
    }

signals:
    void SelectionChanged();
    // Lines were appended to the store (shown or held back for the next refresh), the store was
    // cleared, or the user edited the text.
    void TextChanged();
    // The user changed the text (an edit, an undo or a redo).
    void Edited();
    // The text changed by `change` (an edit, the walk's lines, a clear), told right after it.
    void LinesChanged(const text::LineChange &change);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void FontChanged();
    // Tells the input method that the caret's place changed.
    void TellInputMethod();
    // Gives the scroll range the layout's rows, then the bars the viewport's place.
    void UpdateScrollBars();
    void SyncScrollBars();
    void SettleSome();
    void ShowNewRows();
    void Select(const Selection &selection);
    void MoveCursor(TextPosition to, bool keepAnchor);
    void ApplyCaretMove(text::CaretMove move, bool extend);
    // The edit keys: true when `event` is one (EditKey also carries it out).
    bool IsEditKey(QKeyEvent *event) const;
    // The edit keys the view takes before the window's shortcuts.
    bool IsEditShortcut(QKeyEvent *event) const;
    bool EditKey(QKeyEvent *event);
    void DoEditKey(QKeyEvent *event);
    // Shows what an edit command did: the beep of a refusal, or the new selection in sight.
    bool ApplyEdit(const text::EditResult &result);
    // Typed text (a key, an input method's result) in place of `range` (by default the
    // selection): refused with the beep when the code page lacks a character of it.
    void TypeIn(const QString &typed, std::optional<Selection> range = std::nullopt);
    void Beep();
    // Text from the clipboard or a drop in the code page's form, after the question when it
    // holds characters the code page lacks; none when the user said no or there is nothing.
    std::optional<platform::NarrowString> Incoming(const QString &text);
    // Pastes `text` at `at` (a middle click), or at the caret in place of the selection.
    void PasteText(const QString &text, std::optional<TextPosition> at = std::nullopt);
    // The layout's change listener: the character index, the find count and assistive tools.
    void TextChangedBy(const text::LineChange &change);
    // Keeps the lines around `range` as they are before an edit, so that assistive tools are
    // told what it replaced.
    void KeepBefore(const Selection &range);
    void AnnounceEdit(const text::LineChange &change, std::uint64_t oldStart, std::uint64_t oldEnd);
    void DragTo(QPointF point);
    // The whole line at `at` with its line break (the last line up to its end).
    Selection LineAt(TextPosition at) const;
    void OfferPrimarySelection();
    void AutoScroll();
    // Tell assistive tools about the lines shown since the last call, the text removed (before
    // it goes), and a changed caret or selection; only while a tool listens.
    void AnnounceNewLines();
    void AnnounceCleared();
    void AnnounceSelection();

    LineStore m_store;
    // The layout measures characters on first use and makes estimated row counts exact when a
    // row is asked for: caches that change no answer, filled by const questions too (painting,
    // the caret's rectangle for an input method). The settle timer they start is part of them.
    mutable text::RowLayout m_layout;
    mutable QTimer m_settleTimer; // settles estimated rows while the view is idle
    // The place scrolled to and the rows given to the scroll range (questions settle rows, as
    // the layout's do); the bars are set from it, not it from them, while m_syncingBars.
    mutable text::Viewport m_viewport;
    bool m_syncingBars = false;
    // When the lines of a walk show, with the timer of the lines held back.
    text::RefreshPace m_pace;
    QBasicTimer m_refreshTimer;
    Selection m_selection;
    bool m_wrap = true;
    int m_rowHeight = 1;
    int m_ascent = 0;
    double m_goalX = -1; // the caret's x kept through up and down moves
    bool m_selecting = false;
    // What a drag extends the selection by: characters after a click, words after a double
    // click, lines after a triple click; the word or line first selected stays selected.
    enum class DragUnit { Character, Word, Line };
    DragUnit m_dragUnit = DragUnit::Character;
    Selection m_unitAnchor;
    // A press soon after a double click, near where it was, is a triple click; the press that
    // follows a double click is compared with it (by the events' time stamps).
    bool m_afterDoubleClick = false;
    std::uint64_t m_doubleClickTime = 0;
    QPointF m_doubleClickPoint;
    QPointF m_lastMouse;
    QBasicTimer m_autoScroll;
    LossyPasteQuestion m_askLossyPaste;
    std::function<void()> m_beep;
    PrimarySelectionSource m_primarySource;
    QString m_preedit; // the input method's composition
    std::optional<TextPosition> m_dropCaret; // where a drag over the view would drop
    // Changes made by the walk's lines and a clear are told to assistive tools in their own way.
    bool m_quietChange = false;
    // The lines [m_beforeFirst, m_beforeFirst + m_before.size()) before the edit being made.
    std::size_t m_beforeFirst = 0;
    std::vector<QString> m_before;
    std::function<void(QMenu &)> m_menuExtender;
    text::SearchPattern m_found;
    PrimarySelectionTarget m_primaryTarget;
    QPointer<SelectionOffer> m_primaryOffer; // the text offered last, while it is offered
    // What assistive tools were told: the character index (a cache filled on their questions),
    // the lines announced and the selection.
    mutable text::CharIndex m_characters;
    std::size_t m_announcedLines = 0;
    bool m_announcedEndsEmpty = true; // the last line told of was empty
    Selection m_announcedSelection;
};

} // namespace tresvane::app
