// Lists a large tree through the window on Windows (tresvane.exe's window, made in this process)
// and prints the figures, each beside its peer measured in the same run: tresvane-list.exe
// against the window's Start (each the best of TRIES runs), Save (the save dialog answered with
// a file beside the tree), find next from the first line to the last line's name, a page of
// scrolling in the output view with its painting, beside
// the same page painted again and the empty view painted (the floor of a paint under wine),
// and a screen reader's questions to the view's text pattern; then the listing edited as a user
// edits it (window_edit_bench_win.cpp).
//
//   tresvane_window_bench_win.exe TREE TRESVANE_LIST [TRIES]

#include "app_win/automation_api.h"
#include "app_win/choosers.h"
#include "app_win/error_report.h"
#include "app_win/output_view.h"
#include "app_win/tfmain.h"
#include "app_win/view_automation.h"
#include "platform/codepage.h"
#include "text/find_steps.h"
#include "text/line_store.h"
#include "text/narrow_text.h"
#include "window_edit_bench_win.h"

#include <algorithm>
#include <chrono>
#include <commctrl.h>
#include <cstdio>
#include <objbase.h>
#include <shellapi.h>
#include <string>
#include <windows.h>

namespace {

using Clock = std::chrono::steady_clock;
using tresvane::winapp::Control;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// A path of the Linux side (as the wine prefix sees it, drive Z:) or of Windows.
std::wstring WindowsPath(std::wstring path)
{
    if (!path.empty() && path[0] == L'/') {
        std::replace(path.begin(), path.end(), L'/', L'\\');
        path = L"Z:" + path;
    }
    return path;
}

// Wall time of the lister listing `tree` with its standard output on NUL.
double TimeLister(const std::wstring &lister, const std::wstring &tree)
{
    SECURITY_ATTRIBUTES inherit {sizeof inherit, nullptr, TRUE};
    HANDLE nul = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
    std::wstring commandLine = L"\"" + lister + L"\" \"" + tree + L"\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    PROCESS_INFORMATION process {};
    const auto start = Clock::now();
    if (!::CreateProcessW(lister.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                          CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "the lister did not start (%lu)\n", ::GetLastError());
        std::exit(1);
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    const double seconds = Seconds(Clock::now() - start);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    ::CloseHandle(nul);
    return seconds;
}

struct PaintTimes
{
    double average = 0; // milliseconds
    double worst = 0;
};

// Runs `step` `count` times and times each run.
template<typename Step> PaintTimes TimePaints(int count, Step step)
{
    PaintTimes times;
    double total = 0;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        step();
        const double ms = Seconds(Clock::now() - start) * 1000.0;
        times.worst = std::max(times.worst, ms);
        total += ms;
    }
    times.average = total / count;
    return times;
}

} // namespace

