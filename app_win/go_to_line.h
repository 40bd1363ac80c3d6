#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <windows.h>

namespace tresvane::winapp {

// The dialog of 转到行 (modeless, owned by the window): asks for a line number from 1 to the
// number of lines, which `lines` tells when the dialog opens and again when the user confirms (a
// walk may add lines meanwhile). What is not such a number is refused with a word under the edit,
// and the dialog stays open; a number that is one closes it and goes to `chosen` (counted from
// 0).
class GoToLineDialog
{
public:
    GoToLineDialog(HWND owner, std::function<std::size_t()> lines,
                   std::function<void(std::size_t line)> chosen);
    ~GoToLineDialog();
    GoToLineDialog(const GoToLineDialog &) = delete;
    GoToLineDialog &operator=(const GoToLineDialog &) = delete;

    // The controls' ids.
    static constexpr int kNumberId = 100;
    static constexpr int kPromptId = 101;
    static constexpr int kErrorId = 102;

    // Opens the dialog (or activates it) with the edit empty.
    void Open();
    // Hands a message for the dialog to it (IsDialogMessage); true when it was.
    bool DialogMessage(MSG &message);
    // The dialog while it is open; null otherwise.
    HWND Dialog() const noexcept { return m_dialog; }
    // The word under the edit (empty while there is none).
    std::wstring Error() const;

private:
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void Accept();
    void Close();

    HWND m_owner;
    std::function<std::size_t()> m_lines;
    std::function<void(std::size_t line)> m_chosen;
    HWND m_dialog = nullptr;
};

} // namespace tresvane::winapp
