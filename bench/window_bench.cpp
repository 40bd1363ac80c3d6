// Lists a large tree through the real main window on the offscreen display and prints the
// figures, each beside its peer measured in the same run: tree(1) and tresvane-list against the
// window's Start (each the best of three runs), Save, peak memory, the first resize after two
// copies of the tree (twice the lines), a scroll step, the questions of assistive tools (the text
// of a line and the caret's offset through the view's accessible interface), the latency of Stop
// clicks posted at random moments of a walk, and find: the next match when the only one is on the
// last line, the count of a common word and the longest step of the event loop while it counts;
// then the listing edited as a user edits it (window_edit_bench.cpp).
//
//   tresvane_window_bench TREE [TRIES]                 the figures
//   tresvane_window_bench --screenshot PNG DIRECTORY    a picture of the window listing DIRECTORY

#include "app/directory_list_box.h"
#include "app/drive_combo_box.h"
#include "app/error_report.h"
#include "app/tfmain.h"
#include "app/view/find_bar.h"
#include "app/view/output_view.h"
#include "maker_page/maker_page.h"
#include "maker_page/maker_page_view.h"
#include "platform/codepage.h"
#include "text/search.h"
#include "window_edit_bench.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using tresvane::app::TFMain;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double Milliseconds(Clock::duration d)
{
    return Seconds(d) * 1000.0;
}

// Wall time of a program run with its standard output on /dev/null.
double TimeRun(const std::vector<std::string> &command)
{
    std::vector<char *> argv;
    for (const std::string &arg : command)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        if (!std::freopen("/dev/null", "w", stdout))
            ::_exit(126);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s failed\n", command[0].c_str());
    return Seconds(Clock::now() - start);
}

double BestOf(int runs, const std::vector<std::string> &command)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, TimeRun(command));
    return best;
}

long PeakRssMiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

struct Spread
{
    double median = 0, max = 0;
};

Spread SpreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

template<typename T> T *Control(TFMain &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

void UseBenchDialogs(const QString &savePath)
{
    auto &dialogs = tresvane::app::CurrentDialogs();
    dialogs.showError = [](QWidget *, const QString &, const QString &message) {
        std::fprintf(stderr, "error: %s\n", qPrintable(message));
    };
    dialogs.askSaveFileName = [savePath](QFileDialog &, const QString &) { return savePath; };
    dialogs.confirmReplace = [](QWidget *, const QString &) { return true; };
    // The edits of the editing steps are thrown away by the next Start.
    dialogs.askUnsavedEdits
            = [](QWidget *, const QString &) { return tresvane::app::UnsavedEditsAnswer::Discard; };
}

int Screenshot(const QString &png, const std::string &dir)
{
    TFMain window;
    window.show();
    // The maker's page cannot be reached here: wait for the pane to show its fallback.
    using Outcome = tresvane::maker::MakerPageView::CheckOutcome;
    QSignalSpy checked(window.MakerPage(), &tresvane::maker::MakerPageView::CheckFinished);
    while (checked.wait(15000)) {
        const auto outcome = checked.takeFirst().at(0).value<Outcome>();
        std::fprintf(stderr, "pane check: %d\n", static_cast<int>(outcome));
        if (outcome != Outcome::Skipped)
            break;
    }
    Control<tresvane::app::DriveComboBox>(window, "DriveComboBox1")->ShowDriveOf(dir);
    Control<tresvane::app::DirectoryListBox>(window, "DirectoryListBox1")->SetDirectory(dir);
    Control<QPushButton>(window, "Button2")->click();
    // Let the pane paint its new content before the picture is taken.
    QTest::qWait(1500);
    return window.grab().save(png) ? 0 : 1;
}

// Times `steps` scroll steps of the view from the middle of the listing, each painted.
Spread TimeScroll(tresvane::app::OutputView &view, QAbstractSlider::SliderAction action, int steps)
{
    view.ScrollToRow(view.Store().LineCount() / 2);
    view.viewport()->repaint();
    std::vector<double> times;
    for (int i = 0; i < steps; ++i) {
        const auto begin = Clock::now();
        view.verticalScrollBar()->triggerAction(action);
        view.viewport()->repaint();
        times.push_back(Milliseconds(Clock::now() - begin));
    }
    return SpreadOf(times);
}

// The questions a screen reader asks through the view's accessible interface: the first (the
// character count, which counts the lines' characters once), then the text of the line at random
// offsets and the caret's offset on random lines.
struct AccessibleTimes
{
    double first = 0;
    Spread lineText, caret;
};

AccessibleTimes TimeAccessible(tresvane::app::OutputView &view, int tries)
{
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&view)->textInterface();
    AccessibleTimes times;
    auto begin = Clock::now();
    const int count = text->characterCount();
    times.first = Milliseconds(Clock::now() - begin);
    std::mt19937 random(54321);
    std::uniform_int_distribution<int> offset(0, std::max(0, count - 1));
    std::uniform_int_distribution<std::size_t> line(0, view.Store().LineCount() - 1);
    std::vector<double> lineTimes, caretTimes;
    for (int i = 0; i < tries; ++i) {
        int start = 0, end = 0;
        begin = Clock::now();
        const QString read
                = text->textAtOffset(offset(random), QAccessible::LineBoundary, &start, &end);
        lineTimes.push_back(Milliseconds(Clock::now() - begin));
        if (read.isEmpty())
            std::fprintf(stderr, "no line read\n");
        const std::size_t at = line(random);
        view.SetSelection({{at, 0}, {at, view.Store().Line(at).Size()}});
        begin = Clock::now();
        if (text->cursorPosition() < 0)
            std::fprintf(stderr, "no caret offset\n");
        caretTimes.push_back(Milliseconds(Clock::now() - begin));
    }
    times.lineText = SpreadOf(lineTimes);
    times.caret = SpreadOf(caretTimes);
    return times;
}

