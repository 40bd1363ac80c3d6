// Type-to-find in a list: the prefix the letters typed make and the row it matches next.

#include "app_win/type_to_find.h"

#include <windows.h>

namespace tresvane::winapp {
namespace {

bool StartsWith(const std::wstring &name, const std::wstring &prefix)
{
    if (name.size() < prefix.size())
        return false;
    const int length = static_cast<int>(prefix.size());
    return ::CompareStringOrdinal(name.c_str(), length, prefix.c_str(), length, TRUE) == CSTR_EQUAL;
}

} // namespace

int TypeToFind::Type(wchar_t letter, std::uint32_t time, int current,
                     const std::vector<std::wstring> &names)
{
    const bool paused = m_typed.empty() || time - m_lastTime > kPause;
    m_lastTime = time;
    if (paused)
        m_typed.clear();
    m_typed += letter;
    // "aaa" steps through the rows beginning with "a" rather than looking for "aaa".
    const bool sameLetter = m_typed.find_first_not_of(letter) == std::wstring::npos;
    const std::wstring prefix = sameLetter ? std::wstring(1, letter) : m_typed;
    // A new search, or the same letter again, looks from the next row on; a longer prefix first
    // tries the highlighted row, which may still match it.
    const bool fromNext = paused || sameLetter;
    const int count = static_cast<int>(names.size());
    if (count == 0)
        return -1;
    const int start = current < 0 ? 0 : (fromNext ? current + 1 : current);
    for (int i = 0; i < count; ++i) {
        const int row = (start + i) % count;
        if (StartsWith(names[static_cast<std::size_t>(row)], prefix))
            return row;
    }
    return -1;
}

} // namespace tresvane::winapp
