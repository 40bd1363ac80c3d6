// The rich edit control in the output view's place on Windows: made at the first change with the
// view's text streamed in and its caret, selection, top line and font carried over; its paste.

#include "app_win/rich_editor.h"

#include "app_win/output_view.h"
#include "app_win/owned_window.h"
#include "platform/codepage.h"
#include "text/narrow_text.h"

#include <algorithm>
#include <commctrl.h>
#include <cstring>
#include <richedit.h>
#include <shellapi.h>
#include <stdexcept>
#include <vector>

namespace tresvane::winapp {
namespace {

// Carries an edit from a read-only view into a rich edit control. IsChange tells whether an input
// message would alter the view's text, the RichEditor constructor fills a hidden control from the
// view's store and swaps the two windows, and Replay applies the message to the new control.
// IsChange reads the view's store and selection, so it has to be asked before the constructor
// empties the store. StreamSource decodes the text and, in the same pass, turns the view's line
// and byte positions into the editor's. Those count UTF-16 units with one "\r" for a line break,
// as Length, Text and LineStart do.
constexpr UINT kUtf16CodePage = 1200;

bool KeyDown(int key)
{
    // The high bit of the 16-bit state means "down", which makes the value negative. The state is
    // that of the message being handled, not of the keyboard at this instant.
    return ::GetKeyState(key) < 0;
}

bool ClipboardHasText()
{
    // CF_TEXT alone is enough: the system converts it when PasteText asks for CF_UNICODETEXT.
    return ::IsClipboardFormatAvailable(CF_UNICODETEXT) || ::IsClipboardFormatAvailable(CF_TEXT);
}

// Puts the clipboard's text in place of the selection, as one step to undo. The control's own
// paste is not used: some versions replace the whole text of a plain-text control with it.
void PasteText(HWND editor)
{
    // Opening fails while another window holds the clipboard; the paste then does nothing.
    if (!::OpenClipboard(editor))
        return;
    std::wstring text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *units = static_cast<const wchar_t *>(::GlobalLock(data))) {
            // The memory stays the clipboard's, so the text is copied while it is locked. The copy
            // ends at the first null.
            text = units;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    // Replacing with an empty string would delete the selection, so a clipboard without text
    // leaves it alone.
    if (!text.empty())
        ::SendMessageW(editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

// The editor's messages before the control takes them: its paste, by key or by message.
LRESULT EditorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR /*data*/)
{
    bool paste = message == WM_PASTE;
    if (message == WM_KEYDOWN) {
        const bool control = KeyDown(VK_CONTROL);
        const bool shift = KeyDown(VK_SHIFT);
        const bool alt = KeyDown(VK_MENU);
        // Alt is excluded because AltGr reports itself as Ctrl+Alt: on some layouts AltGr+V types
        // a character.
        paste = (wParam == 'V' && control && !alt)
                || (wParam == VK_INSERT && shift && !control && !alt);
    }
    if (paste) {
        // PasteText replaces the selection itself instead of leaving the paste to the control, so
        // the read-only option has to be checked here. The message is swallowed either way.
        if (::SendMessageW(window, EM_GETOPTIONS, 0, 0) & ECO_READONLY)
            return 0;
        PasteText(window);
        return 0;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

// The rich edit library, loaded once for the process.
void LoadRichEdit()
{
    // The result of the first call is kept, a failure too: once the load has failed, each later
    // call throws without trying again. The library is not freed, as it holds the window class of
    // the editors.
    static const HMODULE kLibrary = ::LoadLibraryW(L"msftedit.dll");
    if (!kLibrary)
        throw std::runtime_error("The text editor (msftedit.dll) cannot be loaded");
}

} // namespace

// What EM_STREAMIN reads: the store's lines decoded, each followed by a line break, and the
// characters before the lines of the selection's ends, taken on the way.
struct StreamSource
{
    StreamSource(const text::LineStore &lines, const text::Selection &selected, std::size_t top)
        : store(lines)
        , selection(selected)
        , topLine(top)
    { }

    // A reference, not a copy: the view's store must keep its lines until the stream has ended.
    const text::LineStore &store;
    text::Selection selection;
    std::size_t topLine = 0;
    std::size_t line = 0; // the next line to decode
    std::u16string pending; // decoded, not yet given
    std::size_t given = 0; // of pending
    // Counts UTF-16 units, line breaks included. With the lines "ab" and "c" it is 0 before the
    // first, 3 before the second and 5 at the end.
    std::int64_t characters = 0; // before the next line
    std::int64_t anchor = 0;
    std::int64_t cursor = 0;
    std::int64_t topStart = 0;

    // Decodes lines until there is something to give; false at the end of the text.
    bool Fill()
    {
        // Each decoded line gives at least its line break, so even an empty line ends the loop
        // with something to give.
        while (given == pending.size()) {
            if (line == store.LineCount())
                return false;
            const std::string_view bytes = store.Line(line).Bytes();
            // Sized for one UTF-16 unit a byte, the most the decoding may write, and the line
            // break; cut to the real length afterwards.
            pending.resize(bytes.size() + 1);
            const std::size_t n
                    = platform::AnsiToUtf16(platform::NarrowView(bytes), pending.data());
            pending[n] = u'\r';
            pending.resize(n + 1);
            given = 0;
            if (line == topLine)
                topStart = characters;
            // The three positions are taken before `characters` moves past this line. The
            // selection's offsets count bytes of the narrow line, so they are converted before
            // they are added. In an empty store no line matches and the positions stay 0.
            if (line == selection.anchor.line)
                anchor = characters
                         + static_cast<std::int64_t>(
                                 text::Utf16Offset(bytes, selection.anchor.offset));
            if (line == selection.cursor.line)
                cursor = characters
                         + static_cast<std::int64_t>(
                                 text::Utf16Offset(bytes, selection.cursor.offset));
            characters += static_cast<std::int64_t>(pending.size());
            ++line;
        }
        return true;
    }

    // The control calls this again and again with a buffer of its own size; `line`, `pending` and
    // `given` keep the place between calls. With room for 2048 units, a line of 3000 gives 2048
    // units first, then the other 952 and its line break.
    static DWORD CALLBACK Read(DWORD_PTR cookie, LPBYTE buffer, LONG room, LONG *read)
    {
        auto *source = reinterpret_cast<StreamSource *>(cookie);
        LONG done = 0;
        // The room is in bytes; rounding down keeps a unit from being split between two calls.
        const LONG units = room / static_cast<LONG>(sizeof(char16_t));
        try {
            while (done < units && source->Fill()) {
                const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(units - done),
                                                            source->pending.size() - source->given);
                std::memcpy(buffer + static_cast<std::size_t>(done) * sizeof(char16_t),
                            source->pending.data() + source->given, n * sizeof(char16_t));
                source->given += n;
                done += static_cast<LONG>(n);
            }
        } catch (...) {
            return 1; // ends the stream with an error
        }
        *read = done * static_cast<LONG>(sizeof(char16_t));
        // 0 means no error. The end of the text is told by a count of 0 bytes, which results once
        // Fill has nothing more.
        return 0;
    }
};

bool IsChange(const OutputView &view, UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    const text::Selection &selection = view.CurrentSelection();
    const bool selected = !selection.Empty();
    switch (message) {
    case WM_CHAR: {
        // Backspace comes as 8 and Ctrl+Backspace as 0x7F. Neither counts as a change here, since
        // their WM_KEYDOWN is judged below.
        const auto c = static_cast<wchar_t>(wParam);
        // Control characters are shortcuts (Ctrl+C is 3), but for Enter and Tab.
        return c == L'\r' || c == L'\t' || (c >= 0x20 && c != 0x7F);
    }
    case WM_KEYDOWN: {
        const bool control = KeyDown(VK_CONTROL);
        const bool shift = KeyDown(VK_SHIFT);
        const bool alt = KeyDown(VK_MENU);
        const text::LineStore &store = view.Store();
        switch (wParam) {
        case VK_RETURN:
            return !control;
        case VK_BACK:
            // Without a selection, Backspace has nothing to remove only at the very start of the
            // text.
            return selected || selection.cursor != text::TextPosition {};
        case VK_DELETE: {
            if (shift)
                return selected; // cut
            const std::size_t lines = store.LineCount();
            // The end is after the last byte of the last line; an empty store has its end at the
            // start, which also keeps `lines - 1` from wrapping around.
            const text::TextPosition end
                    = lines == 0 ? text::TextPosition {}
                                 : text::TextPosition {lines - 1, store.Line(lines - 1).Size()};
            return selected || selection.cursor < end;
        }
        case VK_INSERT:
            // Ctrl+Insert copies, so it changes nothing.
            return shift && !control && ClipboardHasText();
        case 'X':
            return control && !alt && selected;
        case 'V':
            return control && !alt && ClipboardHasText();
        default:
            return false;
        }
    }
    // A composition counts from its start, before it has produced a character, so that all of it
    // can take place in the editor.
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_CHAR:
    case WM_DROPFILES:
        return true;
    default:
        return false;
    }
}

RichEditor::RichEditor(OutputView &view)
    : m_view(view)
{
    // The steps that throw here, loading, creating and streaming, come before the view is hidden
    // or cleared, which is how a failure leaves it untouched.
    LoadRichEdit();
    const HWND viewWindow = view.Handle();
    const HWND parent = ::GetParent(viewWindow);
    RECT place {};
    ::GetWindowRect(viewWindow, &place);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&place), 2);
    const int id = ::GetDlgCtrlID(viewWindow);
    // WS_VISIBLE is left out: the editor stays hidden until the text is in.
    const DWORD style = WS_CHILD | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE
                        | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL | ES_WANTRETURN;
    m_window = ::CreateWindowExW(WS_EX_CLIENTEDGE, MSFTEDIT_CLASS, L"", style, place.left,
                                 place.top, place.right - place.left, place.bottom - place.top,
                                 parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 ::GetModuleHandleW(nullptr), nullptr);
    if (!m_window)
        throw std::runtime_error("The text editor cannot be created");
    ::SetWindowSubclass(m_window, GuardedSubclass<EditorMessage>, 0, 0);
    ::SendMessageW(m_window, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE,
                   0);
    ::SendMessageW(m_window, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(0x7FFFFFFE));
    ::SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(view.Font()), FALSE);
    // Set before the scrolling below, because the row a character falls on depends on the
    // wrapping.
    SetLineWrap(view.LineWrap());
    // Right after the view in the tab order.
    ::SetWindowPos(m_window, viewWindow, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // Read while the view still has its text. `topRow` is the row within a wrapped line: if
    // `topLine` starts at the editor's row 120 and `topRow` is 2, row 122 belongs at the top.
    // EM_LINESCROLL moves by a difference, so from a first visible row of 117 it is given 5.
    const auto [topLine, topRow] = view.TopLineAndRow();
    const int left = view.HorizontalOffset();
    StreamSource source(view.Store(), view.CurrentSelection(), topLine);
    try {
        StreamIn(source);
    } catch (...) {
        ::DestroyWindow(m_window);
        // The destructor does not run for an object whose constructor throws, so the window is
        // destroyed by hand first.
        throw;
    }
    ::SendMessageW(m_window, EM_EMPTYUNDOBUFFER, 0, 0);
    // The text moved in is the starting point, neither undoable nor a change of the user's.
    SetModified(false);

    // The focus goes straight to the editor, and the view leaves the tab order.
    const bool focused = ::GetFocus() == viewWindow;
    ::ShowWindow(m_window, SW_SHOW);
    if (focused)
        ::SetFocus(m_window);
    ::ShowWindow(viewWindow, SW_HIDE);
    ::SetWindowLongPtrW(viewWindow, GWLP_ID, 0);
    // Only now may the store be emptied, as `source` read from it. The positions used below are
    // plain numbers in `source` and outlast it.
    view.Clear();
    view.ForwardInputTo(m_window);

    ::SendMessageW(m_window, EM_SETSEL, static_cast<WPARAM>(source.anchor),
                   static_cast<LPARAM>(source.cursor));
    // The line at the top of the view is at the top of the editor.
    const auto row = static_cast<std::int64_t>(::SendMessageW(m_window, EM_EXLINEFROMCHAR, 0,
                                                              static_cast<LPARAM>(source.topStart)))
                     + static_cast<std::int64_t>(topRow);
    ::SendMessageW(m_window, EM_LINESCROLL, 0, static_cast<LPARAM>(row - FirstVisibleRow()));
    if (left > 0) {
        // The current position is read first so that only x changes and the row just scrolled to
        // is kept.
        POINT scroll {};
        ::SendMessageW(m_window, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
        scroll.x = left;
        ::SendMessageW(m_window, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
    }
}

RichEditor::~RichEditor()
{
    const HWND viewWindow = m_view.Handle();
    // Stopped before the editor's window is destroyed, or the view would go on forwarding to a
    // dead handle.
    m_view.ForwardInputTo(nullptr);
    // With no view window left there is nothing to put back. Otherwise the id and the focus are
    // taken from the editor while it still exists.
    if (viewWindow) {
        ::SetWindowLongPtrW(viewWindow, GWLP_ID, ::GetDlgCtrlID(m_window));
        const bool focused = ::GetFocus() == m_window;
        ::ShowWindow(viewWindow, SW_SHOW);
        if (focused)
            ::SetFocus(viewWindow);
    }
    ::DestroyWindow(m_window);
}

void RichEditor::StreamIn(StreamSource &source)
{
    EDITSTREAM stream {};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = &StreamSource::Read;
    ::SendMessageW(m_window, EM_STREAMIN, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&stream));
    // `dwError` holds what Read returned on failure. The line count also catches a control that
    // stopped asking early without an error, which would otherwise lose the end of the text
    // unnoticed.
    if (stream.dwError != 0 || source.line != source.store.LineCount())
        throw std::runtime_error("The text editor cannot take the text");
}

void RichEditor::Replay(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cut by its own message, which every version of the control takes (not all of them know
    // Shift+Delete).
    if (message == WM_KEYDOWN) {
        // Ctrl is not tested for X: the message must be one that IsChange accepted, and there X
        // passes only with Ctrl.
        if (wParam == 'X' || (wParam == VK_DELETE && KeyDown(VK_SHIFT))) {
            ::SendMessageW(m_window, WM_CUT, 0, 0);
            return;
        }
    }
    if (message == WM_IME_CHAR) {
        // What the system would post for it, applied at once.
        ::SendMessageW(m_window, WM_CHAR, wParam, lParam);
        return;
    }
    // Ctrl+V and Shift+Insert go this way too: sent to the editor, they meet EditorMessage, which
    // pastes.
    if (message != WM_DROPFILES) {
        ::SendMessageW(m_window, message, wParam, lParam);
        return;
    }
    // Dropped files: their paths, one a line, at the caret.
    const auto drop = reinterpret_cast<HDROP>(wParam);
    // The index 0xFFFFFFFF asks for the number of files. DragFinish frees the drop at the end, so
    // its handle must not be used after this call.
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::wstring paths;
    for (UINT i = 0; i < count; ++i) {
        // The first call gives the length without the null, the second fills the buffer and
        // returns the same. A path of 10 characters gets 11 units and is cut back to 10.
        std::wstring path(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(::DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        // A break goes between paths only, so a single file adds none.
        if (i > 0)
            paths += L"\r";
        paths += path;
    }
    ::DragFinish(drop);
    ::SendMessageW(m_window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(paths.c_str()));
}

std::uint64_t RichEditor::Length() const
{
    // GTL_PRECISE asks for the exact count instead of an estimate; Text sizes its buffer by it.
    GETTEXTLENGTHEX length {GTL_NUMCHARS | GTL_PRECISE, kUtf16CodePage};
    const LRESULT n
            = ::SendMessageW(m_window, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
    return n > 0 ? static_cast<std::uint64_t>(n) : 0;
}

std::u16string RichEditor::Text() const
{
    const std::uint64_t length = Length();
    // One unit more for the null the control writes. For 5 characters the buffer has 6 units, `cb`
    // is 12 bytes and the answer is 5, which the last resize keeps.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    GETTEXTEX get {};
    get.cb = static_cast<DWORD>(text.size() * sizeof(char16_t));
    get.flags = GT_DEFAULT;
    get.codepage = kUtf16CodePage;
    const LRESULT n = ::SendMessageW(m_window, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(0, n)));
    return text;
}

void RichEditor::AppendLines(platform::NarrowView lines)
{
    if (lines.Size() == 0)
        return;
    // Room for one unit a byte and for a line break put in front.
    std::u16string text(lines.Size() + 1, u'\0');
    const std::int64_t length = static_cast<std::int64_t>(Length());
    std::size_t lead = 0;
    if (length > 0) {
        // A line the user typed at the end keeps its own line.
        wchar_t last[2] = {};
        // Reads only the last character: with a length of 5 the range is 4 to 5. The second
        // element takes the null.
        TEXTRANGEW range {{static_cast<LONG>(length - 1), static_cast<LONG>(length)}, last};
        ::SendMessageW(m_window, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
        if (last[0] != L'\r') {
            text[0] = u'\r';
            lead = 1;
        }
    }
    const std::size_t n = platform::AnsiToUtf16(lines, text.data() + lead);
    text.resize(lead + n);
    std::replace(text.begin(), text.end(), u'\n', u'\r');

    SCROLLINFO bar {};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    ::GetScrollInfo(m_window, SB_VERT, &bar);
    // At the bottom, position plus page is one more than the maximum: with a maximum of 1000 and a
    // page of 200, position 801 follows the end and 700 does not. No scroll range counts as the
    // end in sight.
    const bool followEnd
            = bar.nMax <= 0 || bar.nPos + static_cast<int>(std::max(1U, bar.nPage)) > bar.nMax;
    POINT scroll {};
    ::SendMessageW(m_window, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
    CHARRANGE selection {};
    ::SendMessageW(m_window, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    // The insertion moves the selection and sets the modified flag, so both are saved before it.
    // The saved positions stay valid because text is added only behind them.
    const bool modified = Modified();

    ::SendMessageW(m_window, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(m_window, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
    // The walk's lines are the listing, not an edit of it: they are not undone.
    ::SendMessageW(m_window, EM_REPLACESEL, FALSE,
                   reinterpret_cast<LPARAM>(reinterpret_cast<const wchar_t *>(text.c_str())));
    ::SendMessageW(m_window, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    SetModified(modified);
    // Scrolling comes after the selection is restored and while drawing is still off, so the jump
    // to the end and back is not seen.
    if (followEnd)
        ::SendMessageW(m_window, WM_VSCROLL, SB_BOTTOM, 0);
    else
        ::SendMessageW(m_window, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
    ::SendMessageW(m_window, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(m_window, nullptr, TRUE);
}

bool RichEditor::Modified() const
{
    return ::SendMessageW(m_window, EM_GETMODIFY, 0, 0) != 0;
}

void RichEditor::SetModified(bool modified)
{
    ::SendMessageW(m_window, EM_SETMODIFY, modified ? TRUE : FALSE, 0);
}

void RichEditor::SetLineWrap(bool wrap)
{
    // A target width of 0 wraps at the window's width; 1 (a twip) turns wrapping off.
    ::SendMessageW(m_window, EM_SETTARGETDEVICE, 0, wrap ? 0 : 1);
}

std::pair<std::int64_t, std::int64_t> RichEditor::GetSelection() const
{
    CHARRANGE range {};
    ::SendMessageW(m_window, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return {range.cpMin, range.cpMax};
}

void RichEditor::Select(std::int64_t anchor, std::int64_t cursor)
{
    ::SendMessageW(m_window, EM_SETSEL, static_cast<WPARAM>(anchor), static_cast<LPARAM>(cursor));
    ::SendMessageW(m_window, EM_SCROLLCARET, 0, 0);
}

std::size_t RichEditor::LineCount() const
{
    // Counted in the text, because the control's own line count includes wrapped rows. "a\rb\r"
    // has 3 lines, the last one empty; an empty text has 1. Each call copies the whole text.
    const std::u16string text = Text();
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\r')) + 1;
}

std::int64_t RichEditor::LineStart(std::size_t line) const
{
    if (line == 0)
        return 0;
    const std::u16string text = Text();
    std::size_t at = 0;
    for (std::size_t i = 0; i < line; ++i) {
        const std::size_t next = text.find(u'\r', at);
        if (next == std::u16string::npos)
            return static_cast<std::int64_t>(text.size());
        at = next + 1;
    }
    return static_cast<std::int64_t>(at);
}

std::int64_t RichEditor::FirstVisibleRow() const
{
    // Counts from 0 in the same rows as EM_EXLINEFROMCHAR, so the constructor can subtract one
    // from the other.
    return static_cast<std::int64_t>(::SendMessageW(m_window, EM_GETFIRSTVISIBLELINE, 0, 0));
}

} // namespace tresvane::winapp
