#pragma once

#include "maker_page/script_literal.h"

#include <QString>
#include <QStringView>

namespace tresvane::maker {

// `text` as a JavaScript string literal in double quotes, every character that could end the
// literal or the script escaped (quotes, backslash, line terminators, other control characters,
// and "<" so that no "</script>" can appear): ScriptStringLiteral for Qt's strings. Needs Qt Core
// only.
QString JsStringLiteral(QStringView text);

} // namespace tresvane::maker
