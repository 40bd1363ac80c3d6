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

void SaveFront::ForEachShownLine(
        const std::function<void(platform::NarrowView line, bool last)> &take)
{
    m_view.Text().ForEachFileLine(take);
}

void SaveFront::TextSaved()
{
    m_view.Text().MarkSaved();
}

} // namespace tresvane::winapp
