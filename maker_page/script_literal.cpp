// UTF-16 text as a JavaScript string literal, escaped so that it can neither end the literal nor
// the script.

#include "maker_page/script_literal.h"

namespace tresvane::maker {

namespace {

bool IsSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

void AppendHex4(std::u16string &out, char16_t unit)
{
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    out += u"\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(unit >> shift) & 0xF];
}

} // namespace

std::u16string ScriptStringLiteral(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const char16_t u : text) {
        switch (u) {
        case u'"':
            out += u"\\\"";
            break;
        case u'\\':
            out += u"\\\\";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\t':
            out += u"\\t";
            break;
        case u'<':
        case u'\u2028':
        case u'\u2029':
            AppendHex4(out, u);
            break;
        default:
            if (u < 0x20 || u == 0x7F || IsSurrogate(u))
                AppendHex4(out, u);
            else
                out += u;
        }
    }
    out += u'"';
    return out;
}

} // namespace tresvane::maker
