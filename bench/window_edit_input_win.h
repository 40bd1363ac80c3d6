#pragma once

// The input a user gives the window on Windows, as the messages it arrives as, and the paint that
// ends each step, for the editing figures of the Windows window benchmark.

#include "edit_step.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace tresvane::winapp {
class TFMain;
}

namespace tresvane::bench {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d);

// A message posted to the focused window.
struct Posted
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// A key pressed and let go.
std::vector<Posted> Press(int key);

// The window that shows the text: the output view, or what took its place.
HWND TextWindow(const winapp::TFMain &window);

// Runs `act`, handles what it left in the queue as the message loop does and paints the text;
// timed until the text painted (the WM_PAINT messages of the thread seen meanwhile through hooks,
// dispatched from the queue or sent by UpdateWindow).
Step ToPaint(winapp::TFMain &window, const std::function<void()> &act);
// Posts `messages` to the focused window with the keys `held` down (VK_CONTROL, VK_SHIFT), as
// ToPaint does.
Step PostToPaint(winapp::TFMain &window, const std::vector<Posted> &messages,
                 std::initializer_list<int> held = {});
// The text painted again, nothing changed: the floor of every step.
double PaintAgain(HWND text);
// The characters of the text as the window tells them (0 when it does not).
LRESULT TextLength(HWND text);
void SetClipboardText(const std::wstring &text);

// The visible dialog of this thread that `owner` owns (the find dialog once Ctrl+F opened it).
HWND OwnedDialog(HWND owner);
std::wstring DialogText(HWND dialog, int item);

// Tells on standard error which step begins (under wine some take minutes), and ends the process
// when one runs past `limit`: that step is printed as n/a, the figures before it stand, and the
// steps after it are not run.
class StepWatch
{
public:
    explicit StepWatch(std::chrono::seconds limit);
    ~StepWatch();
    StepWatch(const StepWatch &) = delete;
    StepWatch &operator=(const StepWatch &) = delete;

    // `step` begins (none: the last one ended).
    void Begin(const char *step);

private:
    void Watch();

    const std::chrono::seconds m_limit;
    const Clock::time_point m_start = Clock::now();
    std::atomic<const char *> m_step {nullptr};
    std::atomic<Clock::rep> m_began {0};
    std::atomic<bool> m_ended {false};
    std::thread m_thread; // last: it reads the members above
};

} // namespace tresvane::bench
