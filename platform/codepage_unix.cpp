// The code page on POSIX systems: conversions to it through iconv.

#include "platform/codepage.h"
#include "platform/codepage_detail.h"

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

// The number of characters of valid UTF-8 text.
std::size_t Utf8Characters(std::string_view s) noexcept
{
    std::size_t n = 0;
    for (const char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The number of characters of narrow text as the converter writes it.
std::size_t AnsiCharacters(std::string_view s) noexcept
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n)
        i += IsDoubleByteAt(NarrowView(s), i) ? 2u : 1u;
    return n;
}

// Code page 936's one single byte above ASCII: the euro sign, which the converter writes for
// U+20AC but does not read back.
constexpr unsigned char kEuroByte = 0x80;

} // namespace

namespace detail {

void AppendValidUtf8(std::string &out, std::string_view run)
{
    Converter &conv = ToAnsiConverter();
    // The run goes to the converter at once; a run it rejects is taken a character at a time so
    // that only the characters the code page lacks become "?". The converter drops some
    // characters without a trace (glibc: the tag characters); a run that comes out with fewer
    // characters than it had goes a character at a time too, and every character that yields
    // nothing becomes "?" as well.
    const std::size_t start = out.size();
    if (conv.Append(out, run)
        && AnsiCharacters(std::string_view(out).substr(start)) == Utf8Characters(run)) {
        return;
    }
    out.resize(start);
    for (std::size_t j = 0; j < run.size();) {
        const std::size_t n = Utf8SequenceLength(run.substr(j));
        const std::size_t before = out.size();
        if (!conv.Append(out, run.substr(j, n)) || out.size() == before)
            out.push_back('?');
        j += n;
    }
}

const DecodeTables &AnsiDecodeTables()
{
    static const DecodeTables kTables = [] {
        DecodeTables t;
        t.single[kEuroByte] = u'\u20AC';
        Converter conv("UTF-16LE", kAnsiCodePage);
        std::string utf16;
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                utf16.clear();
                if (trail != 0x7F && conv.Append(utf16, std::string_view(pair, 2))
                    && utf16.size() == 2) {
                    t.pair[lead << 8 | trail]
                            = static_cast<char16_t>(static_cast<unsigned char>(utf16[0])
                                                    | static_cast<unsigned char>(utf16[1]) << 8);
                }
            }
        }
        return t;
    }();
    return kTables;
}

} // namespace detail

} // namespace tresvane::platform
