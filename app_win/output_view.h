#pragma once

#include "app_win/edit_menu.h"
#include "app_win/ime_input.h"
#include "app_win/owned_window.h"
#include "text/caret.h"
#include "text/edit_commands.h"
#include "text/line_store.h"
#include "text/row_layout.h"
#include "text/search.h"
#include "text/selection.h"
#include "text/viewport.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <windows.h>
// After windows.h, whose types it uses.
#include <oleidl.h>

namespace tresvane::winapp {

class DropRegistration;
class ViewAutomation;

// The output view: a window of its own class that shows the lines of its store, decoding and
// painting only the rows on screen, wrapped to its width (word wrap on) through the text model's
// row layout. It scrolls with both bars (each shown when needed), selects with the mouse and the
// keyboard (the model's caret moves), copies the selection as Unicode text, and follows the end
// of a growing listing while the end is in sight. It edits its text in place through the edit
// commands (text/edit_commands.h): the keys, the clipboard, the input method, OLE drops and the
// context menu, with undo and redo; a refused edit beeps and changes nothing. Its messages come
// through the owned windows' procedure, each under the error report's guard.
class OutputView final : public OwnedWindow
{
public:
    // The view's font: "宋体" of height -12 in the GB2312 character set, or a fixed-pitch font of
    // that height where the system lacks it; the height is scaled from 96 dots per inch to `dpi`.
    static HFONT CreateViewFont(UINT dpi = 96);
    // The space between the view's edges and its text.
    static constexpr int kMargin = 4;
    // While a walk runs the view shows new lines at most this often.
    static constexpr std::chrono::milliseconds kBusyRefreshInterval
            = text::RefreshPace::kBusyInterval;

    // Makes the view's window, a child of `parent` with the id `id`.
    OutputView(HWND parent, int id);
    ~OutputView() override;
    OutputView(const OutputView &) = delete;
    OutputView &operator=(const OutputView &) = delete;

    // Makes the font anew for `dpi` dots per inch and lays the text out again with it.
    void SetDpi(UINT dpi);
    HFONT Font() const noexcept { return m_font; }

    // The lines shown. Append to the store, then call LinesAppended.
    text::LineStore &Store() noexcept { return m_store; }
    const text::LineStore &Store() const noexcept { return m_store; }
    // The text as shown: the store's lines with the user's edits.
    text::EditLayer &Text() noexcept { return m_layout.Text(); }
    const text::EditLayer &Text() const noexcept { return m_layout.Text(); }
    // Shows the lines appended since the last call (while busy, at most once per refresh
    // interval; the rest when the view is no longer busy). A view scrolled to the end keeps the
    // last line in sight.
    void LinesAppended();
    // Removes every line and the selection.
    void Clear();
    // A walk runs: new lines are shown at most once per refresh interval.
    void SetBusy(bool busy);

    // Word wrap: on by default; off gives one row per line and the horizontal scroll bar.
    bool LineWrap() const noexcept { return m_wrap; }
    void SetLineWrap(bool wrap);

    const text::Selection &CurrentSelection() const noexcept { return m_selection; }
    void SetSelection(const text::Selection &selection);
    void SelectAll();
    // Puts the caret at the start of line `line`, brought into sight with rows of context.
    void ShowLine(std::size_t line);
    // Selects a match found, brought into sight with rows of context around it.
    void ShowMatch(const text::TextMatch &match);
    // Marks every match of `pattern` on screen (a pattern that finds nothing marks none).
    void SetFoundHighlight(text::SearchPattern pattern);
    const text::SearchPattern &FoundHighlight() const noexcept { return m_found; }
    // The selected text, lines joined by CR LF.
    std::wstring SelectedText() const;
    // Puts the selected text on the clipboard as CF_UNICODETEXT.
    void Copy() const;

    // The row at the top of the view and the number of rows it shows in full.
    std::uint64_t TopRow() const noexcept { return m_viewport.TopRow(); }
    std::uint64_t PageRows() const noexcept { return m_viewport.PageRows(); }
    std::uint64_t RowCount() const noexcept { return m_layout.Rows().RowCount(); }
    int RowHeight() const noexcept { return m_rowHeight; }
    // Scrolls so that row `row` is at the top (as far as the text goes).
    void ScrollToRow(std::uint64_t row);
    // The place in the text nearest to the client point (x, y).
    text::TextPosition PositionAt(int x, int y);
    // The line at the top of the view and the row of it there.
    std::pair<std::size_t, std::uint64_t> TopLineAndRow();
    // The pixels scrolled to the left (without wrap).
    int HorizontalOffset() const noexcept { return m_viewport.Left(); }

    // Shows the lines held back at once (before Save reads the text).
    void CatchUp() { ShowNewRows(); }

