// Save's side of the Win32 window: its dialogs, the chosen path and the text it holds.

#include "app_win/save_front.h"

#include "app_win/error_report.h"
#include "app_win/output_view.h"
#include "app_win/view_sink.h"
#include "platform/codepage.h"
#include "text/edit_layer.h"

#include <shlobj.h>

namespace tresvane::winapp {

SaveFront::SaveFront(HWND owner, OutputView &view, ViewSink &sink)
    : m_owner(owner)
    , m_view(view)
    , m_sink(sink)
{ }

std::string SaveFront::AskFileName(const std::string &offered)
{
    return platform::Utf8FromNative(
            CurrentDialogs().askSaveFileName(m_owner, platform::NativeFromUtf8(offered)));
}

std::string SaveFront::FullPath(const std::string &chosen)
{
    const std::wstring wide = platform::NativeFromUtf8(chosen);
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring path(size, L'\0');
    path.resize(::GetFullPathNameW(wide.c_str(), size, path.data(), nullptr));
    return path.empty() ? chosen : platform::Utf8FromNative(path);
}

bool SaveFront::Exists(const std::string &path)
{
    return ::GetFileAttributesW(platform::NativeFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SaveFront::ConfirmReplace(const std::string &path)
{
    return CurrentDialogs().confirm(m_owner,
                                    platform::NativeFromUtf8(session::ReplaceQuestion(path)));
}

bool SaveFront::ConfirmLossySave(const std::string &question)
{
    return CurrentDialogs().confirm(m_owner, platform::NativeFromUtf8(question));
}

std::string SaveFront::HomeFolder()
{
    wchar_t folder[MAX_PATH] {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return {};
    return platform::Utf8FromNative(folder);
}

void SaveFront::Flush()
{
    m_sink.Flush();
    m_view.CatchUp();
}

bool SaveFront::Edited()
{
    // The view's text is written as shown, edited or not, from its own lines (ForEachShownLine):
    // there is no separate editor's text.
    return false;
}

void SaveFront::ForEachEditedLine(const std::function<void(std::u16string_view, bool)> &)
{
    // Never asked while Edited() is false: the text holds only the code page's characters.
}

void SaveFront::ForEachListingLine(const std::function<void(platform::NarrowView line)> &take)
{
    // The lines that a line break ends (all but the last line of the text).
    const text::EditLayer &shown = m_view.Text();
    for (std::size_t i = 0; i + 1 < shown.LineCount(); ++i)
        take(shown.Line(i));
}

void SaveFront::ForEachShownLine(
        const std::function<void(platform::NarrowView line, bool last)> &take)
{
    const text::EditLayer &shown = m_view.Text();
    const std::size_t last = shown.LineCount() - 1;
    for (std::size_t i = 0; i < last; ++i)
        take(shown.Line(i), false);
    // The last line follows the last line break; it is empty unless the user typed into it.
    if (!shown.Line(last).Empty())
        take(shown.Line(last), true);
}

void SaveFront::EditsSaved()
{
    m_view.Text().MarkSaved();
}

void SaveFront::Writing(const std::function<void()> &write)
{
    write();
    // Written in full: the text as it is now is the one saved.
    m_view.Text().MarkSaved();
}

} // namespace tresvane::winapp
