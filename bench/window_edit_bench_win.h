#pragma once

#include <cstddef>
#include <string>

namespace tresvane::winapp {
class TFMain;
}

namespace tresvane::bench {

// What the editing figures start from: the file the save dialog answers with and the figures of
// the first listing of the same tree.
struct EditRun
{
    std::wstring saved; // the file Save writes
    std::size_t lines = 0; // the lines of a listing of the tree
    double walkSeconds = 0; // the window's Start of that listing
    double firstListingMiB = 0; // the process's working set after the first listing
    std::wstring lastName; // the name on the listing's last line
    int keystrokes = 20; // the later keystrokes timed
};

// The process's working set in MiB, now and at its peak since the process began.
struct WorkingSet
{
    double currentMiB = 0;
    double peakMiB = 0;
};
WorkingSet ProcessWorkingSet();

// Lists the tree again through the window and edits it as a user does, through the messages of
// keys posted to the focused window and the clipboard only, each step handled as the message
// loop handles it and timed until the text has painted: keystrokes, a paste of 100,000 lines,
// Ctrl+A and Delete and its undo, Save and find next beside the same on the listing unedited,
// and the process's size after the next Start. Prints the figures.
void PrintEditFigures(winapp::TFMain &window, const EditRun &run);

} // namespace tresvane::bench
