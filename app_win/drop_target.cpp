// The OLE drop target of a window that edits its text: text and files' paths taken with a copy,
// the place under the pointer told while dragging, the text handed over at the drop.

#include "app_win/drop_target.h"

#include "app_win/clipboard_text.h"
#include "app_win/error_report.h"

#include <algorithm>
#include <shellapi.h>
#include <utility>

namespace tresvane::winapp {
namespace {

FORMATETC Format(CLIPFORMAT format)
{
    return FORMATETC {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

bool Holds(IDataObject *data, CLIPFORMAT format)
{
    FORMATETC wanted = Format(format);
    return data && data->QueryGetData(&wanted) == S_OK;
}

// The data object's medium of `format` in global memory, released when it goes.
class Medium
{
public:
    Medium(IDataObject *data, CLIPFORMAT format)
    {
        FORMATETC wanted = Format(format);
        m_got = data->GetData(&wanted, &m_medium) == S_OK;
        if (m_got && (m_medium.tymed != TYMED_HGLOBAL || !m_medium.hGlobal)) {
            ::ReleaseStgMedium(&m_medium);
            m_got = false;
        }
    }
    Medium(const Medium &) = delete;
    Medium &operator=(const Medium &) = delete;
    ~Medium()
    {
        if (m_got)
            ::ReleaseStgMedium(&m_medium);
    }
    HGLOBAL Memory() const noexcept { return m_got ? m_medium.hGlobal : nullptr; }

private:
    STGMEDIUM m_medium {};
    bool m_got = false;
};

std::optional<std::u16string> UnicodeText(IDataObject *data)
{
    const Medium medium(data, CF_UNICODETEXT);
    HGLOBAL memory = medium.Memory();
    if (!memory)
        return std::nullopt;
    return TextInGlobalMemory(memory);
}

std::optional<std::u16string> FilePaths(IDataObject *data)
{
    const Medium medium(data, CF_HDROP);
    const auto drop = static_cast<HDROP>(medium.Memory());
    if (!drop)
        return std::nullopt;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::u16string paths;
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(static_cast<std::size_t>(::DragQueryFileW(drop, i, nullptr, 0)) + 1,
                          L'\0');
        path.resize(::DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        if (i > 0)
            paths += u"\r\n";
        paths.append(path.begin(), path.end());
    }
    if (count == 0)
        return std::nullopt;
    return paths;
}

bool BringsText(IDataObject *data)
{
    return Holds(data, CF_UNICODETEXT) || Holds(data, CF_HDROP);
}

DWORD EffectFor(bool accepts, DWORD allowed)
{
    return accepts && (allowed & DROPEFFECT_COPY) != 0 ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

// Runs a handler under the error report's guard; false when it threw.
template<typename Handler> bool RunGuarded(Handler &&handler) noexcept
{
    bool done = false;
    Guarded([&] {
        handler();
        done = true;
    });
    return done;
}

} // namespace

std::optional<std::u16string> DroppedText(IDataObject *data)
{
    if (!data)
        return std::nullopt;
    if (std::optional<std::u16string> text = UnicodeText(data))
        return text;
    return FilePaths(data);
}

DropTarget *DropTarget::Create(HWND window, DropHandlers handlers)
{
    return new DropTarget(window, std::move(handlers));
}

DropTarget::DropTarget(HWND window, DropHandlers handlers)
    : m_window(window)
    , m_handlers(std::move(handlers))
{ }

void *DropTarget::FindInterface(REFIID id) noexcept
{
    return id == IID_IDropTarget ? static_cast<IDropTarget *>(this) : nullptr;
}

void DropTarget::Detach() noexcept
{
    m_handlers = {};
    m_accepts = false;
}

POINT DropTarget::ClientPoint(POINTL screen) const noexcept
{
    POINT at {screen.x, screen.y};
    ::ScreenToClient(m_window, &at);
    return at;
}

HRESULT DropTarget::DragEnter(IDataObject *data, DWORD /*keys*/, POINTL at, DWORD *effect)
{
    if (!effect)
        return E_INVALIDARG;
    m_accepts = m_handlers.drop && BringsText(data);
    *effect = EffectFor(m_accepts, *effect);
    if (*effect == DROPEFFECT_NONE || !m_handlers.over)
        return S_OK;
    const POINT place = ClientPoint(at);
    return RunGuarded([&] { m_handlers.over(place); }) ? S_OK : E_UNEXPECTED;
}

HRESULT DropTarget::DragOver(DWORD /*keys*/, POINTL at, DWORD *effect)
{
    if (!effect)
        return E_INVALIDARG;
    *effect = EffectFor(m_accepts, *effect);
    if (*effect == DROPEFFECT_NONE || !m_handlers.over)
        return S_OK;
    const POINT place = ClientPoint(at);
    return RunGuarded([&] { m_handlers.over(place); }) ? S_OK : E_UNEXPECTED;
}

HRESULT DropTarget::DragLeave()
{
    const bool accepted = std::exchange(m_accepts, false);
    if (!accepted || !m_handlers.leave)
        return S_OK;
    return RunGuarded([&] { m_handlers.leave(); }) ? S_OK : E_UNEXPECTED;
}

HRESULT DropTarget::Drop(IDataObject *data, DWORD /*keys*/, POINTL at, DWORD *effect)
{
    if (!effect)
        return E_INVALIDARG;
    const bool accepted = std::exchange(m_accepts, false);
    const DWORD allowed = *effect;
    *effect = DROPEFFECT_NONE;
    if (accepted && m_handlers.leave && !RunGuarded([&] { m_handlers.leave(); }))
        return E_UNEXPECTED;
    if (!m_handlers.drop || EffectFor(true, allowed) == DROPEFFECT_NONE)
        return S_OK;
    std::optional<std::u16string> text;
    if (!RunGuarded([&] { text = DroppedText(data); }))
        return E_UNEXPECTED;
    if (!text)
        return S_OK;
    const POINT place = ClientPoint(at);
    if (!RunGuarded([&] { m_handlers.drop(std::move(*text), place); }))
        return E_UNEXPECTED;
    *effect = DROPEFFECT_COPY;
    return S_OK;
}

DropRegistration::DropRegistration(HWND window, DropHandlers handlers)
    : m_window(window)
    , m_target(DropTarget::Create(window, std::move(handlers)))
{
    const HRESULT result = ::RegisterDragDrop(window, m_target);
    if (FAILED(result)) {
        m_target->Release();
        ThrowIfFailed(result);
    }
    m_registered = true;
}

DropRegistration::~DropRegistration()
{
    Revoke();
    m_target->Release();
}

void DropRegistration::Revoke() noexcept
{
    m_target->Detach();
    if (std::exchange(m_registered, false))
        ::RevokeDragDrop(m_window);
}

} // namespace tresvane::winapp
