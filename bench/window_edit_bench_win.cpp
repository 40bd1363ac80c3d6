// The editing figures of the Windows window benchmark: the window edited as a user edits it,
// through key messages posted to the focused window and the clipboard, each step handled as the
// message loop handles it and timed until the text has painted, beside its peer in the same run.

#include "window_edit_bench_win.h"

#include "app_win/error_report.h"
#include "app_win/find.h"
#include "app_win/tfmain.h"
#include "edit_step.h"
#include "platform/codepage.h"
#include "window_edit_input_win.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>
// After windows.h:
#include <dlgs.h>
#include <psapi.h>

namespace tresvane::bench {

namespace {

using winapp::Control;

// How long the find's count may take before the find next goes on without it, and how long a
// step may take before it counts as one the window cannot do.
constexpr auto kCountLimit = std::chrono::seconds {300};
constexpr auto kStepLimit = std::chrono::seconds {600};
constexpr int kPastedLines = 100000;

// The step limit: TRESVANE_EDIT_STEP_LIMIT seconds where it is set, else kStepLimit.
std::chrono::seconds StepLimit()
{
    const char *set = std::getenv("TRESVANE_EDIT_STEP_LIMIT");
    const long seconds = set ? std::strtol(set, nullptr, 10) : 0;
    return seconds > 0 ? std::chrono::seconds {seconds} : kStepLimit;
}

// The 100,000 lines pasted (CR LF line ends), and their bytes as Save writes them.
std::wstring PastedLines(unsigned long long &savedBytes)
{
    std::wstring lines;
    savedBytes = 0;
    for (int i = 0; i < kPastedLines; ++i) {
        wchar_t line[64];
        const int n
                = std::swprintf(line, std::size(line), L"|         |    pasted-line-%06d.txt", i);
        lines.append(line, static_cast<std::size_t>(n));
        lines += L"\r\n";
        savedBytes += static_cast<unsigned long long>(n) + 2;
    }
    return lines;
}

struct Saved
{
    double seconds = 0;
    unsigned long long bytes = 0;
};

// Save clicked, the save dialog answered with `path`; the file's size, then the file removed.
Saved SaveTo(const winapp::TFMain &window, const std::wstring &path)
{
    const auto begin = Clock::now();
    ::SendMessageW(window.Item(Control::Button1), BM_CLICK, 0, 0);
    Saved saved {std::chrono::duration<double>(Clock::now() - begin).count(), 0};
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        saved.bytes
                = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    ::DeleteFileW(path.c_str());
    return saved;
}

struct FindStep
{
    Step step;
    std::wstring status; // what the find dialog says after the find
    bool counted = false; // the dialog counted the matches before the timed find
};

// Find next as a user finds: Ctrl+Home in the text, Ctrl+F, the name typed into the find
// dialog and Find Next clicked, which selects the match and starts the count; once counted,
// Find Next clicked again, which goes round the whole text to the next match (the same one when
// the name is found once), timed until the text painted. The dialog is closed then.
FindStep FindToPaint(winapp::TFMain &window, const std::wstring &name)
{
    FindStep find;
    HWND text = TextWindow(window);
    ::SetFocus(text);
    PostToPaint(window, Press(VK_HOME), {VK_CONTROL});
    PostToPaint(window, Press('F'), {VK_CONTROL});
    HWND dialog = OwnedDialog(window.Handle());
    if (!dialog) {
        find.status = L"Ctrl+F opened no find dialog";
        return find;
    }
    ::SetDlgItemTextW(dialog, edt1, name.c_str());
    window.PumpMessages();
    ::SendMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    window.PumpMessages();
    const auto deadline = Clock::now() + kCountLimit;
    while (Clock::now() < deadline) {
        find.counted
                = DialogText(dialog, winapp::Finder::kStatusId).find(L'共') != std::wstring::npos;
        if (find.counted)
            break;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        window.PumpMessages();
    }
    find.step = ToPaint(window,
                        [dialog] { ::SendMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); });
    find.status = DialogText(dialog, winapp::Finder::kStatusId);
    if (find.status.rfind(L"第", 0) != 0)
        find.step.done = false; // no match selected
    ::SendMessageW(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    window.PumpMessages();
    ::SetFocus(TextWindow(window));
    return find;
}

std::string Utf8(const std::wstring &text)
{
    return platform::Utf8FromNative(text);
}

void PrintFind(const char *name, const FindStep &find)
{
    if (!find.step.done) {
        std::printf("%-36s n/a (%s)\n", name, Utf8(find.status).c_str());
        return;
    }
    std::printf("%-36s %9.2f ms, the dialog says \"%s\"%s\n", name, find.step.ms,
                Utf8(find.status).c_str(), find.counted ? "" : " (not counted before)");
}

} // namespace

WorkingSet ProcessWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters {};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters))
        return {};
    constexpr double kMiB = 1024.0 * 1024.0;
    return {static_cast<double>(counters.WorkingSetSize) / kMiB,
            static_cast<double>(counters.PeakWorkingSetSize) / kMiB};
}

