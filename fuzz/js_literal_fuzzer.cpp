// Checks the pane's script-literal escaping: the literal, read back by a plain reader of
// JavaScript's double-quoted string literals, gives exactly the text (every UTF-16 unit, lone
// surrogates included), and it holds nothing raw that could end the literal or the script
// around it: no quote or backslash outside an escape, no line terminator, no other control
// character, no surrogate and no "<".
//
// Input: the text as UTF-16 units, two bytes each, low byte first; an odd last byte is left out.

#include "maker_page/js_literal.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

std::optional<unsigned> HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return std::nullopt;
}

bool IsLineTerminator(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

// Reads `count` hex digits at `literal[i]` into `value`.
bool ReadHex(const QString &literal, qsizetype &i, int count, char32_t &value)
{
    value = 0;
    for (int k = 0; k < count; ++k, ++i) {
        if (i >= literal.size())
            return false;
        const auto digit = HexDigit(literal[i].unicode());
        if (!digit)
            return false;
        value = value << 4 | *digit;
    }
    return true;
}

void AppendCodePoint(QString &out, char32_t c)
{
    if (c >= 0x10000) {
        out += QChar(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        out += QChar(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out += QChar(static_cast<char16_t>(c));
    }
}

// The value of a double-quoted JavaScript string literal, or nothing when `literal` is not one
// (or holds a legacy octal escape, which strict code refuses).
std::optional<QString> ReadLiteral(const QString &literal)
{
    if (literal.size() < 2 || literal.front() != u'"' || literal.back() != u'"')
        return std::nullopt;
    const qsizetype end = literal.size() - 1;
    QString value;
    for (qsizetype i = 1; i < end;) {
        const char16_t c = literal[i].unicode();
        if (c == u'"' || c == u'\n' || c == u'\r')
            return std::nullopt;
        if (c != u'\\') {
            value += QChar(c);
            ++i;
            continue;
        }
        if (++i >= end)
            return std::nullopt; // the escape would take the closing quote
        const char16_t e = literal[i++].unicode();
        char32_t code = 0;
        switch (e) {
        case u'b':
            value += QChar(u'\b');
            break;
        case u'f':
            value += QChar(u'\f');
            break;
        case u'n':
            value += QChar(u'\n');
            break;
        case u'r':
            value += QChar(u'\r');
            break;
        case u't':
            value += QChar(u'\t');
            break;
        case u'v':
            value += QChar(u'\v');
            break;
        case u'0':
            if (i < end && literal[i] >= u'0' && literal[i] <= u'9')
                return std::nullopt;
            value += QChar(u'\0');
            break;
        case u'x':
            if (!ReadHex(literal, i, 2, code))
                return std::nullopt;
            value += QChar(static_cast<char16_t>(code));
            break;
        case u'u':
            if (i < end && literal[i] == u'{') {
                ++i;
                while (i < end && literal[i] != u'}') {
                    const auto digit = HexDigit(literal[i++].unicode());
                    if (!digit || code > 0x10FFFF)
                        return std::nullopt;
                    code = code << 4 | *digit;
                }
                if (i >= end || code > 0x10FFFF)
                    return std::nullopt;
                ++i;
                AppendCodePoint(value, code);
            } else {
                if (!ReadHex(literal, i, 4, code))
                    return std::nullopt;
                value += QChar(static_cast<char16_t>(code));
            }
            break;
        default:
            if (e >= u'1' && e <= u'9')
                return std::nullopt;
            if (e == u'\r' && i < end && literal[i] == u'\n')
                ++i;
            if (!IsLineTerminator(e)) // a line continuation adds nothing
                value += QChar(e);
        }
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QString text;
    text.reserve(static_cast<qsizetype>(size / 2));
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += QChar(static_cast<char16_t>(data[i] | data[i + 1] << 8));

    const QString literal = tresvane::maker::JsStringLiteral(text);
    const std::optional<QString> value = ReadLiteral(literal);
    Check(value.has_value());
    Check(*value == text);

    bool escaped = false;
    for (qsizetype i = 1; i + 1 < literal.size(); ++i) {
        const char16_t c = literal[i].unicode();
        Check(c >= 0x20 && c != 0x7F && !IsLineTerminator(c) && !QChar::isSurrogate(c)
              && c != u'<');
        Check(escaped || c != u'"');
        escaped = !escaped && c == u'\\';
    }
    return 0;
}
