#pragma once

// The window on Windows with its output view edited in place: the text as shown, keys and
// characters through the message loop, and the clipboard.

#include "text/edit_layer.h"
#include "window_fixture.h"

#include <algorithm>
#include <string>

namespace tresvane::testing {

// One key or character: `key` pressed with `held` down, or `character` typed.
struct Stroke
{
    std::initializer_list<int> held;
    int key = 0;
    wchar_t character = 0;
};

class EditTest : public WindowTest
{
protected:
    winapp::OutputView &View() { return m_window->View(); }
    HWND ViewWindow() { return View().Handle(); }
    void Append(const std::string &utf8) { View().Store().Append(platform::ToAnsi(utf8)); }
    // Shows `lines` as a walk's lines in an empty view, with the caret at the start.
    void Show(std::initializer_list<const char *> lines)
    {
        View().Clear();
        for (const char *line : lines)
            Append(line);
        View().LinesAppended();
        View().SetSelection({});
        ::SetFocus(ViewWindow());
    }

    // The text as shown, its lines joined by "\n", in UTF-8: a text that ends with a line break
    // ends with "\n".
    std::string Shown()
    {
        const text::EditLayer &shown = View().Text();
        std::string text;
        for (std::size_t i = 0; i < shown.LineCount(); ++i) {
            if (i > 0)
                text += '\n';
            text += platform::FromAnsi(shown.Line(i));
        }
        return text;
    }

    // Posts a message to the focused control and handles it as the message loop does.
    void Post(UINT message, WPARAM wParam)
    {
        ::PostMessageW(::GetFocus(), message, wParam, 1);
        m_window->PumpMessages();
    }
    // Types the characters of `utf8` where the focus is.
    void Type(const std::string &utf8)
    {
        for (const wchar_t c : Wide(utf8))
            Post(WM_CHAR, c);
    }
    void PressWith(std::initializer_list<int> held, int key)
    {
        SetKeys(held);
        Press(key);
        SetKeys({});
    }

    static void SetClipboardText(const std::wstring &text)
    {
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t *>(::GlobalLock(memory)));
        ::GlobalUnlock(memory);
        ::SetClipboardData(CF_UNICODETEXT, memory);
        ::CloseClipboard();
    }
    static std::wstring ClipboardText()
    {
        std::wstring text;
        if (!::OpenClipboard(nullptr))
            return L"(closed)";
        if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            text = static_cast<const wchar_t *>(::GlobalLock(data));
            ::GlobalUnlock(data);
        }
        ::CloseClipboard();
        return text;
    }

    std::string SaveTo(const std::string &path)
    {
        m_saveAnswer = Wide(path);
        Click(Control::Button1);
        return ReadFile(path);
    }

    // Presses the keys and types the characters of `strokes` in turn.
    void Strike(std::initializer_list<Stroke> strokes)
    {
        for (const Stroke &stroke : strokes) {
            if (stroke.key != 0)
                PressWith(stroke.held, stroke.key);
            else
                Post(WM_CHAR, stroke.character);
        }
    }

    TempTree m_scratch;
};

} // namespace tresvane::testing
