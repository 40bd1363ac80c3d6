// A Qt string as a JavaScript string literal, escaped so that it can neither end the literal nor
// the script.

#include "maker_page/js_literal.h"

namespace tresvane::maker {

QString JsStringLiteral(QStringView text)
{
    const std::u16string literal = ScriptStringLiteral(
            std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size())));
    return QString::fromUtf16(literal.data(), static_cast<qsizetype>(literal.size()));
}

} // namespace tresvane::maker
