#pragma once

// The texts of the maker's page pane on Windows: the marker search in the engine's UTF-16 HTML,
// the fallback fragment as the document and as the link control take it, and the script that
// writes it in place of a frameset.

#include <string>
#include <string_view>

namespace tresvane::winapp {

// True when the body's HTML, as the engine gives it (UTF-16), holds the page marker once turned
// into narrow text in the system's code page.
bool CarriesMarker(std::wstring_view bodyHtml);

// The fallback fragment linking to `homePage`, in the form the document takes it (UTF-16).
std::wstring FallbackHtml(const std::wstring &homePage);

// The fallback fragment as the markup of a link control, as a user sees it in the page: the
// maker's name, the link to `homePage` whose text is the address, a line break and the products.
std::wstring FallbackLinkMarkup(const std::wstring &homePage);

// The script that puts a new body with `html` as its content in place of a frameset; `html`
// reaches the page as a string literal, never as script code.
std::wstring FramesetScript(std::wstring_view html);

} // namespace tresvane::winapp
