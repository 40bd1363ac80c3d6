#pragma once

// The maker's settings: the page shown in the browser pane, its marker, and the names the
// fallback fragment and the window caption show. Texts are UTF-8 here; the pane converts them
// to the narrow code page where the fragment is composed.

// The build sets the host (the CMake cache variable TRESVANE_MAKER_HOST), for every target that
// uses the pane.
#ifndef TRESVANE_MAKER_HOST
#error "TRESVANE_MAKER_HOST must be defined by the build"
#endif

namespace tresvane::maker {

// Host of the maker's web server (the CMake cache variable TRESVANE_MAKER_HOST).
inline constexpr const char *kHost = TRESVANE_MAKER_HOST;
// Path of the maker's page on that host, reached over HTTP.
inline constexpr const char *kPagePath = "/pro/htm.htm";
// The word the maker's page carries in its body, and the fallback fragment in a hidden input.
inline constexpr const char *kPageMarker = "qlvtrzea";
// The maker's name and home page, as the fallback fragment shows them.
inline constexpr const char *kMakerName = "林丰软件工作室";
inline constexpr const char *kHomePage = "http://" TRESVANE_MAKER_HOST "/";
// Four of the maker's other products, as the fallback fragment lists them.
inline constexpr const char *kProducts[4]
        = {"林丰批量改名", "林丰图片浏览", "林丰剪贴板助手", "林丰文本替换"};
// The web address and the name the window caption shows after the program's title.
inline constexpr const char *kCaptionAddress = "www.lindenfold.example";
inline constexpr const char *kCaptionName = "林丰软件工作室";

} // namespace tresvane::maker
