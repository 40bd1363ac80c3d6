// The COM helpers: an object's IUnknown as ComObject answers it (identity, the interfaces it
// names, the reference count that ends it), and the error a failed call raises.

#include "app_win/com_support.h"

#include <gtest/gtest.h>
#include <ocidl.h>
#include <stdexcept>

namespace tresvane::testing {
namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// An object with two interfaces, which tells when it ends.
class Counted final : public winapp::ComObject<IOleWindow, IEnumUnknown>
{
public:
    // Keeps a reference to the caller's flag, which must outlive the object because the destructor
    // writes to it.
    explicit Counted(bool &ended)
        : m_ended(ended)
    { }

    HRESULT STDMETHODCALLTYPE GetWindow(HWND *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Next(ULONG, IUnknown **, ULONG *) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Skip(ULONG) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Reset() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Clone(IEnumUnknown **) override { return E_NOTIMPL; }

private:
    // Private, so outside code can neither delete the object nor put it on the stack; its end has
    // to come through Release.
    ~Counted() override { m_ended = true; }
    // Each cast picks the base subobject before the conversion to void*, which would otherwise
    // lose the adjustment between the two interfaces. Null leads QueryInterface to answer
    // E_NOINTERFACE.
    void *FindInterface(REFIID id) noexcept override
    {
        if (id == IID_IOleWindow)
            return static_cast<IOleWindow *>(this);
        if (id == IID_IEnumUnknown)
            return static_cast<IEnumUnknown *>(this);
        return nullptr;
    }

    bool &m_ended;
};

#pragma GCC diagnostic pop

TEST(ComObjectTest, AnswersItsInterfacesWithOneIdentityAndEndsWithTheLastReference)
{
    bool ended = false;
    // The new object starts with one reference, owned by this raw pointer and given up by the
    // explicit Release below. `list` and `fromList` raise the count to three; their resets bring
    // it back to one.
    auto *object = new Counted(ended);
    IOleWindow *window = object;

    winapp::ComPtr<IEnumUnknown> list;
    ASSERT_EQ(window->QueryInterface(IID_IEnumUnknown, list.ReceiveVoid()), S_OK);
    EXPECT_EQ(list.Get(), static_cast<IEnumUnknown *>(object));
    EXPECT_TRUE(winapp::SameObject(window, list.Get()));
    winapp::ComPtr<IUnknown> fromList;
    ASSERT_EQ(list->QueryInterface(IID_IUnknown, fromList.ReceiveVoid()), S_OK);
    // The cast goes through `window` because IUnknown is an ambiguous base of an object with two
    // interfaces.
    EXPECT_EQ(fromList.Get(), static_cast<IUnknown *>(window));

    // Starts non-null so that the test can see a failed query clear it.
    void *none = &ended;
    EXPECT_EQ(window->QueryInterface(IID_IDispatch, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(window->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

    list.Reset();
    fromList.Reset();
    EXPECT_FALSE(ended);
    EXPECT_EQ(window->Release(), 0u);
    EXPECT_TRUE(ended);
}

TEST(ComObjectTest, AFailedCallRaisesItsError)
{
    // S_FALSE is a success code, though not S_OK, so it must not throw.
    EXPECT_NO_THROW(winapp::ThrowIfFailed(S_FALSE));
    const struct
    {
        HRESULT result;
        const char *message;
    } cases[] = {{E_NOINTERFACE, "Interface not supported"},
                 {E_ACCESSDENIED, "OLE error 80070005"},
                 {DISP_E_PARAMNOTFOUND, "OLE error 80020004"}};
    for (const auto &c : cases) {
        try {
            winapp::ThrowIfFailed(c.result);
            // Reached only when nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

} // namespace
} // namespace tresvane::testing
