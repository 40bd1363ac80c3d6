#pragma once

#include "platform/codepage.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace tresvane::text {

// The advance in pixels of every character of the narrow code page in the view's font: one entry
// per single byte and one per double-byte code, each measured on first use through the front
// end's measuring function (the font's metrics). Advances are
// measured, never assumed, so characters the font lacks (shown from a fallback font or as "?")
// come out as wide as they are drawn.
class WidthTable
{
public:
    // Measures the advance of one character, given as the UTF-16 text it is drawn as (Shown in
    // narrow_text.h).
    using Measure = std::function<double(std::u16string_view character)>;

    explicit WidthTable(Measure measure);

    // Forgets every advance and measures from now on with `measure` (a new font).
    void Reset(Measure measure);

    // The advance of the character that starts at `line[i]`; `length` is set to its byte count.
    double Advance(std::string_view line, std::size_t i, std::size_t &length)
    {
        const float known = KnownAdvance(m_advances->data(), line, i, length);
        return known >= 0.0F ? known : MeasureAt(line, i, length);
    }
    // The sum of the advances of the characters of `line`.
    double Width(std::string_view line);

private:
    // The advance of the character at `line[i]` from `advances` when it was measured already,
    // with `length` set to its byte count; negative when it was not.
    static float KnownAdvance(const float *advances, std::string_view line, std::size_t i,
                              std::size_t &length) noexcept
    {
        const auto lead = static_cast<unsigned char>(line[i]);
        if (lead < 0x80) {
            length = 1;
            return advances[lead];
        }
        if (lead >= 0x81 && i + 1 < line.size()) {
            const auto trail = static_cast<unsigned char>(line[i + 1]);
            const float advance = advances[256 + (std::size_t {lead} << 8 | trail)];
            if (advance >= 0.0F && platform::IsDoubleByteAt(platform::NarrowView(line), i)) {
                length = 2;
                return advance;
            }
        }
        return -1.0F;
    }
    double MeasureAt(std::string_view line, std::size_t i, std::size_t &length);
    double Measured(std::size_t slot, std::string_view character);

    Measure m_measure;
    // 256 single bytes, then 65536 double-byte codes; negative while not yet measured.
    std::unique_ptr<std::array<float, 256 + 65536>> m_advances;
};

} // namespace tresvane::text
