// The maker's page pane's texts on Windows: the marker search through the code page, the fallback
// fragment for the document and for the link control, and the frameset's script.

#include "app_win/maker_text.h"

#include "maker_page/maker_core.h"
#include "maker_page/script_literal.h"
#include "platform/codepage.h"

namespace tresvane::winapp {

bool CarriesMarker(std::wstring_view bodyHtml)
{
    return maker::ContainsMarker(platform::ToAnsi(bodyHtml));
}

std::wstring FallbackHtml(const std::wstring &homePage)
{
    const platform::NarrowString fragment
            = maker::FallbackFragment(platform::Utf8FromNative(homePage));
    return platform::NativeFromUtf8(platform::FromAnsi(fragment));
}

std::wstring FallbackLinkMarkup(const std::wstring &homePage)
{
    // What the fragment shows: its hidden input shows nothing, its blanks fall together as HTML
    // lets them, and its <br> is the line break.
    std::wstring markup = platform::NativeFromUtf8(maker::kMakerName);
    markup += L" <a href=\"" + homePage + L"\">" + homePage + L"</a>\n";
    for (const char *product : maker::kProducts) {
        if (markup.back() != L'\n')
            markup += L' ';
        markup += platform::NativeFromUtf8(product);
    }
    return markup;
}

std::wstring FramesetScript(std::wstring_view html)
{
    const std::u16string literal = maker::ScriptStringLiteral(
            std::u16string_view(reinterpret_cast<const char16_t *>(html.data()), html.size()));
    return L"(function () { var old = document.body, fresh = document.createElement('body'); "
           L"old.parentNode.replaceChild(fresh, old); fresh.innerHTML = "
           + std::wstring(literal.begin(), literal.end()) + L"; })()";
}

} // namespace tresvane::winapp
