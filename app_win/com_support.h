#pragma once

// Small helpers for the COM objects the window uses and the ones it implements.

#include <objbase.h>
#include <windows.h>

namespace tresvane::winapp {

// Releases a COM interface when it goes out of scope.
template<typename Interface> class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(const ComPtr &) = delete;
    ComPtr &operator=(const ComPtr &) = delete;
    ~ComPtr() { Reset(); }
    void Reset() noexcept
    {
        if (m_pointer)
            m_pointer->Release();
        m_pointer = nullptr;
    }
    // Where a call that hands out the interface puts it; releases what was held first.
    Interface **Receive() noexcept
    {
        Reset();
        return &m_pointer;
    }
    void **ReceiveVoid() noexcept { return reinterpret_cast<void **>(Receive()); }
    Interface *operator->() const noexcept { return m_pointer; }
    Interface *Get() const noexcept { return m_pointer; }
    explicit operator bool() const noexcept { return m_pointer != nullptr; }

private:
    Interface *m_pointer = nullptr;
};

// COM for the calling thread while it lives, in a single-threaded apartment.
class ComScope
{
public:
    explicit ComScope(DWORD flags = COINIT_APARTMENTTHREADED)
        : m_initialized(SUCCEEDED(::CoInitializeEx(nullptr, flags)))
    { }
    ComScope(const ComScope &) = delete;
    ComScope &operator=(const ComScope &) = delete;
    ~ComScope()
    {
        if (m_initialized)
            ::CoUninitialize();
    }

private:
    bool m_initialized;
};

// The reference count of an object the window implements: one reference when made, the object
// deleted when the last one goes. An object whose destructor is private makes this its friend.
class ReferenceCount
{
public:
    ULONG Add() noexcept { return static_cast<ULONG>(::InterlockedIncrement(&m_count)); }
    template<typename Object> ULONG Release(Object *object) noexcept
    {
        const LONG left = ::InterlockedDecrement(&m_count);
        if (left == 0)
            delete object;
        return static_cast<ULONG>(left);
    }

private:
    LONG m_count = 1;
};

} // namespace tresvane::winapp
