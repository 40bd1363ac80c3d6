#pragma once

#include <string>
#include <string_view>

namespace tresvane::maker {

// `text` (UTF-16) as a JavaScript string literal in double quotes, every character that could
// end the literal or the script escaped: quotes, backslash, line terminators (U+2028 and U+2029
// too), other control characters, lone and paired surrogates, and "<" so that no "</script>" can
// appear. Needs nothing but the standard library; both windows use it.
std::u16string ScriptStringLiteral(std::u16string_view text);

} // namespace tresvane::maker
