// Checks the code page conversions against iconv, taken one character at a time, and against
// the shape of the code page. Every input is read both ways:
//
// As native text (UTF-8): each well-formed UTF-8 character becomes what iconv makes of it alone,
// or one "?" when iconv refuses it or gives no bytes; every other byte becomes one "?". Every
// character's bytes are one whole character of the code page (so none is split or glued to its
// neighbour), and they convert back to Unicode and again to the same bytes; ToAnsiLine differs
// only in line breaks shown as "?".
//
// As narrow text (GBK): a lead byte followed by a trail byte is one character, decoded as iconv
// decodes the pair ("??" when it has none); any other byte is decoded as iconv decodes it alone
// (so 0x80 is the euro sign), or "?". Converting that back gives the narrow text again, with
// every byte that had no character as "?"; the UTF-16 form is the same text.

#include "platform/codepage.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iconv.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tresvane::platform;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

class Iconv
{
public:
    Iconv(const char *to, const char *from)
        : m_cd(iconv_open(to, from))
    {
        Check(m_cd != reinterpret_cast<iconv_t>(-1));
    }

    // Converts all of `in`; false when iconv refuses any of it.
    bool Convert(std::string_view in, std::string &out)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        out.assign(in.size() * 4 + 16, '\0');
        char *src = const_cast<char *>(in.data());
        std::size_t srcLeft = in.size();
        char *dst = out.data();
        std::size_t dstLeft = out.size();
        if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1))
            return false;
        if (iconv(m_cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1))
            return false;
        out.resize(out.size() - dstLeft);
        return true;
    }

private:
    iconv_t m_cd;
};

// The length of the well-formed UTF-8 character at `s[i]`, or 0: the code point is decoded and
// refused when it is written longer than needed, is a surrogate or lies past U+10FFFF.
std::size_t Utf8Length(std::string_view s, std::size_t i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t length;
    char32_t c;
    if (b < 0x80)
        return 1;
    if ((b & 0xE0) == 0xC0) {
        length = 2;
        c = b & 0x1FU;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3;
        c = b & 0x0FU;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4;
        c = b & 0x07U;
    } else {
        return 0;
    }
    if (i + length > s.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80)
            return 0;
        c = c << 6 | (t & 0x3FU);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return 0;
    return length;
}

bool IsLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool IsTrailByte(unsigned char b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// True when `bytes` is exactly one character of the code page.
bool IsOneCharacter(std::string_view bytes)
{
    if (bytes.size() == 1)
        return static_cast<unsigned char>(bytes[0]) <= 0x80;
    return bytes.size() == 2 && IsLeadByte(static_cast<unsigned char>(bytes[0]))
           && IsTrailByte(static_cast<unsigned char>(bytes[1]));
}

void CheckNative(std::string_view native)
{
    static Iconv toAnsi(kAnsiCodePage, "UTF-8");
    std::vector<std::string> pieces; // the narrow form of each character or stray byte
    std::string bytes;
    for (std::size_t i = 0; i < native.size();) {
        const std::size_t length = Utf8Length(native, i);
        if (length == 0) {
            pieces.emplace_back("?");
            ++i;
            continue;
        }
        if (toAnsi.Convert(native.substr(i, length), bytes) && !bytes.empty())
            pieces.push_back(bytes);
        else
            pieces.emplace_back("?");
        i += length;
    }

    std::string expected;
    for (const std::string &piece : pieces)
        expected += piece;
    const NarrowString ansi = ToAnsi(native);
    Check(ansi.Bytes() == expected);

    std::size_t at = 0;
    for (const std::string &piece : pieces) {
        Check(IsOneCharacter(piece));
        Check(IsDoubleByteAt(ansi, at) == (piece.size() == 2));
        at += piece.size();
        if (piece != "?")
            Check(ToAnsi(FromAnsi(NarrowView(piece))).Bytes() == piece);
    }
    Check(ToAnsi(FromAnsi(ansi)) == ansi);

    std::string line = expected;
    for (char &c : line)
        if (c == '\n' || c == '\r')
            c = '?';
    Check(ToAnsiLine(native).Bytes() == line);

    NarrowString appended(std::string("kept"));
    AppendAnsi(appended, native);
    Check(appended.Bytes() == "kept" + expected);
}

void AppendUtf16(std::u16string &out, std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = Utf8Length(utf8, i);
        Check(length > 0);
        auto c = static_cast<char32_t>(static_cast<unsigned char>(utf8[i]));
        if (length > 1) {
            c &= 0x7FU >> length;
            for (std::size_t k = 1; k < length; ++k)
                c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3FU);
        }
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
}

void CheckNarrow(std::string_view ansi)
{
    static Iconv fromAnsi("UTF-8", kAnsiCodePage);
    std::string expected; // UTF-8
    std::string again; // the narrow text as it comes back
    std::string decoded;
    for (std::size_t i = 0; i < ansi.size();) {
        const auto b = static_cast<unsigned char>(ansi[i]);
        if (i + 1 < ansi.size() && IsLeadByte(b)
            && IsTrailByte(static_cast<unsigned char>(ansi[i + 1]))) {
            if (fromAnsi.Convert(ansi.substr(i, 2), decoded) && !decoded.empty()) {
                expected += decoded;
                again.append(ansi.substr(i, 2));
            } else {
                expected += "??";
                again += "??";
            }
            i += 2;
        } else if (b < 0x80) {
            expected += ansi[i];
            again += ansi[i];
            ++i;
        } else {
            if (fromAnsi.Convert(ansi.substr(i, 1), decoded) && !decoded.empty()) {
                expected += decoded;
                again += ansi[i];
            } else {
                expected += '?';
                again += '?';
            }
            ++i;
        }
    }
    const std::string utf8 = FromAnsi(NarrowView(ansi));
    Check(utf8 == expected);
    Check(ToAnsi(utf8).Bytes() == again);

    std::u16string utf16(ansi.size(), u'\0');
    const std::size_t units = AnsiToUtf16(NarrowView(ansi), utf16.data());
    Check(units <= ansi.size());
    utf16.resize(units);
    std::u16string expected16;
    AppendUtf16(expected16, expected);
    Check(utf16 == expected16);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 4096)
        return -1;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    CheckNative(input);
    CheckNarrow(input);
    return 0;
}
