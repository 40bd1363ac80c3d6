/*
 * Serves a drop target from two values fixed at creation, an optional string and a list of paths.
 * QueryGetData decides what is on offer, and GetData asks it before building any memory, so the
 * two cannot disagree. Each GetData copies the values into a new block, so one object can be asked
 * repeatedly. The rest of IDataObject is refused, so a caller has to ask for a format outright
 * instead of enumerating.
 */
#pragma once

// A data object of the test's own, as a drag brings it: text (CF_UNICODETEXT) and files
// (CF_HDROP), each in global memory.

#include "app_win/com_support.h"

#include <cstring>
#include <optional>
#include <shlobj.h>
#include <string>
#include <vector>

namespace tresvane::testing {

class TestData final : public winapp::ComObject<IDataObject>
{
public:
    static TestData *Create(std::optional<std::u16string> text,
                            std::vector<std::u16string> files = {})
    {
        return new TestData(std::move(text), std::move(files));
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC *format, STGMEDIUM *medium) override
    {
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        // With no release object, the receiver owns the block and frees it through
        // ReleaseStgMedium.
        medium->pUnkForRelease = nullptr;
        // QueryGetData has let through just two formats, so whatever is not text here is CF_HDROP.
        medium->hGlobal = format->cfFormat == CF_UNICODETEXT ? TextMemory() : FilesMemory();
        return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC *format) override
    {
        if (!format || (format->tymed & TYMED_HGLOBAL) == 0)
            return DV_E_TYMED;
        // An empty string still counts as text and is offered as a lone terminator; std::nullopt
        // offers none.
        if (format->cfFormat == CF_UNICODETEXT && m_text)
            return S_OK;
        if (format->cfFormat == CF_HDROP && !m_files.empty())
            return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA **) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    TestData(std::optional<std::u16string> text, std::vector<std::u16string> files)
        : m_text(std::move(text))
        , m_files(std::move(files))
    { }
    ~TestData() override = default;
    void *FindInterface(REFIID id) noexcept override
    {
        return id == IID_IDataObject ? static_cast<IDataObject *>(this) : nullptr;
    }

    static HGLOBAL Copy(const void *bytes, std::size_t size)
    {
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(::GlobalLock(memory), bytes, size);
        ::GlobalUnlock(memory);
        return memory;
    }
    HGLOBAL TextMemory() const
    {
        // The terminator is copied too: "ab" takes (2 + 1) * 2 = 6 bytes.
        return Copy(m_text->c_str(), (m_text->size() + 1) * sizeof(char16_t));
    }
    HGLOBAL FilesMemory() const
    {
        // CF_HDROP is a DROPFILES header, then the paths, each ended by a null, then one more null
        // to end the list. The paths "a" and "bc" become a, 0, b, c, 0, 0: six UTF-16 units, 12
        // bytes, starting at the offset in pFiles. fWide marks them as wide characters.
        std::vector<char> bytes(sizeof(DROPFILES));
        DROPFILES head {};
        head.pFiles = sizeof(DROPFILES);
        head.fWide = TRUE;
        std::memcpy(bytes.data(), &head, sizeof head);
        std::u16string names;
        for (const std::u16string &file : m_files)
            names += file + u'\0';
        names += u'\0';
        const auto *raw = reinterpret_cast<const char *>(names.data());
        bytes.insert(bytes.end(), raw, raw + names.size() * sizeof(char16_t));
        return Copy(bytes.data(), bytes.size());
    }

    std::optional<std::u16string> m_text;
    std::vector<std::u16string> m_files;
};

} // namespace tresvane::testing
