// The directory chooser's subdirectories, read through the platform's directory search.

#include "session/directory_rules.h"

#include "platform/dir_search.h"

namespace tresvane::session {

std::vector<platform::NativeString> ChooserSubdirectories(const platform::NativeString &directory)
{
    std::vector<platform::NativeString> names;
    // The attribute mask lets directories through, hidden and system ones not.
    platform::DirSearch search(directory, platform::NarrowView::Ascii("*"),
                               platform::attr::kDirectory);
    for (platform::DirEntry entry; search.Next(entry);) {
        if (entry.attributes & platform::attr::kDirectory)
            names.push_back(std::move(entry.nativeName));
    }
    return names;
}

} // namespace tresvane::session
