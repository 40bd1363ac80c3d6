#include "platform/codepage.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace tresvane::platform {
namespace {

// Why opening a converter failed. The C library reports a conversion module that it could not
// load as an unsupported conversion (EINVAL), also when the real cause is that the process is
// out of descriptors; a descriptor opened for a try tells the two apart.
std::string OpenFailureReason(int errnoValue)
{
    if (errnoValue == EINVAL) {
        const int probe = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (probe < 0)
            errnoValue = errno;
        else
            ::close(probe);
    }
    return std::strerror(errnoValue);
}

// An iconv conversion from one encoding to another.
class Converter
{
public:
    Converter(const char *to, const char *from)
        : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("Code page conversion unavailable: ") + from
                                     + " to " + to + ". " + OpenFailureReason(errno));
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts all of `in` and appends it to `out`. Returns false, having appended nothing, when
    // the converter rejects the input.
    bool Append(std::string &out, std::string_view in)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        const std::size_t start = out.size();
        std::size_t room = in.size() * 2 + 8;
        out.resize(start + room);
        char *src = const_cast<char *>(in.data());
        std::size_t srcLeft = in.size();
        char *dst = out.data() + start;
        std::size_t dstLeft = room;
        for (;;) {
            const std::size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            if (r != static_cast<std::size_t>(-1))
                break;
            if (errno != E2BIG) {
                out.resize(start);
                return false;
            }
            const auto used = static_cast<std::size_t>(dst - out.data());
            room += in.size() + 16;
            out.resize(start + room);
            dst = out.data() + used;
            dstLeft = out.size() - used;
        }
        out.resize(static_cast<std::size_t>(dst - out.data()));
        return true;
    }

private:
    iconv_t m_cd;
};

// The converter to the code page, one per thread, opened on first use.
Converter &ToAnsiConverter()
{
    thread_local Converter c(kAnsiCodePage, "UTF-8");
    return c;
}

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view s) noexcept
{
    const auto b0 = static_cast<unsigned char>(s[0]);
    auto cont = [&](std::size_t i) {
        return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
    };
    if (b0 < 0x80)
        return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return cont(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        const auto b1 = static_cast<unsigned char>(s[1]);
        if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0))
            return 0; // overlong form or surrogate
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        const auto b1 = static_cast<unsigned char>(s[1]);
        if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90))
            return 0; // overlong form or past U+10FFFF
        return 4;
    }
    return 0;
}

// The number of characters of valid UTF-8 text.
std::size_t Utf8Characters(std::string_view s) noexcept
{
    std::size_t n = 0;
    for (const char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool IsAscii(std::string_view s) noexcept
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

bool IsDoubleByteAt(std::string_view ansi, std::size_t i) noexcept
{
    if (i + 1 >= ansi.size())
        return false;
    const auto lead = static_cast<unsigned char>(ansi[i]);
    const auto trail = static_cast<unsigned char>(ansi[i + 1]);
    return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

namespace {

// The number of characters of narrow text as the converter writes it.
std::size_t AnsiCharacters(std::string_view s) noexcept
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n)
        i += IsDoubleByteAt(s, i) ? 2u : 1u;
    return n;
}

} // namespace

void AppendAnsi(std::string &out, std::string_view native)
{
    if (IsAscii(native)) {
        out.append(native);
        return;
    }
    Converter &conv = ToAnsiConverter();
    // Whole valid runs go to the converter at once; a run it rejects is taken a character at a
    // time so that only the characters the code page lacks become "?".
    std::size_t i = 0;
    while (i < native.size()) {
        std::size_t end = i;
        while (end < native.size()) {
            const std::size_t n = Utf8SequenceLength(native.substr(end));
            if (n == 0)
                break;
            end += n;
        }
        // The converter drops some characters without a trace (glibc: the tag characters); a
        // run that comes out with fewer characters than it had goes a character at a time too,
        // and every character that yields nothing becomes "?" as well.
        const std::string_view run = native.substr(i, end - i);
        const std::size_t start = out.size();
        if (!run.empty()
            && (!conv.Append(out, run)
                || AnsiCharacters(std::string_view(out).substr(start)) != Utf8Characters(run))) {
            out.resize(start);
            std::size_t j = 0;
            while (j < run.size()) {
                const std::size_t n = Utf8SequenceLength(run.substr(j));
                const std::size_t before = out.size();
                if (!conv.Append(out, run.substr(j, n)) || out.size() == before)
                    out.push_back('?');
                j += n;
            }
        }
        if (end < native.size()) {
            out.push_back('?'); // a byte that is not part of valid UTF-8
            ++end;
        }
        i = end;
    }
}

std::string ToAnsi(std::string_view native)
{
    std::string out;
    out.reserve(native.size());
    AppendAnsi(out, native);
    return out;
}

namespace {

// Code page 936's one single byte above ASCII: the euro sign, which the converter writes for
// U+20AC but does not read back.
constexpr unsigned char kEuroByte = 0x80;

// The Unicode character of every double-byte code, taken from the converter once; 0 where the
// code page has no character for the pair.
const std::array<char16_t, 0x10000> &DoubleByteTable()
{
    static const std::array<char16_t, 0x10000> table = [] {
        std::array<char16_t, 0x10000> t {};
        Converter conv("UTF-16LE", kAnsiCodePage);
        std::string utf16;
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                utf16.clear();
                if (trail != 0x7F && conv.Append(utf16, std::string_view(pair, 2))
                    && utf16.size() == 2) {
                    t[lead << 8 | trail]
                            = static_cast<char16_t>(static_cast<unsigned char>(utf16[0])
                                                    | static_cast<unsigned char>(utf16[1]) << 8);
                }
            }
        }
        return t;
    }();
    return table;
}

void AppendUtf8(std::string &out, char16_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

std::size_t AnsiToUtf16(std::string_view ansi, char16_t *out)
{
    const auto &table = DoubleByteTable();
    char16_t *const begin = out;
    for (std::size_t i = 0; i < ansi.size();) {
        const auto b = static_cast<unsigned char>(ansi[i]);
        if (b < 0x80) {
            *out++ = b;
            ++i;
        } else if (b == kEuroByte) {
            *out++ = u'\u20AC';
            ++i;
        } else if (IsDoubleByteAt(ansi, i)) {
            const char16_t c = table[b << 8 | static_cast<unsigned char>(ansi[i + 1])];
            if (c != 0) {
                *out++ = c;
            } else {
                *out++ = u'?';
                *out++ = u'?';
            }
            i += 2;
        } else {
            *out++ = u'?';
            ++i;
        }
    }
    return static_cast<std::size_t>(out - begin);
}

std::string ToAnsiLine(std::string_view native)
{
    std::string out = ToAnsi(native);
    // Neither byte can be the trail byte of a double-byte character.
    for (char &c : out)
        if (c == '\n' || c == '\r')
            c = '?';
    return out;
}

std::string FromAnsi(std::string_view ansi)
{
    std::string out;
    out.reserve(ansi.size() * 3 / 2);
    if (IsAscii(ansi)) {
        out.append(ansi);
        return out;
    }
    std::u16string utf16(ansi.size(), u'\0');
    utf16.resize(AnsiToUtf16(ansi, utf16.data()));
    for (const char16_t c : utf16)
        AppendUtf8(out, c);
    return out;
}

} // namespace tresvane::platform