    // --- editing
    // The most Length() an edit may leave, asked before each edit.
    void SetCapacitySource(std::function<std::uint64_t()> capacity)
    {
        m_capacity = std::move(capacity);
    }
    // Asks whether text with `count` characters the code page lacks, the first `first`, may go
    // in with each of them as "?" (a paste, a drop); without it such text goes in so.
    using LossyQuestion = std::function<bool(std::size_t count, std::u16string_view first)>;
    void SetLossyQuestion(LossyQuestion ask) { m_askLossy = std::move(ask); }
    // Told after each change the user made (the text changed, the view shows it).
    void SetEditedHandler(std::function<void()> edited) { m_edited = std::move(edited); }
    // Told of each change of the text (edits, undo, the walk's lines, a clear), right after the
    // rows follow it.
    void SetTextChangeListener(text::RowLayout::ChangeListener listener)
    {
        m_textChanged = std::move(listener);
    }
    // The window's commands of the context menu (find, find next and previous, go to line).
    void SetWindowCommandHandler(std::function<void(EditCommand)> handler)
    {
        m_windowCommand = std::move(handler);
    }
    // Text typed (a key's character, an input method's result): refused with the beep when it
    // holds a character the code page lacks.
    void TypeText(std::u16string_view text);
    // Text pasted or dropped at `at` (none: at the caret or in place of the selection).
    void InsertText(std::u16string_view text, std::optional<text::TextPosition> at = {});
    void Cut();
    void Paste();
    void DeleteSelection();
    void Undo();
    void Redo();
    // What the context menu offers now, and a command of it carried out.
    EditMenuState MenuState() const;
    void RunCommand(EditCommand command);
    // The input method's calls on the window's input context, given anew (for a test).
    void UseImeCalls(ImeInput::ContextCalls calls);
    // The view's OLE drop target; null when OLE was not initialised on the thread.
    IDropTarget *OleDropTarget() const noexcept;
    // The rows of the text and the places of its characters in them.
    text::RowLayout &Layout() noexcept { return m_layout; }

    // The view for UI Automation clients, made when first asked for.
    ViewAutomation &Automation();

private:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The messages that edit the text, the input method's and the context menu; none for the
    // rest.
    std::optional<LRESULT> OnEditMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCharacter(wchar_t character);
    bool OnEditKey(WPARAM key);
    // Opens the context menu at the point `at` of WM_CONTEXTMENU (-1: at the caret) and carries
    // out the command chosen.
    void OpenMenu(LPARAM at);
    // Runs an edit command over the text and the selection and shows what it did.
    void
    Run(const std::function<text::EditResult(text::EditLayer &, const text::Selection &)> &command);
    void StartInput();
    ImeCaret Caret();

    double Measure(std::u16string_view character) const;
    void StartSettling();
    void ShowNewRows();
    void UpdateScrollBars();
    void SetScrollBar(int bar, int max, UINT page, int position);
    void ScrollHorizontally(int x);
    HDC BackBuffer(HDC dc, const RECT &client);
    void Paint(HDC dc, const RECT &area);
    void PaintRow(HDC dc, const text::ScreenRow &row);
    void OnKey(WPARAM key);
    void OnScroll(int bar, WPARAM request);
    void MoveCaret(text::CaretMove move, bool extend);
    void MoveCursorTo(text::TextPosition to, bool extend);
    // The selection was put elsewhere (by keys, the mouse or a caller): the rest follows.
    void SelectionMoved();
    void EnsureCursorVisible(std::uint64_t context = 0);
    void SettleSome();
    void UseFont(HFONT font);

    HFONT m_font = nullptr;
    HDC m_measureDc = nullptr; // a memory DC holding the font, for the width table
    // The off-screen copy the view is painted in, kept from paint to paint at the client's size.
    HDC m_buffer = nullptr;
    HBITMAP m_bufferBitmap = nullptr;
    HGDIOBJ m_bufferOldBitmap = nullptr;
    SIZE m_bufferSize {};
    text::LineStore m_store;
    text::RowLayout m_layout;
    int m_rowHeight = 12;
    text::Viewport m_viewport; // scrolled by whole rows
    bool m_wrap = true;
    // What each scroll bar was last given (SB_HORZ, SB_VERT), so that an unchanged bar is left
    // alone.
    struct ScrollBarState
    {
        int max = -1;
        UINT page = 0;
        int position = 0;
    };
    ScrollBarState m_scrollBars[2];
    text::RefreshPace m_pace;
    bool m_refreshPending = false; // the timer of the lines held back is set
    text::SearchPattern m_found;
    text::Selection m_selection;
    double m_goalX = -1;
    bool m_selecting = false;
    std::unique_ptr<ViewAutomation> m_automation;
    // Editing: the capacity, the question before lossy text, who is told of edits and changes.
    std::function<std::uint64_t()> m_capacity;
    LossyQuestion m_askLossy;
    std::function<void()> m_edited;
    text::RowLayout::ChangeListener m_textChanged;
    std::function<void(EditCommand)> m_windowCommand;
    // The store's length (bytes and a break a line) when the text last took its lines.
    std::uint64_t m_caughtStoreLength = 0;
    char16_t m_highSurrogate = 0; // the first half of a character typed in two WM_CHARs
    std::unique_ptr<ImeInput> m_ime;
    std::unique_ptr<DropRegistration> m_drop;
    std::optional<text::TextPosition> m_dropAt; // where a drag over the view would drop
};

} // namespace tresvane::winapp
