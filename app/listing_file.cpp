// A listing's lines as the walk made them, written to a file.

#include "app/listing_file.h"

#include "session/listing_file.h"
#include "text/line_store.h"

namespace tresvane::app {

void SaveListing(const text::LineStore &store, const std::string &path)
{
    session::ListingFile file(path);
    for (std::size_t i = 0; i < store.LineCount(); ++i)
        file.AddLine(store.Line(i));
    file.Commit();
}

} // namespace tresvane::app