// Times a resize of the window by `dx` pixels, until the view has painted.
double TimeResize(TFMain &window, int dx)
{
    const auto begin = Clock::now();
    window.resize(window.width() + dx, window.height());
    QApplication::processEvents();
    window.View()->viewport()->repaint();
    return Milliseconds(Clock::now() - begin);
}

struct FindFigures
{
    std::string name; // the name on the last line, looked for
    std::uint64_t nameMatches = 0;
    bool foundOnLastLine = false;
    double nextMs = 0; // find next through the window (F3), from the first line
    double nextModelMs = 0; // the same in the text model alone
    std::uint64_t wordMatches = 0;
    double countMs = 0; // the count through the window, in slices from idle time
    double countModelMs = 0; // the count in the text model alone, at once
    double longestStepMs = 0; // the longest step of the event loop meanwhile
    // The peer of the text model: memmem for the same bytes (in their case only),
    // over the same runs of lines, for the name and for the word.
    double nextPeerMs = 0;
    double countPeerMs = 0;
    std::uint64_t wordPeerMatches = 0;
};

// The places of `bytes` in the lines of the store (where lines lie one after another, a place
// may take the end of one and the start of the next): the peer of the text model's search.
// Stops at the first place when `first` is set.
std::uint64_t PeerCount(const tresvane::text::LineStore &store, std::string_view bytes, bool first)
{
    std::uint64_t count = 0;
    for (std::size_t line = 0; line < store.LineCount();) {
        const std::size_t runEnd = store.BlockRunEnd(line);
        const tresvane::platform::NarrowView lastLine = store.Line(runEnd - 1);
        const char *at = store.Line(line).Data();
        const char *const end = lastLine.Data() + lastLine.Size();
        while ((at = static_cast<const char *>(::memmem(at, static_cast<std::size_t>(end - at),
                                                        bytes.data(), bytes.size())))
               != nullptr) {
            ++count;
            if (first)
                return count;
            at += bytes.size();
        }
        line = runEnd;
    }
    return count;
}

