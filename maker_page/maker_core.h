#pragma once

// The maker's page pane apart from any browser engine or toolkit: the page's address, the marker
// check and the fallback fragment. The Qt pane (maker_page.h) and the Win32 pane use the same.

#include "maker_page/maker_settings.h"
#include "platform/narrow_string.h"

#include <string>
#include <string_view>

namespace tresvane::maker {

// The address of the maker's page, http://<kHost>/pro/htm.htm, as UTF-8 text.
std::string PageAddressText();

// The address of the maker's home page (kHomePage), as UTF-8 text.
std::string HomePageAddressText();

// The page marker as narrow text, the form ContainsMarker looks for by default.
inline constexpr platform::NarrowView kNarrowPageMarker = platform::NarrowView::Ascii(kPageMarker);

// The fallback fragment as narrow (GBK) text: a hidden input carrying the page marker, the
// maker's name, a link to `homePage` (an encoded address, UTF-8) whose text is the same address,
// a line break and four of the maker's products. One line; no tabs.
platform::NarrowString FallbackFragment(std::string_view homePage);

// True when the narrow text `html` holds `marker` (case-sensitive). A match only counts when it
// starts at a character of the code page: the trail byte of a double-byte character is never the
// start of a match, so a Chinese character cannot lend its second byte to the marker.
bool ContainsMarker(platform::NarrowView html, platform::NarrowView marker = kNarrowPageMarker);

} // namespace tresvane::maker
