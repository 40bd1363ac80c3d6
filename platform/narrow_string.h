#pragma once

// Narrow text: bytes of the code page (see codepage.h), kept apart from native text by type. A
// narrow string is made from native text only by the code page functions; other bytes become
// narrow only by an explicit construction that says so (text read from a listing file, bytes a
// test spells out), and a narrow string gives up its bytes only when asked for them. Neither
// converts to or from std::string, std::string_view or a C string by itself.

#include <cstddef>
#include <string> // and <compare>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tresvane::platform {

namespace detail {
struct NarrowBytes;

// True when every unit of `text` is ASCII, which is the same text in every form.
template<typename Char> constexpr bool IsAscii(std::basic_string_view<Char> text) noexcept
{
    for (const Char c : text)
        if (static_cast<std::make_unsigned_t<Char>>(c) >= 0x80)
            return false;
    return true;
}
} // namespace detail

// A view of narrow bytes, as std::string_view of a std::string.
class NarrowView
{
public:
    constexpr NarrowView() noexcept = default;
    // Takes `bytes` for narrow text.
    constexpr explicit NarrowView(std::string_view bytes) noexcept
        : m_bytes(bytes)
    { }

    // A narrow view of ASCII text, which is the same in every form; anything else does not
    // compile.
    static consteval NarrowView Ascii(std::string_view text)
    {
        if (!detail::IsAscii(text))
            throw "not ASCII";
        return NarrowView(text);
    }

    constexpr std::string_view Bytes() const noexcept { return m_bytes; }
    constexpr const char *Data() const noexcept { return m_bytes.data(); }
    constexpr std::size_t Size() const noexcept { return m_bytes.size(); }
    constexpr bool Empty() const noexcept { return m_bytes.empty(); }
    constexpr char operator[](std::size_t i) const noexcept { return m_bytes[i]; }
    constexpr char Back() const noexcept { return m_bytes.back(); }
    constexpr NarrowView Substr(std::size_t pos, std::size_t n = std::string_view::npos) const
    {
        return NarrowView(m_bytes.substr(pos, n));
    }

    friend constexpr bool operator==(NarrowView a, NarrowView b) noexcept
    {
        return a.m_bytes == b.m_bytes;
    }
    friend constexpr std::strong_ordering operator<=>(NarrowView a, NarrowView b) noexcept
    {
        return a.m_bytes <=> b.m_bytes;
    }

private:
    std::string_view m_bytes;
};

// Narrow text held as its own bytes.
class NarrowString
{
public:
    NarrowString() = default;
    // Takes `bytes` for narrow text.
    explicit NarrowString(std::string bytes) noexcept
        : m_bytes(std::move(bytes))
    { }
    explicit NarrowString(NarrowView text)
        : m_bytes(text.Bytes())
    { }

    const std::string &Bytes() const &noexcept { return m_bytes; }
    // The bytes, given up.
    std::string Bytes() &&noexcept { return std::move(m_bytes); }
    NarrowView View() const noexcept { return NarrowView(m_bytes); }
    operator NarrowView() const noexcept { return View(); }

    const char *Data() const noexcept { return m_bytes.data(); }
    std::size_t Size() const noexcept { return m_bytes.size(); }
    bool Empty() const noexcept { return m_bytes.empty(); }
    char operator[](std::size_t i) const noexcept { return m_bytes[i]; }

    void Clear() noexcept { m_bytes.clear(); }
    void Reserve(std::size_t n) { m_bytes.reserve(n); }
    NarrowString &Assign(NarrowView text)
    {
        m_bytes.assign(text.Bytes());
        return *this;
    }
    NarrowString &Append(NarrowView text)
    {
        m_bytes.append(text.Bytes());
        return *this;
    }
    NarrowString &operator+=(NarrowView text) { return Append(text); }
    // Appends one byte of ASCII text, or one byte of a character whose other bytes follow.
    void PushBack(char byte) { m_bytes.push_back(byte); }

    friend bool operator==(const NarrowString &a, const NarrowString &b) noexcept
    {
        return a.m_bytes == b.m_bytes;
    }
    friend std::strong_ordering operator<=>(const NarrowString &a, const NarrowString &b) noexcept
    {
        return a.m_bytes <=> b.m_bytes;
    }

private:
    friend struct detail::NarrowBytes; // the code page functions, which write the bytes
    std::string m_bytes;
};

inline NarrowString operator+(NarrowView a, NarrowView b)
{
    NarrowString joined;
    joined.Reserve(a.Size() + b.Size());
    joined.Append(a);
    joined.Append(b);
    return joined;
}

} // namespace tresvane::platform
