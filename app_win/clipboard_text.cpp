// The clipboard's Unicode text read and written, for the view's paste, cut and copy.

#include "app_win/clipboard_text.h"

#include <algorithm>

namespace tresvane::winapp {
namespace {

// The clipboard open while it lives.
class OpenClipboardScope
{
public:
    explicit OpenClipboardScope(HWND owner) noexcept
        : m_open(::OpenClipboard(owner) != FALSE)
    { }
    OpenClipboardScope(const OpenClipboardScope &) = delete;
    OpenClipboardScope &operator=(const OpenClipboardScope &) = delete;
    ~OpenClipboardScope()
    {
        if (m_open)
            ::CloseClipboard();
    }
    bool Open() const noexcept { return m_open; }

private:
    bool m_open;
};

} // namespace

std::optional<std::u16string> TextInGlobalMemory(HGLOBAL memory)
{
    const auto *units = static_cast<const char16_t *>(::GlobalLock(memory));
    if (!units)
        return std::nullopt;
    // The memory may be larger than the text, and a careless program may leave out the NUL.
    const std::size_t room = ::GlobalSize(memory) / sizeof(char16_t);
    std::u16string text(units, std::find(units, units + room, u'\0'));
    ::GlobalUnlock(memory);
    return text;
}

bool ClipboardHasText() noexcept
{
    return ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE
           || ::IsClipboardFormatAvailable(CF_TEXT) != FALSE;
}

std::optional<std::u16string> ReadClipboardText(HWND owner)
{
    const OpenClipboardScope clipboard(owner);
    if (!clipboard.Open())
        return std::nullopt;
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    if (!data)
        return std::nullopt;
    return TextInGlobalMemory(data);
}

bool WriteClipboardText(HWND owner, std::u16string_view text)
{
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return false;
    auto *units = static_cast<char16_t *>(::GlobalLock(memory));
    if (!units) {
        ::GlobalFree(memory);
        return false;
    }
    std::copy(text.begin(), text.end(), units);
    units[text.size()] = u'\0';
    ::GlobalUnlock(memory);
    bool written = false;
    {
        const OpenClipboardScope clipboard(owner);
        if (clipboard.Open() && ::EmptyClipboard() && ::SetClipboardData(CF_UNICODETEXT, memory))
            written = true; // the clipboard owns the memory now
    }
    if (!written)
        ::GlobalFree(memory);
    return written;
}

} // namespace tresvane::winapp