// What the status of the find bar says while it counts, and once it has counted.
bool Counted(const QLabel &status)
{
    return status.text().contains(QStringLiteral("共"))
           || status.text() == QStringLiteral("找不到");
}

// Finds the name on the last line from the first line, and counts a common word, through the
// window's find bar and in the text model alone.
FindFigures TimeFind(TFMain &window, tresvane::app::OutputView &view, const char *word)
{
    namespace text = tresvane::text;
    FindFigures figures;
    const text::LineStore &store = view.Store();
    const std::size_t last = store.LineCount() - 1;
    const std::string line = tresvane::platform::FromAnsi(store.Line(last));
    // The name is what follows the last mark: a vertical mark before a directory's name, a
    // horizontal one before a file's.
    std::size_t nameAt = 0;
    for (const std::string mark : {"|", "\u2500"}) {
        const std::size_t at = line.rfind(mark);
        if (at != std::string::npos)
            nameAt = std::max(nameAt, at + mark.size());
    }
    figures.name = line.substr(nameAt);
    const text::SearchPattern name = text::SearchPattern::FromUtf8(figures.name, false);
    text::MatchCounter nameCounter(name);
    while (!nameCounter.Step(store, std::size_t {1} << 20)) { }
    figures.nameMatches = nameCounter.Count();

    auto *bar = window.findChild<tresvane::app::FindBar *>(QStringLiteral("FindBar"));
    auto *edit = window.findChild<QLineEdit *>(QStringLiteral("findEdit"));
    auto *status = window.findChild<QLabel *>(QStringLiteral("findStatus"));
    view.setFocus();
    bar->OpenAction()->trigger();
    edit->setText(QString::fromStdString(figures.name));
    while (!Counted(*status))
        QApplication::processEvents();
    view.SetSelection({});
    auto begin = Clock::now();
    bar->FindNextAction()->trigger();
    view.viewport()->repaint();
    figures.nextMs = Milliseconds(Clock::now() - begin);
    figures.foundOnLastLine = view.CurrentSelection().Start().line == last;
    begin = Clock::now();
    (void)text::FindNext(store, name, {});
    figures.nextModelMs = Milliseconds(Clock::now() - begin);

    const text::SearchPattern common(std::u16string(word, word + std::strlen(word)), false);
    begin = Clock::now();
    text::MatchCounter counter(common);
    while (!counter.Step(store, std::size_t {1} << 20)) { }
    figures.countModelMs = Milliseconds(Clock::now() - begin);
    begin = Clock::now();
    figures.wordPeerMatches = PeerCount(store, word, false);
    figures.countPeerMs = Milliseconds(Clock::now() - begin);
    const std::string nameBytes = tresvane::platform::ToAnsi(figures.name).Bytes();
    begin = Clock::now();
    (void)PeerCount(store, nameBytes, true);
    figures.nextPeerMs = Milliseconds(Clock::now() - begin);

    begin = Clock::now();
    edit->setText(QString::fromLatin1(word));
    while (!Counted(*status)) {
        const auto step = Clock::now();
        QApplication::processEvents();
        figures.longestStepMs = std::max(figures.longestStepMs, Milliseconds(Clock::now() - step));
    }
    figures.countMs = Milliseconds(Clock::now() - begin);
    figures.wordMatches = counter.Count();
    bar->Close();
    return figures;
}

