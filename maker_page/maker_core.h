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

// How one marker check ended, in either window's pane.
enum class CheckOutcome {
    Skipped, // no engine, the engine was busy, or a new load began while the check ran
    MarkerFound, // the body carries the marker: the page stays as it is
    FallbackShown, // the marker was missing: the body now holds the fallback fragment
    BlankDocumentLoaded, // the load had failed: a blank document is loading, whose check shows
                         // the fallback fragment in it
    NoBody, // no current document, or one without a body: nothing was changed
    Failed, // the engine reported an error, which went to the error report
};

// What the marker check of a completed load does once it has read the body (the top-level
// document's, never a frame's): MarkerFound when `carriesMarker` (the page stays); after a failed
// load (`loadFailed`: the engine shows its error page, whose body it styles) BlankDocumentLoaded,
// a blank document to be loaded, whose own check puts the fragment there; otherwise
// FallbackShown, the body's content to become the fallback fragment.
CheckOutcome MarkerCheckStep(bool carriesMarker, bool loadFailed) noexcept;

} // namespace tresvane::maker
