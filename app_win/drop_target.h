#pragma once

// What may be dropped on a window that edits its text: text, and files (their paths), through
// OLE drag and drop.

#include "app_win/com_support.h"

#include <functional>
#include <oleidl.h>
#include <optional>
#include <string>
#include <windows.h>

namespace tresvane::winapp {

// The text a data object brings: its CF_UNICODETEXT as it is (up to its first NUL), or else the
// paths of its CF_HDROP, one a line, joined by CR LF (none after the last); none when it holds
// neither (or only an empty list of files).
std::optional<std::u16string> DroppedText(IDataObject *data);

// What the window does with a drag over it. `over` and `drop` take the place under the pointer
// in the window's client coordinates.
struct DropHandlers
{
    // Text is dragged over the window at `at`: the window shows where it would go.
    std::function<void(POINT at)> over;
    // The drag left the window, or ended in a drop: the window stops showing the place.
    std::function<void()> leave;
    // The text dropped at `at`, to be inserted there.
    std::function<void(std::u16string text, POINT at)> drop;
};

// The OLE drop target of a window: it takes a drag that brings text or files (see DroppedText)
// with DROPEFFECT_COPY, where the source allows copying, and refuses any other
// (DROPEFFECT_NONE). Each handler runs under the error report's guard: what it throws is
// reported, and the call answers E_UNEXPECTED.
class DropTarget final : public ComObject<IDropTarget>
{
public:
    // A new target, with one reference for the caller.
    static DropTarget *Create(HWND window, DropHandlers handlers);

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject *data, DWORD keys, POINTL at,
                                        DWORD *effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD *effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject *data, DWORD keys, POINTL at,
                                   DWORD *effect) override;

    // The handlers are no longer called (the window goes).
    void Detach() noexcept;

private:
    DropTarget(HWND window, DropHandlers handlers);
    ~DropTarget() override = default;
    void *FindInterface(REFIID id) noexcept override;

    POINT ClientPoint(POINTL screen) const noexcept;

    HWND m_window;
    DropHandlers m_handlers;
    bool m_accepts = false; // the drag over the window brings text
};

// A window's drop target, registered with RegisterDragDrop while this lives. OLE must be
// initialised on the window's thread first (OleInitialize; the program's entry point does it for
// its one UI thread), or the registration fails.
class DropRegistration
{
public:
    // Registers a new target for `window`; std::runtime_error with the OLE error when the
    // system refuses it (OLE not initialised on the thread, a target already registered).
    DropRegistration(HWND window, DropHandlers handlers);
    ~DropRegistration();
    DropRegistration(const DropRegistration &) = delete;
    DropRegistration &operator=(const DropRegistration &) = delete;

    // Takes the registration back (RevokeDragDrop) and stops the handlers; the window calls it
    // before it is destroyed (WM_DESTROY), after which the system could not release the target.
    // Once is enough; the destructor does it when it was not done.
    void Revoke() noexcept;

    DropTarget &Target() const noexcept { return *m_target; }

private:
    HWND m_window;
    DropTarget *m_target;
    bool m_registered = false;
};

} // namespace tresvane::winapp
