#pragma once

#include <QString>
#include <cstddef>

class QPushButton;

namespace tresvane::app {
class TFMain;
}

namespace tresvane::bench {

// What the editing figures start from: the window's Start and Save buttons, the file the save
// dialog answers with, and the figures of the first listing of the same tree.
struct EditRun
{
    QPushButton *start = nullptr;
    QPushButton *save = nullptr;
    QString savePath;
    std::size_t lines = 0; // the lines of a listing of the tree
    double walkSeconds = 0; // the window's Start of that listing
    long firstListingKiB = 0; // the process's resident size after the first listing
    QString lastName; // the name on the listing's last line
    int keystrokes = 20; // the later keystrokes timed
};

// The process's resident size in KiB, now and at its peak (0 where the system does not tell).
struct Memory
{
    long currentKiB = 0;
    long peakKiB = 0;
};
Memory ProcessMemory();

// Lists the tree again through the window and edits it as a user does, through key events and
// the clipboard only, each step timed until the text has painted: keystrokes, a paste of 100,000
// lines, Ctrl+A and Delete and its undo, Save and find next beside the same on the listing
// unedited, and the process's size after the next Start. Prints the figures.
void PrintEditFigures(app::TFMain &window, const EditRun &run);

} // namespace tresvane::bench
