#pragma once

// Small helpers for the COM objects the window uses and the ones it implements.

#include <new>
#include <objbase.h>
#include <oleauto.h>
#include <string>
#include <string_view>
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

// COM's interfaces have no virtual destructor: an object the program implements ends in its last
// Release, which deletes it through this helper's virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The IUnknown of a COM object the program implements with the interfaces `First, Others...`:
// the reference count (one reference when made, the object deleted with the last Release) and
// QueryInterface, which answers IUnknown with `First` and every other interface with what the
// object's FindInterface gives.
template<typename First, typename... Others> class ComObject : public First, public Others...
{
public:
    ComObject(const ComObject &) = delete;
    ComObject &operator=(const ComObject &) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) final
    {
        if (!object)
            return E_POINTER;
        *object = id == IID_IUnknown ? static_cast<IUnknown *>(static_cast<First *>(this))
                                     : FindInterface(id);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() final
    {
        return static_cast<ULONG>(::InterlockedIncrement(&m_references));
    }
    ULONG STDMETHODCALLTYPE Release() final
    {
        const LONG left = ::InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

    // The interface `id` names, as a pointer to that interface of this object
    // (`static_cast<Interface *>(this)`), or nullptr when the object has none such.
    virtual void *FindInterface(REFIID id) noexcept = 0;

private:
    LONG m_references = 1;
};

#pragma GCC diagnostic pop

// A BSTR freed when it goes out of scope.
class Bstr
{
public:
    Bstr() = default;
    explicit Bstr(std::wstring_view text)
        : m_text(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size())))
    {
        if (!m_text)
            throw std::bad_alloc();
    }
    Bstr(const Bstr &) = delete;
    Bstr &operator=(const Bstr &) = delete;
    ~Bstr() { ::SysFreeString(m_text); }
    // Where a call that hands out a string puts it; frees what was held first.
    BSTR *Receive() noexcept
    {
        ::SysFreeString(m_text);
        m_text = nullptr;
        return &m_text;
    }
    BSTR Get() const noexcept { return m_text; }
    std::wstring_view View() const noexcept
    {
        return m_text ? std::wstring_view(m_text, ::SysStringLen(m_text)) : std::wstring_view();
    }

private:
    BSTR m_text = nullptr;
};

// Raises the error of a failed COM call as std::runtime_error: "Interface not supported" for a
// missing interface, otherwise "OLE error XXXXXXXX" with the code.
void ThrowIfFailed(HRESULT result);

// True when the two interfaces belong to the same object (their IUnknown is the same).
bool SameObject(IUnknown *a, IUnknown *b);

// The text of a VARIANT holding a string, directly or by reference; empty for any other value.
std::wstring VariantText(const VARIANT &value);

// The object a VARIANT holds (an IDispatch or an IUnknown), or nullptr.
IUnknown *VariantObject(const VARIANT &value) noexcept;

} // namespace tresvane::winapp
