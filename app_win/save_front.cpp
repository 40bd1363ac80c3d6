// Save's side of the Win32 window: its dialogs, the chosen path and the text it holds.

#include "app_win/save_front.h"

#include "app_win/error_report.h"
#include "app_win/output_view.h"
#include "app_win/rich_editor.h"
#include "app_win/view_sink.h"
#include "platform/codepage.h"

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
    m_editedTextRead = false;
}

bool SaveFront::Edited()
{
    return m_sink.Editor() != nullptr;
}

void SaveFront::ForEachEditedLine(
        const std::function<void(std::u16string_view line, bool last)> &take)
{
    if (!m_editedTextRead) {
        m_editedText = m_sink.Editor()->Text();
        m_editedTextRead = true;
    }
    // The editor ends each line with "\r".
    const std::u16string_view text = m_editedText;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(u'\r', at);
        if (end == std::u16string_view::npos) {
            take(text.substr(at), true);
            return;
        }
        take(text.substr(at, end - at), false);
        at = end + 1;
    }
}

void SaveFront::ForEachListingLine(const std::function<void(platform::NarrowView line)> &take)
{
    const text::LineStore &store = m_view.Store();
    for (std::size_t i = 0; i < store.LineCount(); ++i)
        take(store.Line(i));
}

void SaveFront::EditsSaved()
{
    m_sink.Editor()->SetModified(false);
}

void SaveFront::Writing(const std::function<void()> &write)
{
    // The text read for this Save goes once it is written, or its writing failed.
    struct Release
    {
        SaveFront &front;
        ~Release()
        {
            front.m_editedText = {};
            front.m_editedTextRead = false;
        }
    } release {*this};
    write();
}

} // namespace tresvane::winapp
