// The window procedure of the windows the program's objects own and the guarded subclasses: the
// owner hears its window from WM_NCCREATE to its end, lets it go at WM_NCDESTROY, and what a
// handler throws is reported instead of leaving the window procedure.

#include "app_win/error_report.h"
#include "app_win/owned_window.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

constexpr wchar_t kTestClass[] = L"TresvaneOwnedWindowTest";
constexpr UINT kThrow = WM_APP + 1; // the handler throws
constexpr UINT kAnswer = WM_APP + 2; // the handler answers 42

// An owner that records what reaches it.
class RecordingWindow final : public winapp::OwnedWindow
{
public:
    explicit RecordingWindow(std::vector<UINT> &heard, bool &destroyed)
        : m_heard(heard)
        , m_destroyed(destroyed)
    {
        RegisterOwnedClass(kTestClass, IDC_ARROW, nullptr);
        CreateOwned(0, kTestClass, L"owned", WS_POPUP, RECT {0, 0, 50, 50}, nullptr, nullptr);
    }
    using OwnedWindow::DestroyOwned;

    HWND seenAtCreate = nullptr; // Handle() when WM_NCCREATE arrived

private:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_heard.push_back(message);
        if (message == WM_NCCREATE)
            seenAtCreate = Handle();
        if (message == kThrow)
            throw std::runtime_error("The handler failed");
        if (message == kAnswer)
            return 42;
        return ::DefWindowProcW(m_window, message, wParam, lParam);
    }
    void OnDestroyed() noexcept override { m_destroyed = true; }

    std::vector<UINT> &m_heard;
    bool &m_destroyed;
};

bool Heard(const std::vector<UINT> &heard, UINT message)
{
    return std::find(heard.begin(), heard.end(), message) != heard.end();
}

class OwnedWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = winapp::CurrentDialogs();
        winapp::CurrentDialogs().showError
                = [this](HWND, const std::wstring &, const std::wstring &text) {
                      m_errors.push_back(text);
                  };
    }
    void TearDown() override { winapp::CurrentDialogs() = m_saved; }

    std::vector<std::wstring> m_errors;
    std::vector<UINT> m_heard;
    bool m_destroyed = false;

private:
    winapp::Dialogs m_saved;
};

TEST_F(OwnedWindowTest, TheOwnerHearsItsWindowAndAnErrorIsReportedNotThrown)
{
    RecordingWindow owner(m_heard, m_destroyed);
    const HWND window = owner.Handle();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(owner.seenAtCreate, window);
    EXPECT_TRUE(Heard(m_heard, WM_NCCREATE));
    EXPECT_TRUE(Heard(m_heard, WM_CREATE));
    EXPECT_EQ(::SendMessageW(window, kAnswer, 0, 0), 42);

    EXPECT_EQ(::SendMessageW(window, kThrow, 0, 0), 0);
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find(L"The handler failed"), std::wstring::npos) << m_errors[0];
    // The window goes on as before.
    EXPECT_EQ(::SendMessageW(window, kAnswer, 0, 0), 42);

    // Destroyed from outside: the owner hears it go and lets it go.
    EXPECT_TRUE(::DestroyWindow(window));
    EXPECT_TRUE(Heard(m_heard, WM_DESTROY));
    EXPECT_FALSE(Heard(m_heard, WM_NCDESTROY));
    EXPECT_TRUE(m_destroyed);
    EXPECT_EQ(owner.Handle(), nullptr);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(m_errors.size(), 1u);
}

TEST_F(OwnedWindowTest, AnOwnerTakenApartHearsNothingOfItsWindowsEnd)
{
    HWND window = nullptr;
    {
        RecordingWindow owner(m_heard, m_destroyed);
        window = owner.Handle();
        ASSERT_NE(window, nullptr);
        m_heard.clear();
        owner.DestroyOwned();
        EXPECT_EQ(owner.Handle(), nullptr);
    }
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(m_heard.empty());
    EXPECT_FALSE(m_destroyed);

    // The destructor alone ends the window just as quietly.
    {
        RecordingWindow owner(m_heard, m_destroyed);
        window = owner.Handle();
        m_heard.clear();
    }
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(m_heard.empty());
}

LRESULT ThrowingSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR data)
{
    if (message == kThrow) {
        ++*reinterpret_cast<int *>(data);
        throw std::runtime_error("The subclass failed");
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

TEST_F(OwnedWindowTest, ASubclassHandlersErrorIsReportedAndTheControlGoesOn)
{
    const HWND control = ::CreateWindowExW(0, L"STATIC", L"text", WS_POPUP, 0, 0, 50, 20, nullptr,
                                           nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(control, nullptr);
    int thrown = 0;
    ASSERT_TRUE(::SetWindowSubclass(control, winapp::GuardedSubclass<ThrowingSubclass>, 1,
                                    reinterpret_cast<DWORD_PTR>(&thrown)));
    EXPECT_EQ(::SendMessageW(control, kThrow, 0, 0), 0);
    EXPECT_EQ(thrown, 1);
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find(L"The subclass failed"), std::wstring::npos) << m_errors[0];
    // What the handler passes on still reaches the control's own procedure.
    wchar_t text[16] = {};
    EXPECT_EQ(::GetWindowTextW(control, text, 16), 4);
    EXPECT_STREQ(text, L"text");
    EXPECT_TRUE(::RemoveWindowSubclass(control, winapp::GuardedSubclass<ThrowingSubclass>, 1));
    EXPECT_EQ(::SendMessageW(control, kThrow, 0, 0), 0);
    EXPECT_EQ(thrown, 1);
    ::DestroyWindow(control);
}

} // namespace
} // namespace tresvane::testing
