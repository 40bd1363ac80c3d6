#pragma once

// The Save command apart from any toolkit: the file it offers, the questions it asks and the
// writing of the file, for both windows.

#include "platform/narrow_string.h"

#include <functional>
#include <string>

namespace tresvane::session {

// What Save needs of the window it runs in: its dialogs, its file system's view of the chosen
// path and the text it shows. Paths are native paths as UTF-8.
class SaveFront
{
public:
    virtual ~SaveFront() = default;

    // Runs the save dialog offering `offered` (a full path; empty: nothing) and gives the chosen
    // file's path, or an empty string when the user cancelled.
    virtual std::string AskFileName(const std::string &offered) = 0;
    // The chosen path as a full path.
    virtual std::string FullPath(const std::string &chosen) = 0;
    // True when something stands at `path`, also a link that leads nowhere.
    virtual bool Exists(const std::string &path) = 0;
    // Asks whether the existing file `path` may be replaced; true for yes.
    virtual bool ConfirmReplace(const std::string &path) = 0;
    // The folder the first Save of a root's listing offers its file in: the user's home.
    virtual std::string HomeFolder() = 0;

    // Shows the lines the walk holds back, so that Save writes them too.
    virtual void Flush() = 0;
    // Hands each line of the text as shown to `take`, in the code page's bytes and without its
    // line break: `last` is false for a line that a line break follows in the file, true for a
    // last line that the file ends with and that gets none.
    virtual void
    ForEachShownLine(const std::function<void(platform::NarrowView line, bool last)> &take)
            = 0;
    // The file holds the text as it is now, written in full: the text holds no unsaved edits any
    // more. Not called when the writing failed.
    virtual void TextSaved() = 0;
    // Runs `write`, which writes the file (the window may show that it is busy meanwhile).
    virtual void Writing(const std::function<void()> &write) { write(); }
};

// Save: the first one offers the listed directory's name with ".txt", beside the directory
// (FirstSavePath: "根目录.txt" in the home folder for a root), the later ones the file saved
// last; it asks before it replaces an existing file, then writes the text as shown (its lines in
// the code page's bytes, as the view holds them) through ListingFile. Errors of the writing go to
// the caller, and the text stays unsaved.
class SaveFlow
{
public:
    // Start lists the directory at the native path `directory`.
    void Listed(std::string directory) { m_listedDirectory = std::move(directory); }
    // The file the next Save offers.
    std::string Offered(SaveFront &front) const;
    // Runs Save through `front`; true when the file was written.
    bool Save(SaveFront &front);

private:
    std::string m_listedDirectory;
    std::string m_lastPath;
};

} // namespace tresvane::session
