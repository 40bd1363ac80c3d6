#pragma once

// What the main window's units share (private to them): the controls' ids, the shortcuts'
// commands and the measures of Panel3's inside.

#include "app_win/tfmain.h"
#include "platform/codepage.h"

#include <string>
#include <string_view>
#include <windows.h>

namespace tresvane::winapp::form {

// The controls' ids are 100 and their place in Control; the shortcuts' commands follow.
inline constexpr int kFirstControlId = 100;
inline constexpr int kStartKey = 200;
inline constexpr int kStopKey = 201;
inline constexpr int kSaveKey = 202;
inline constexpr int kFindKey = 203;
inline constexpr int kFindNextKey = 204;
inline constexpr int kFindPreviousKey = 205;
inline constexpr int kGoToLineKey = 206;

// Panel3's bevel: its children stand this far inside it.
inline constexpr int kBevel = 1;
// The splitter's width.
inline constexpr int kSplitterWidth = 3;

inline int IdOf(Control control)
{
    return kFirstControlId + static_cast<int>(control);
}

inline HMENU IdMenu(int id)
{
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

inline std::wstring Wide(std::string_view utf8)
{
    return platform::NativeFromUtf8(utf8);
}

} // namespace tresvane::winapp::form