int main()
{
    using namespace tresvane;
    int argc = 0;
    // Unicode arguments (freed when the process ends).
    LPWSTR *argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv || argc < 3) {
        std::fprintf(stderr, "usage: tresvane_window_bench_win TREE TRESVANE_LIST [TRIES]\n");
        return 2;
    }
    const std::wstring tree = WindowsPath(argv[1]);
    const std::wstring lister = WindowsPath(argv[2]);
    const int tries = argc > 3 ? std::max(1, _wtoi(argv[3])) : 3;

    const INITCOMMONCONTROLSEX classes {sizeof(INITCOMMONCONTROLSEX),
                                        ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&classes);
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    const std::wstring saved = tree + L".bench-saved.txt";
    winapp::Dialogs &dialogs = winapp::CurrentDialogs();
    dialogs.askSaveFileName = [&](HWND, const std::wstring &) { return saved; };
    dialogs.confirm = [](HWND, const std::wstring &) { return true; };
    dialogs.showError = [](HWND, const std::wstring &, const std::wstring &message) {
        std::fprintf(stderr, "error: %s\n", platform::Utf8FromNative(message).c_str());
    };

    winapp::TFMain window;
    ::ShowWindow(window.Handle(), SW_SHOW);
    window.Directories().Open(tree);

    double listerBest = 0;
    double windowBest = 0;
    double firstListingMiB = 0; // the working set after the first listing
    for (int i = 0; i < tries; ++i) {
        const double listed = TimeLister(lister, tree);
        listerBest = i == 0 ? listed : std::min(listerBest, listed);
        const auto start = Clock::now();
        ::SendMessageW(window.Item(Control::Button2), BM_CLICK, 0, 0);
        const double shown = Seconds(Clock::now() - start);
        windowBest = i == 0 ? shown : std::min(windowBest, shown);
        if (i == 0)
            firstListingMiB = bench::ProcessWorkingSet().currentMiB;
    }
    const std::size_t lines = window.View().Store().LineCount();
    std::printf("lines listed:            %zu\n", lines);
    std::printf("tresvane-list.exe:       %.3f s (best of %d)\n", listerBest, tries);
    std::printf("window's Start:          %.3f s (best of %d)\n", windowBest, tries);
    std::printf("window / lister:         %.2fx (target: within 1.5x)\n", windowBest / listerBest);

    const auto saveStart = Clock::now();
    ::SendMessageW(window.Item(Control::Button1), BM_CLICK, 0, 0);
    std::printf("Save:                    %.3f s (target: within 0.5 s)\n",
                Seconds(Clock::now() - saveStart));
    ::DeleteFileW(saved.c_str());

    // Page down through the view, each page painted before the next.
    HWND view = window.Item(Control::RichEdit1);
    ::SetFocus(view);
    constexpr int kPages = 200;
    const auto repaint
            = [view] { ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); };

    // Find next from the first line to the last line's name (what follows its last mark), as
    // F3 steps it in the view: the match found, shown and painted.
    std::wstring lastName;
    {
        const text::LineStore &store = window.View().Store();
        const std::u16string last = text::Decode(store.Line(lines - 1).Bytes());
        const std::size_t nameAt = last.find_last_of(u"|\u2500");
        const std::u16string nameUnits
                = nameAt == std::u16string::npos ? last : last.substr(nameAt + 1);
        const text::SearchPattern name(nameUnits, false);
        lastName.assign(nameUnits.begin(), nameUnits.end());
        window.View().SetSelection({});
        const auto findStart = Clock::now();
        const auto found = text::FindFrom(store, name, window.View().CurrentSelection(), true);
        if (found)
            window.View().ShowMatch(found->match);
        repaint();
        const double findMs = Seconds(Clock::now() - findStart) * 1000.0;
        const bool onLast = found && found->match.line == lines - 1;
        std::printf("find next to the last line: %.1f ms%s (target: within 50 ms)\n", findMs,
                    onLast ? "" : " (not found there)");
        window.View().SetSelection({});
    }
    const PaintTimes scrolled = TimePaints(kPages, [&] {
        ::SendMessageW(view, WM_KEYDOWN, VK_NEXT, 0);
        repaint();
    });
    std::printf("scrolling a page:        %.2f ms on average, %.2f ms at worst over %d pages "
                "(target: within 16 ms)\n",
                scrolled.average, scrolled.worst, kPages);
    // What a page costs without the scroll: the same page painted again, and the floor, the
    // empty view painted (wine's display driver and the double buffer alone).
    const PaintTimes page = TimePaints(kPages, repaint);
    std::printf("painting a page again:   %.2f ms on average, %.2f ms at worst\n", page.average,
                page.worst);
    // A screen reader's questions: the first counts every line's characters once; each later
    // one (the caret's line, a line in the middle reached by moving a range) decodes a line.
    namespace uia = tresvane::winapp::uia;
    IRawElementProviderSimple *provider = window.View().Automation().Provider();
    IUnknown *pattern = nullptr;
    provider->GetPatternProvider(uia::kTextPattern, &pattern);
    uia::ITextProvider *text = nullptr;
    pattern->QueryInterface(uia::kTextProviderId, reinterpret_cast<void **>(&text));
    const auto firstStart = Clock::now();
    uia::ITextRangeProvider *document = nullptr;
    text->get_DocumentRange(&document);
    const double first = Seconds(Clock::now() - firstStart);
    constexpr int kQuestions = 100;
    double caretWorst = 0;
    for (int i = 0; i < kQuestions; ++i) {
        const auto start = Clock::now();
        SAFEARRAY *selection = nullptr;
        text->GetSelection(&selection);
        LONG index = 0;
        IUnknown *item = nullptr;
        ::SafeArrayGetElement(selection, &index, &item);
        uia::ITextRangeProvider *caret = nullptr;
        item->QueryInterface(uia::kTextRangeProviderId, reinterpret_cast<void **>(&caret));
        caret->ExpandToEnclosingUnit(uia::TextUnit::Line);
        BSTR line = nullptr;
        caret->GetText(-1, &line);
        ::SysFreeString(line);
        caret->Release();
        item->Release();
        ::SafeArrayDestroy(selection);
        caretWorst = std::max(caretWorst, Seconds(Clock::now() - start));
    }
    const auto middleStart = Clock::now();
    uia::ITextRangeProvider *middle = nullptr;
    document->Clone(&middle);
    middle->ExpandToEnclosingUnit(uia::TextUnit::Line);
    int moved = 0;
    middle->Move(uia::TextUnit::Line, static_cast<int>(lines / 2), &moved);
    BSTR middleLine = nullptr;
    middle->GetText(-1, &middleLine);
    const double middleSeconds = Seconds(Clock::now() - middleStart);
    ::SysFreeString(middleLine);
    middle->Release();
    document->Release();
    text->Release();
    pattern->Release();
    provider->Release();
    std::printf("text pattern, first:     %.2f ms (counts the characters of every line)\n",
                first * 1000.0);
    std::printf("the caret's line:        %.3f ms at worst over %d questions\n",
                caretWorst * 1000.0, kQuestions);
    std::printf("moving %d lines:     %.2f ms\n", moved, middleSeconds * 1000.0);
    window.View().Clear();
    repaint();
    const PaintTimes empty = TimePaints(kPages, repaint);
    std::printf("painting the empty view: %.2f ms on average, %.2f ms at worst\n", empty.average,
                empty.worst);
    std::fflush(stdout);

    // Editing the listing of the tree, as a user edits it.
    bench::EditRun edit;
    edit.saved = saved;
    edit.lines = lines;
    edit.walkSeconds = windowBest;
    edit.firstListingMiB = firstListingMiB;
    edit.lastName = lastName;
    bench::PrintEditFigures(window, edit);
    ::CoUninitialize();
    return 0;
}