int Bench(const std::string &dir, int tries)
{
    const std::string tmp = std::filesystem::temp_directory_path().string();
    const QString savePath
            = QString::fromStdString(tmp + "/tresvane-window-bench-" + std::to_string(::getpid()));
    const std::string listPath = savePath.toStdString() + ".list";
    UseBenchDialogs(savePath);

    // Peers: tree(1) and the lister writing its file, on the same cached tree.
    const std::vector<std::string> tree {"tree", "-a", "-U", "--noreport", "-n", dir};
    const std::vector<std::string> lister {TRESVANE_LIST, dir, "-o", listPath};
    TimeRun(tree); // warms the page cache for all
    const double treeWall = BestOf(3, tree);
    const double listWall = BestOf(3, lister);
    std::remove(listPath.c_str());

    TFMain window(nullptr, QUrl(QStringLiteral("about:blank")));
    window.show();
    QApplication::processEvents();
    auto *chooser = Control<tresvane::app::DirectoryListBox>(window, "DirectoryListBox1");
    chooser->SetDirectory(dir);
    auto *start = Control<QPushButton>(window, "Button2");
    auto *stop = Control<QPushButton>(window, "stop");
    tresvane::app::OutputView *view = window.View();
    const long rssBefore = PeakRssMiB(); // the window with its browser pane, before any listing

    // Best of three, as the peers are timed; the first is shown as well.
    std::vector<double> walks;
    Clock::time_point begin;
    long firstListingKiB = 0; // the process's size after the first listing
    for (int i = 0; i < 3; ++i) {
        begin = Clock::now();
        start->click();
        walks.push_back(Seconds(Clock::now() - begin));
        if (i == 0)
            firstListingKiB = tresvane::bench::ProcessMemory().currentKiB;
    }
    const double firstWalk = walks.front();
    const double walkWall = *std::min_element(walks.begin(), walks.end());
    const auto lines = static_cast<unsigned long>(view->Store().LineCount());

    begin = Clock::now();
    Control<QPushButton>(window, "Button1")->click();
    const double saveWall = Seconds(Clock::now() - begin);
    const long rss = PeakRssMiB();
    std::remove(savePath.toLocal8Bit().constData());

    const Spread rowStep = TimeScroll(*view, QAbstractSlider::SliderSingleStepAdd, 50);
    const Spread pageStep = TimeScroll(*view, QAbstractSlider::SliderPageStepAdd, 50);
    const AccessibleTimes accessible = TimeAccessible(*view, 200);

    const FindFigures find = TimeFind(window, *view, "file");

    // Each Stop click is posted at a random moment of a walk: the timer is started in the walk's
    // first message pump, and the latency runs from the moment it is due to the walk's end.
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> moment(0.0, walkWall * 0.9);
    std::vector<double> latencies;
    while (static_cast<int>(latencies.size()) < tries) {
        const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::duration<double>(moment(random)));
        Clock::time_point due;
        bool clicked = false;
        // Both timers belong to this try and are stopped with it, so none fires in a later walk.
        QTimer arm, click;
        arm.setSingleShot(true);
        click.setSingleShot(true);
        click.setTimerType(Qt::PreciseTimer);
        QObject::connect(&click, &QTimer::timeout, stop, [&] {
            clicked = true;
            stop->click();
        });
        QObject::connect(&arm, &QTimer::timeout, stop, [&] {
            due = Clock::now() + delay;
            click.start(delay);
        });
        arm.start(0);
        start->click();
        const auto walkEnd = Clock::now();
        arm.stop();
        click.stop();
        if (clicked)
            latencies.push_back(Milliseconds(walkEnd - due));
        QApplication::processEvents();
    }
    const Spread stopLatency = SpreadOf(latencies);

    // Twice the lines: a folder with two links to the tree, both walked.
    const std::string twice = tmp + "/tresvane-window-bench-twice-" + std::to_string(::getpid());
    std::filesystem::create_directory(twice);
    std::filesystem::create_directory_symlink(dir, twice + "/a");
    std::filesystem::create_directory_symlink(dir, twice + "/b");
    chooser->SetDirectory(twice);
    begin = Clock::now();
    start->click();
    const double twiceWall = Seconds(Clock::now() - begin);
    const auto twiceLines = static_cast<unsigned long>(view->Store().LineCount());
    std::filesystem::remove_all(twice);
    const double firstResize = TimeResize(window, -37);
    std::vector<double> resizes;
    for (int i = 0; i < 10; ++i)
        resizes.push_back(TimeResize(window, i % 2 ? 53 : -53));
    const Spread laterResize = SpreadOf(resizes);

    std::printf("tree -a -U --noreport -n        wall %.3f s (best of 3)\n", treeWall);
    std::printf("tresvane-list -o                wall %.3f s (best of 3), %.2fx tree\n", listWall,
                listWall / treeWall);
    std::printf("window Start                    wall %.3f s (best of 3), %lu lines, %.2fx tree, "
                "%.2fx tresvane-list\n",
                walkWall, lines, walkWall / treeWall, walkWall / listWall);
    std::printf("window Start, the first         wall %.3f s, %.2fx tree, %.2fx tresvane-list\n",
                firstWalk, firstWalk / treeWall, firstWalk / listWall);
    std::printf("window Save                     wall %.3f s\n", saveWall);
    std::printf("peak RSS after walk + save      %ld MiB (before Start %ld MiB)\n", rss, rssBefore);
    std::printf("scroll step, one row            median %.2f ms, max %.2f ms (50 steps)\n",
                rowStep.median, rowStep.max);
    std::printf("scroll step, one page           median %.2f ms, max %.2f ms (50 steps)\n",
                pageStep.median, pageStep.max);
    std::printf(
            "screen reader at %lu lines   first question %.1f ms (counts the characters once)\n",
            lines, accessible.first);
    std::printf("  text of a line at an offset   median %.3f ms, max %.3f ms (200 tries)\n",
                accessible.lineText.median, accessible.lineText.max);
    std::printf("  caret offset                  median %.3f ms, max %.3f ms (200 tries)\n",
                accessible.caret.median, accessible.caret.max);
    std::printf("find next, the only match on the last line  %.1f ms%s (text model alone %.1f ms), "
                "\"%s\" matched %llu time(s), %lu lines\n",
                find.nextMs, find.foundOnLastLine ? "" : " (NOT FOUND THERE)", find.nextModelMs,
                find.name.c_str(), static_cast<unsigned long long>(find.nameMatches), lines);
    std::printf("count every \"file\"                          %.1f ms in slices (text model alone "
                "%.1f ms), %llu matches\n",
                find.countMs, find.countModelMs, static_cast<unsigned long long>(find.wordMatches));
    std::printf("  peer, memmem in one case                   find next %.1f ms (text model / peer "
                "%.2f), count %.1f ms, %llu matches (text model / peer %.2f)\n",
                find.nextPeerMs, find.nextModelMs / find.nextPeerMs, find.countPeerMs,
                static_cast<unsigned long long>(find.wordPeerMatches),
                find.countModelMs / find.countPeerMs);
    std::printf("longest event-loop step while counting      %.2f ms\n", find.longestStepMs);
    std::printf("Stop latency over %zu tries      median %.1f ms, max %.1f ms\n", latencies.size(),
                stopLatency.median, stopLatency.max);
    std::printf("window Start, two links         wall %.3f s, %lu lines\n", twiceWall, twiceLines);
    std::printf("first resize after %lu lines %.1f ms; later resizes median %.1f ms, max %.1f "
                "ms\n",
                twiceLines, firstResize, laterResize.median, laterResize.max);
    std::fflush(stdout);

    // Editing the listing of the tree, as a user edits it.
    chooser->SetDirectory(dir);
    tresvane::bench::EditRun edit;
    edit.start = start;
    edit.save = Control<QPushButton>(window, "Button1");
    edit.savePath = savePath;
    edit.lines = lines;
    edit.walkSeconds = walkWall;
    edit.firstListingKiB = firstListingKiB;
    edit.lastName = QString::fromStdString(find.name);
    tresvane::bench::PrintEditFigures(window, edit);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tresvane::maker::PrepareEngineEnvironment();
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 4 && args[1] == QStringLiteral("--screenshot"))
        return Screenshot(args[2], args[3].toStdString());
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: %s TREE [TRIES] | --screenshot PNG DIRECTORY\n",
                     qPrintable(args.value(0)));
        return 2;
    }
    return Bench(args[1].toStdString(), args.size() == 3 ? args[2].toInt() : 20);
}
