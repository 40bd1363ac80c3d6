#include "maker_page/js_literal.h"

namespace tresvane::maker {

namespace {

QString Hex4(char16_t unit)
{
    return QStringLiteral("\\u%1").arg(static_cast<uint>(unit), 4, 16, QLatin1Char('0'));
}

} // namespace

QString JsStringLiteral(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'<':
        case u'\u2028':
        case u'\u2029':
            out += Hex4(u);
            break;
        default:
            if (u < 0x20 || u == 0x7F || c.isSurrogate())
                out += Hex4(u);
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace tresvane::maker