void PrintEditFigures(winapp::TFMain &window, const EditRun &run)
{
    winapp::Dialogs &dialogs = winapp::CurrentDialogs();
    const winapp::Dialogs kept = dialogs;
    dialogs.askUnsavedEdits
            = [](HWND, const std::wstring &) { return winapp::UnsavedEditsAnswer::Discard; };
    dialogs.inform = [](HWND, const std::wstring &message) {
        std::fprintf(stderr, "told: %s\n", Utf8(message).c_str());
    };
    StepWatch watch(StepLimit());

    watch.Begin("Start");
    ::SendMessageW(window.Item(Control::Button2), BM_CLICK, 0, 0);
    window.PumpMessages();
    ::SetFocus(TextWindow(window));
    PostToPaint(window, Press(VK_HOME), {VK_CONTROL});

    // The listing unedited: Save, find next, and the text painted again.
    watch.Begin("Save, unedited");
    const Saved savedUnedited = SaveTo(window, run.saved);
    watch.Begin("find next, unedited");
    const FindStep findUnedited = FindToPaint(window, run.lastName);
    PostToPaint(window, Press(VK_HOME), {VK_CONTROL});
    std::vector<double> floors;
    for (int i = 0; i < run.keystrokes; ++i)
        floors.push_back(PaintAgain(TextWindow(window)));
    const double floor = Median(floors);
    std::printf("editing at %zu lines, each step from its messages to the text painted:\n",
                run.lines);
    std::printf("%-36s %9.2f ms (median of %d), the floor of every step below\n",
                "text painted again, nothing changed", floor, run.keystrokes);
    // The peers of the edited listing's figures, first: a step may end the run.
    std::printf("%-36s %9.3f s, %llu bytes\n", "Save, unedited", savedUnedited.seconds,
                savedUnedited.bytes);
    PrintFind("find next, unedited", findUnedited);
    std::fflush(stdout);

    // The first keystroke, then later ones at the caret, each with the working set it took.
    watch.Begin("keystroke, the first");
    WorkingSet before = ProcessWorkingSet();
    const Step first = PostToPaint(window, {{WM_CHAR, L'x', 1}});
    WorkingSet after = ProcessWorkingSet();
    const double firstGrowth = after.currentMiB - before.currentMiB;
    const double firstPeakGrowth = after.peakMiB - before.peakMiB;
    PrintStep("keystroke, the first", first, floor, "painted again", "report",
              "the text did not paint");
    watch.Begin("keystroke, later (median)");
    std::vector<double> later, laterGrowth;
    double laterPeakGrowth = 0;
    bool laterDone = true;
    for (int i = 0; i < run.keystrokes; ++i) {
        before = ProcessWorkingSet();
        const Step step = PostToPaint(window, {{WM_CHAR, L'y', 1}});
        after = ProcessWorkingSet();
        laterDone = laterDone && step.done;
        later.push_back(step.ms);
        laterGrowth.push_back(after.currentMiB - before.currentMiB);
        laterPeakGrowth = std::max(laterPeakGrowth, after.peakMiB - before.peakMiB);
    }
    PrintStep("keystroke, later (median)", {laterDone, Median(later)}, floor, "painted again",
              "report", "the text did not paint");
    std::printf("%-36s the first %+.1f MiB (peak %+.1f MiB), a later one %+.2f MiB median (peak "
                "%+.2f MiB at most; peaks since the process began) (target: 16 MiB)\n",
                "working set growth for a keystroke", firstGrowth, firstPeakGrowth,
                Median(laterGrowth), laterPeakGrowth);
    std::fflush(stdout);

    // Paste of 100,000 lines at the caret.
    watch.Begin("paste of 100,000 lines (Ctrl+V)");
    unsigned long long pastedBytes = 0;
    SetClipboardText(PastedLines(pastedBytes));
    const Step paste = PostToPaint(window, Press('V'), {VK_CONTROL});
    const double walkPer100k = run.walkSeconds * 1000.0 * kPastedLines
                               / static_cast<double>(std::max<std::size_t>(run.lines, 1));
    PrintStep("paste of 100,000 lines (Ctrl+V)", paste, walkPer100k, "Start for as many lines",
              "200 ms", "the text did not paint");
    std::fflush(stdout);

    // Ctrl+A and Delete, and its undo; the text's length, where the window tells it, whether
    // each did its part.
    watch.Begin("Ctrl+A and Delete");
    const LRESULT lengthBefore = TextLength(TextWindow(window));
    const Step all = PostToPaint(window, Press('A'), {VK_CONTROL});
    Step removed = PostToPaint(window, Press(VK_DELETE));
    const char *removedWhy = "the text did not paint";
    if (removed.done && lengthBefore > 0 && TextLength(TextWindow(window)) > 1) {
        removed.done = false;
        removedWhy = "the text was not removed";
    }
    const Step selectAndDelete {all.done && removed.done, all.ms + removed.ms};
    PrintStep("Ctrl+A and Delete", selectAndDelete, floor, "painted again", "100 ms", removedWhy);
    if (selectAndDelete.done)
        std::printf("  of which Ctrl+A                    %9.2f ms, Delete %.2f ms\n", all.ms,
                    removed.ms);
    std::fflush(stdout);
    watch.Begin("its undo (Ctrl+Z)");
    Step undone = PostToPaint(window, Press('Z'), {VK_CONTROL});
    const char *undoneWhy = "the text did not paint";
    if (undone.done && lengthBefore > 0 && TextLength(TextWindow(window)) != lengthBefore) {
        undone.done = false;
        undoneWhy = "the undo did not bring the text back";
    }
    PrintStep("its undo (Ctrl+Z)", undone, floor, "painted again", "100 ms", undoneWhy);
    std::fflush(stdout);

    // The edited listing saved and searched.
    watch.Begin("Save, edited");
    const Saved savedEdited = SaveTo(window, run.saved);
    const unsigned long long expected = savedUnedited.bytes + pastedBytes
                                        + static_cast<unsigned long long>(1 + run.keystrokes);
    std::printf("%-36s %9.3f s, %llu bytes; unedited %.3f s, %llu bytes; %.2fx (target: 1.2x)%s\n",
                "Save, edited", savedEdited.seconds, savedEdited.bytes, savedUnedited.seconds,
                savedUnedited.bytes,
                savedUnedited.seconds > 0 ? savedEdited.seconds / savedUnedited.seconds : 0.0,
                savedEdited.bytes == expected ? "" : " (NOT THE BYTES OF THE EDITS MADE)");
    std::fflush(stdout);
    watch.Begin("find next over edited text");
    const FindStep findEdited = FindToPaint(window, run.lastName);
    PrintFind("find next over edited text", findEdited);
    if (findUnedited.step.done && findEdited.step.done)
        std::printf("  edited / unedited                  %.2fx (target: within 50 ms)\n",
                    findEdited.step.ms / findUnedited.step.ms);
    std::fflush(stdout);

    // Start again: the edits are thrown away (the question is answered so).
    watch.Begin("working set after Start again");
    ::SendMessageW(window.Item(Control::Button2), BM_CLICK, 0, 0);
    window.PumpMessages();
    const WorkingSet restarted = ProcessWorkingSet();
    std::printf("%-36s %.0f MiB, the first listing %.0f MiB, %.2fx (target: within 1.1x)\n",
                "working set after Start again", restarted.currentMiB, run.firstListingMiB,
                run.firstListingMiB > 0 ? restarted.currentMiB / run.firstListingMiB : 0.0);
    std::fflush(stdout);
    watch.Begin(nullptr);
    dialogs = kept;
}

} // namespace tresvane::bench
