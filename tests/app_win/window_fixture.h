#pragma once

// The window on Windows made in the test's process, its dialogs replaced by recorders, and the
// input a user gives it sent as the messages it arrives as. A crash fails the test at once.

#include "app_win/choosers.h"
#include "app_win/error_report.h"
#include "app_win/maker_pane.h"
#include "app_win/output_view.h"
#include "app_win/tfmain.h"
#include "platform/codepage.h"
#include "support/temp_tree_win.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tresvane::testing {

using winapp::Control;

// The test's process makes its windows on a window station and desktop of its own, taken before
// anything (OLE) makes a window: which window is active and has the focus, and what the clipboard
// holds, are then its own while other tests run beside it under the same wine server.
inline const bool kOwnDesktop = [] {
    const std::wstring name = L"tresvane-test-" + std::to_wstring(::GetCurrentProcessId());
    HWINSTA station = ::CreateWindowStationW(name.c_str(), 0, GENERIC_ALL, nullptr);
    if (!station || !::SetProcessWindowStation(station))
        return false;
    HDESK desktop = ::CreateDesktopW(L"Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    return desktop && ::SetThreadDesktop(desktop);
}();

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A crash ends the test's process with a failure: wine would start its debugger and wait
        // for it.
        m_savedCrashFilter = ::SetUnhandledExceptionFilter(&EndOnCrash);
        static_cast<void>(kOwnDesktop);
        winapp::Dialogs &dialogs = winapp::CurrentDialogs();
        m_savedDialogs = dialogs;
        dialogs.showError = [this](HWND, const std::wstring &caption, const std::wstring &text) {
            m_errorCaptions.push_back(caption);
            m_errors.push_back(text);
        };
        dialogs.askSaveFileName = [this](HWND, const std::wstring &previous) {
            m_offeredSavePaths.push_back(previous);
            return m_saveAnswer;
        };
        dialogs.confirm = [this](HWND, const std::wstring &question) {
            m_questions.push_back(question);
            return m_confirmAnswer;
        };
        dialogs.inform = [this](HWND, const std::wstring &message) { m_notes.push_back(message); };
        dialogs.askUnsavedEdits = [this](HWND, const std::wstring &question) {
            m_unsavedEditsQuestions.push_back(question);
            return m_unsavedEditsAnswer;
        };
        // The maker's page pane loads a local address that answers nothing: no test reaches the
        // network.
        m_savedPane = winapp::CurrentPaneServices();
        winapp::CurrentPaneServices().pageAddress = "http://127.0.0.1:1/pro/htm.htm";
        m_window = std::make_unique<winapp::TFMain>();
        m_window->Session().SetPumpSlice(std::chrono::milliseconds {0});
        ::ShowWindow(m_window->Handle(), SW_SHOW);
        ::SetForegroundWindow(m_window->Handle());
        ::SetActiveWindow(m_window->Handle());
    }

    void TearDown() override
    {
        m_window.reset();
        SetKeys({});
        winapp::CurrentDialogs() = m_savedDialogs;
        winapp::CurrentPaneServices() = m_savedPane;
        ::SetUnhandledExceptionFilter(m_savedCrashFilter);
    }

    HWND Item(Control control) const { return m_window->Item(control); }
    void Click(Control control) { ::SendMessageW(Item(control), BM_CLICK, 0, 0); }
    // Makes `directory` the chosen one, as opening it in the directory chooser does.
    void Choose(const std::string &directory) { m_window->Directories().Open(Wide(directory)); }

    // Holds the modifier keys `keys` (VK_CONTROL, VK_SHIFT) down for the thread, as the system
    // keeps them while the user holds them; none for an empty list.
    static void SetKeys(std::initializer_list<int> keys)
    {
        BYTE state[256] = {};
        for (const int key : keys)
            state[key] = 0x80;
        ::SetKeyboardState(state);
    }
    // A key pressed where the focus is: its messages are posted to the focused control and
    // handled as the message loop handles them.
    void Press(int key)
    {
        HWND focus = ::GetFocus();
        ::PostMessageW(focus ? focus : m_window->Handle(), WM_KEYDOWN, static_cast<WPARAM>(key), 1);
        ::PostMessageW(focus ? focus : m_window->Handle(), WM_KEYUP, static_cast<WPARAM>(key),
                       static_cast<LPARAM>(0xC0000001));
        m_window->PumpMessages();
    }

    std::wstring Text(Control control) const
    {
        wchar_t text[256] = {};
        ::GetWindowTextW(Item(control), text, 256);
        return text;
    }

    // The lines of the output view, as narrow bytes.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        const text::LineStore &store = m_window->View().Store();
        for (std::size_t i = 0; i < store.LineCount(); ++i)
            lines.emplace_back(store.Line(i).Bytes());
        return lines;
    }

    std::unique_ptr<winapp::TFMain> m_window;
    std::vector<std::wstring> m_errors;
    std::vector<std::wstring> m_errorCaptions;
    std::vector<std::wstring> m_questions;
    std::vector<std::wstring> m_offeredSavePaths;
    std::wstring m_saveAnswer;
    bool m_confirmAnswer = true;
    std::vector<std::wstring> m_notes; // what inform told
    std::vector<std::wstring> m_unsavedEditsQuestions;
    winapp::UnsavedEditsAnswer m_unsavedEditsAnswer = winapp::UnsavedEditsAnswer::Discard;

private:
    static LONG WINAPI EndOnCrash(EXCEPTION_POINTERS *exception)
    {
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "%s.%s crashed: exception 0x%08lx\n",
                     test ? test->test_suite_name() : "?", test ? test->name() : "?",
                     static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode));
        std::fflush(stderr);
        return EXCEPTION_EXECUTE_HANDLER;
    }

    winapp::Dialogs m_savedDialogs;
    winapp::PaneServices m_savedPane;
    LPTOP_LEVEL_EXCEPTION_FILTER m_savedCrashFilter = nullptr;
};

} // namespace tresvane::testing
