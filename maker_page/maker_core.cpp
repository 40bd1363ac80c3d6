// The maker's page pane without a browser engine: the page's address, the marker check and the
// fallback fragment.

#include "maker_page/maker_core.h"

#include "platform/codepage.h"

namespace tresvane::maker {

// Builds the page's addresses and fallback text from the settings' constants, and decides a marker
// check: whether ContainsMarker found the marker goes into MarkerCheckStep together with the
// load's result.
std::string PageAddressText()
{
    return std::string("http://") + kHost + kPagePath;
}

std::string HomePageAddressText()
{
    return kHomePage;
}

platform::NarrowString FallbackFragment(std::string_view homePage)
{
    const std::string home(homePage);
    std::string utf8;
    utf8 += "<input type=hidden value=";
    utf8 += kPageMarker;
    utf8 += "> ";
    utf8 += kMakerName;
    utf8 += " <a href=\"" + home + "\">" + home + "</a><br> ";
    utf8 += kProducts[0];
    utf8 += "  ";
    utf8 += kProducts[1];
    utf8 += ' ';
    utf8 += kProducts[2];
    utf8 += ' ';
    utf8 += kProducts[3];
    return platform::ToAnsi(utf8);
}

bool ContainsMarker(platform::NarrowView html, platform::NarrowView marker)
{
    // Adding on the left avoids the unsigned wrap that subtracting a longer marker's size would
    // cause; an empty marker matches at once.
    for (std::size_t i = 0; i + marker.Size() <= html.Size();) {
        if (html.Bytes().compare(i, marker.Size(), marker.Bytes()) == 0)
            return true;
        i += platform::IsDoubleByteAt(html, i) ? 2U : 1U;
    }
    return false;
}

CheckOutcome MarkerCheckStep(bool carriesMarker, bool loadFailed) noexcept
{
    // The marker is tested first, so a body that carries it stays even when the load was reported
    // as failed.
    if (carriesMarker)
        return CheckOutcome::MarkerFound;
    return loadFailed ? CheckOutcome::BlankDocumentLoaded : CheckOutcome::FallbackShown;
}

} // namespace tresvane::maker
