// The COM helpers' calls: the error of a failed call, object identity and the values of VARIANTs.

#include "app_win/com_support.h"

#include <cstdio>
#include <stdexcept>

namespace tresvane::winapp {

void ThrowIfFailed(HRESULT result)
{
    if (SUCCEEDED(result))
        return;
    if (result == E_NOINTERFACE)
        throw std::runtime_error("Interface not supported");
    char text[32];
    std::snprintf(text, sizeof text, "OLE error %08lX", static_cast<unsigned long>(result));
    throw std::runtime_error(text);
}

bool SameObject(IUnknown *a, IUnknown *b)
{
    if (!a || !b)
        return false;
    ComPtr<IUnknown> first;
    ComPtr<IUnknown> second;
    if (FAILED(a->QueryInterface(IID_IUnknown, first.ReceiveVoid()))
        || FAILED(b->QueryInterface(IID_IUnknown, second.ReceiveVoid()))) {
        return false;
    }
    return first.Get() == second.Get();
}

std::wstring VariantText(const VARIANT &value)
{
    const VARIANT *v = &value;
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
        v = v->pvarVal;
    if (v->vt == VT_BSTR && v->bstrVal)
        return std::wstring(v->bstrVal, ::SysStringLen(v->bstrVal));
    return {};
}

IUnknown *VariantObject(const VARIANT &value) noexcept
{
    if (value.vt == VT_DISPATCH)
        return value.pdispVal;
    if (value.vt == VT_UNKNOWN)
        return value.punkVal;
    return nullptr;
}

} // namespace tresvane::winapp
