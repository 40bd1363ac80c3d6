// Lists a large tree through the real main window on the offscreen display and prints the
// figures: the walk's wall time against tree(1), the Save time, peak memory, and the latency of
// Stop clicks posted at random moments of a walk.
//
//   tresvane_window_bench TREE [TRIES]                 the figures
//   tresvane_window_bench --screenshot PNG DIRECTORY    a picture of the window listing DIRECTORY

#include "app/directory_list_box.h"
#include "app/error_report.h"
#include "app/output_view.h"
#include "app/tfmain.h"
#include "maker_page/maker_page.h"
#include "maker_page/maker_page_view.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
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

// Wall time of tree(1) listing `dir` into /dev/null.
double TimeTree(const std::string &dir)
{
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        ::execlp("tree", "tree", "-a", "-U", "--noreport", "-n", dir.c_str(),
                 static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "tree failed\n");
    return Seconds(Clock::now() - start);
}

long PeakRssMiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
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
}

int Screenshot(const QString &png, const std::string &dir)
{
    TFMain window;
    window.show();
    // The maker's page cannot be reached here: wait for the pane to show its fallback.
    using Outcome = tresvane::maker::MakerPageView::CheckOutcome;
    QSignalSpy checked(window.MakerPage(), &tresvane::maker::MakerPageView::checkFinished);
    while (checked.wait(15000)) {
        const auto outcome = checked.takeFirst().at(0).value<Outcome>();
        std::fprintf(stderr, "pane check: %d\n", static_cast<int>(outcome));
        if (outcome != Outcome::Skipped)
            break;
    }
    Control<tresvane::app::DirectoryListBox>(window, "DirectoryListBox1")->SetDirectory(dir);
    Control<QPushButton>(window, "Button2")->click();
    // Let the pane paint its new content before the picture is taken.
    QTest::qWait(1500);
    return window.grab().save(png) ? 0 : 1;
}

int Bench(const std::string &dir, int tries)
{
    const QString savePath = QStringLiteral("/tmp/tresvane-window-bench-%1.txt").arg(::getpid());
    UseBenchDialogs(savePath);

    TimeTree(dir); // warms the page cache for both
    double treeWall = 1e9;
    for (int i = 0; i < 3; ++i)
        treeWall = std::min(treeWall, TimeTree(dir));

    TFMain window(nullptr, QUrl(QStringLiteral("about:blank")));
    window.show();
    QApplication::processEvents();
    Control<tresvane::app::DirectoryListBox>(window, "DirectoryListBox1")->SetDirectory(dir);
    auto *start = Control<QPushButton>(window, "Button2");
    auto *stop = Control<QPushButton>(window, "stop");
    auto *view = window.View();
    const long rssBefore = PeakRssMiB(); // the window with its browser pane, before any listing

    auto begin = Clock::now();
    start->click();
    const double walkWall = Seconds(Clock::now() - begin);
    const auto lines = static_cast<int>(view->Store().LineCount());

    begin = Clock::now();
    Control<QPushButton>(window, "Button1")->click();
    const double saveWall = Seconds(Clock::now() - begin);
    const long rss = PeakRssMiB();
    std::remove(savePath.toLocal8Bit().constData());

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
            latencies.push_back(Seconds(walkEnd - due) * 1000.0);
        QApplication::processEvents();
    }
    std::sort(latencies.begin(), latencies.end());

    std::printf("tree -a -U --noreport -n   wall %.3f s (best of 3)\n", treeWall);
    std::printf("window Start               wall %.3f s, %d lines, ratio to tree %.2f\n", walkWall,
                lines, walkWall / treeWall);
    std::printf("window Save                wall %.3f s\n", saveWall);
    std::printf("peak RSS after walk + save %ld MiB (before Start %ld MiB)\n", rss, rssBefore);
    if (!latencies.empty()) {
        std::printf("Stop latency over %zu tries  median %.1f ms, max %.1f ms\n", latencies.size(),
                    latencies[latencies.size() / 2], latencies.back());
    }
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
