#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

class QFont;

namespace tresvane::app {

// The advance in pixels of every character of the narrow code page in the view's font: one entry
// per single byte and one per double-byte code, each measured on first use. Advances are
// measured, never assumed, so characters the font lacks (shown from a fallback font or as "?")
// come out as wide as they are drawn.
class WidthTable
{
public:
    // Measures the advance of one character given in UTF-16.
    using Measure = std::function<double(std::u16string_view character)>;

    explicit WidthTable(Measure measure);
    // Measures with the metrics of `font`.
    static Measure MeasureFont(const QFont &font);

    // Forgets every advance and measures from now on with `measure` (a new font).
    void Reset(Measure measure);

    // The advance of the character that starts at `line[i]`; `length` is set to its byte count.
    double Advance(std::string_view line, std::size_t i, std::size_t &length)
    {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte < 0x80 && (*m_advances)[byte] >= 0.0F) {
            length = 1;
            return (*m_advances)[byte];
        }
        return MeasureAt(line, i, length);
    }
    // The sum of the advances of the characters of `line`.
    double Width(std::string_view line);

    // The text a character is drawn as: control characters are drawn as a blank, anything else
    // as the code page's decoder gives it.
    static std::u16string Shown(std::string_view character);

private:
    double MeasureAt(std::string_view line, std::size_t i, std::size_t &length);
    double Measured(std::size_t slot, std::string_view character);

    Measure m_measure;
    // 256 single bytes, then 65536 double-byte codes; negative while not yet measured.
    std::unique_ptr<std::array<float, 256 + 65536>> m_advances;
};

} // namespace tresvane::app
