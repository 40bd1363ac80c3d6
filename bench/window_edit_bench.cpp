// The editing figures of the window benchmark: the window edited as a user edits it, through key
// events sent to the focused widget and the clipboard, each step timed from its key to the text's
// repaint, beside its peer in the same run.

#include "window_edit_bench.h"

#include "app/tfmain.h"
#include "app/view/output_view.h"
#include "edit_step.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tresvane::bench {

namespace {

using Clock = std::chrono::steady_clock;

// How long a step may take before it counts as one the window cannot do.
constexpr auto kStepLimit = std::chrono::seconds {300};
constexpr int kPastedLines = 100000;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double MiB(long kib)
{
    return static_cast<double>(kib) / 1024.0;
}

// Sets the process's peak resident size to its size now, so that the next peak is the next
// step's own; false where the system does not let it.
bool ResetPeak()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.flush();
    return static_cast<bool>(refs);
}

// The surface a text widget paints on: a scroll area's viewport, or the widget itself.
QWidget *Surface(QWidget *text)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(text))
        return area->viewport();
    return text;
}

// Handles the window's events until `surface` has painted.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *surface)
        : m_surface(surface)
    {
        if (surface)
            surface->installEventFilter(this);
    }
    ~PaintWatch() override
    {
        if (m_surface)
            m_surface->removeEventFilter(this);
    }
    PaintWatch(const PaintWatch &) = delete;
    PaintWatch &operator=(const PaintWatch &) = delete;

    // True once the surface painted, false when it did not within the limit.
    bool Wait()
    {
        const auto deadline = Clock::now() + kStepLimit;
        while (!m_painted && m_surface && Clock::now() < deadline)
            QApplication::processEvents();
        return m_painted;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_surface && event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    QPointer<QWidget> m_surface;
    bool m_painted = false;
};

// Sends a key to the focused widget and times it until the text has painted: `text`, or the
// widget that has the focus after the key (the editor, where one took the view's place).
Step KeyToPaint(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                QWidget *text = nullptr)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return {};
    const auto begin = Clock::now();
    QTest::keyClick(focus, key, modifiers);
    PaintWatch watch(Surface(text ? text : QApplication::focusWidget()));
    const bool painted = watch.Wait();
    return {painted, Milliseconds(Clock::now() - begin)};
}

// The text's own repaint, nothing changed: the floor of every step.
double PaintAgain(QWidget *text)
{
    const auto begin = Clock::now();
    PaintWatch watch(Surface(text));
    Surface(text)->update();
    watch.Wait();
    return Milliseconds(Clock::now() - begin);
}

// The characters of the text as a screen reader counts them; none without the interface.
std::optional<int> CharacterCount(QWidget *text)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(text);
    QAccessibleTextInterface *textInterface = accessible ? accessible->textInterface() : nullptr;
    if (!textInterface)
        return std::nullopt;
    return textInterface->characterCount();
}

struct Saved
{
    double seconds = 0;
    std::uintmax_t bytes = 0;
};

// Save clicked, the save dialog answered with `path`; the file's size, then the file removed.
Saved SaveTo(QPushButton &save, const QString &path)
{
    const auto begin = Clock::now();
    save.click();
    Saved saved {std::chrono::duration<double>(Clock::now() - begin).count(), 0};
    std::error_code error;
    const std::filesystem::path file = path.toStdString();
    saved.bytes = std::filesystem::file_size(file, error);
    if (error)
        saved.bytes = 0;
    std::filesystem::remove(file, error);
    return saved;
}

struct FindStep
{
    Step step;
    QString status; // what the find bar says after the find
    bool counted = false; // the bar counted the matches before the find
};

// Find next as a user finds: Ctrl+Home in the text, Ctrl+F, the name typed into the find bar,
// the count awaited, then F3; timed from F3 to the text's repaint. Esc closes the bar.
FindStep FindToPaint(app::TFMain &window, QWidget *text, const QString &name)
{
    FindStep find;
    text->setFocus();
    KeyToPaint(Qt::Key_Home, Qt::ControlModifier, text);
    QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!edit) {
        find.status = QStringLiteral("Ctrl+F gave no find field the focus");
        return find;
    }
    // Typed as an input method commits a Chinese name.
    edit->selectAll();
    QInputMethodEvent typed;
    typed.setCommitString(name);
    QApplication::sendEvent(edit, &typed);
    auto *status = window.findChild<QLabel *>(QStringLiteral("findStatus"));
    const auto deadline = Clock::now() + kStepLimit;
    while (status && Clock::now() < deadline) {
        find.counted = status->text().contains(QStringLiteral("共"))
                       || status->text() == QStringLiteral("找不到");
        if (find.counted)
            break;
        QApplication::processEvents();
    }
    find.step = KeyToPaint(Qt::Key_F3, Qt::NoModifier, text);
    if (status)
        find.status = status->text();
    if (!find.status.startsWith(QStringLiteral("第")))
        find.step.done = false; // no match selected
    if (QWidget *focus = QApplication::focusWidget())
        QTest::keyClick(focus, Qt::Key_Escape);
    QApplication::processEvents();
    return find;
}

// The 100,000 lines pasted, as the clipboard holds text (LF line ends); their bytes as Save
// writes them (CR LF).
QString PastedLines(std::uintmax_t &savedBytes)
{
    QString lines;
    savedBytes = 0;
    for (int i = 0; i < kPastedLines; ++i) {
        const QString line = QStringLiteral("|         |    pasted-line-%1.txt")
                                     .arg(i, 6, 10, QLatin1Char('0'));
        lines += line;
        lines += QLatin1Char('\n');
        savedBytes += static_cast<std::uintmax_t>(line.size()) + 2;
    }
    return lines;
}

void PrintFind(const char *name, const FindStep &find)
{
    if (!find.step.done) {
        std::printf("%-36s n/a (%s)\n", name, qPrintable(find.status));
        return;
    }
    std::printf("%-36s %9.2f ms, the bar says \"%s\"%s\n", name, find.step.ms,
                qPrintable(find.status), find.counted ? "" : " (not counted before)");
}

} // namespace

Memory ProcessMemory()
{
    Memory memory;
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:")
            status >> memory.currentKiB;
        else if (word == "VmHWM:")
            status >> memory.peakKiB;
    }
    return memory;
}

void PrintEditFigures(app::TFMain &window, const EditRun &run)
{
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
    run.start->click();
    QApplication::processEvents();
    QWidget *text = window.View();
    text->setFocus();
    KeyToPaint(Qt::Key_Home, Qt::ControlModifier, text);

    // The listing unedited: Save, find next, and the text painted again.
    const Saved savedUnedited = SaveTo(*run.save, run.savePath);
    const FindStep findUnedited = FindToPaint(window, text, run.lastName);
    text->setFocus();
    KeyToPaint(Qt::Key_Home, Qt::ControlModifier, text);
    std::vector<double> floors;
    for (int i = 0; i < run.keystrokes; ++i)
        floors.push_back(PaintAgain(text));
    const double floor = Median(floors);

    // The first keystroke, then later ones at the caret, each with the memory it took: the
    // growth of the resident size and of its peak (set to the size before each keystroke).
    const bool peakReset = ResetPeak();
    Memory before = ProcessMemory();
    const Step first = KeyToPaint(Qt::Key_X);
    Memory after = ProcessMemory();
    const long firstGrowth = after.currentKiB - before.currentKiB;
    const long firstPeakGrowth = after.peakKiB - before.currentKiB;
    text = QApplication::focusWidget();
    std::vector<double> later, laterGrowth;
    long laterPeakGrowth = 0;
    bool laterDone = true;
    for (int i = 0; i < run.keystrokes; ++i) {
        ResetPeak();
        before = ProcessMemory();
        const Step step = KeyToPaint(Qt::Key_Y);
        after = ProcessMemory();
        laterDone = laterDone && step.done;
        later.push_back(step.ms);
        laterGrowth.push_back(static_cast<double>(after.currentKiB - before.currentKiB));
        laterPeakGrowth = std::max(laterPeakGrowth, after.peakKiB - before.currentKiB);
    }
    text = QApplication::focusWidget();

    // Paste of 100,000 lines at the caret.
    std::uintmax_t pastedBytes = 0;
    QGuiApplication::clipboard()->setText(PastedLines(pastedBytes));
    const Step paste = KeyToPaint(Qt::Key_V, Qt::ControlModifier);
    text = QApplication::focusWidget();

    // Ctrl+A and Delete, and its undo; the screen reader's count tells whether each did its part.
    const std::optional<int> countBefore = CharacterCount(text);
    const Step all = KeyToPaint(Qt::Key_A, Qt::ControlModifier);
    Step removed = KeyToPaint(Qt::Key_Delete);
    const std::optional<int> countRemoved = CharacterCount(text);
    const char *removedWhy = "the text did not paint";
    if (removed.done && countRemoved && *countRemoved > 1) {
        removed.done = false;
        removedWhy = "the text was not removed";
    }
    const Step selectAndDelete {all.done && removed.done, all.ms + removed.ms};
    Step undone = KeyToPaint(Qt::Key_Z, Qt::ControlModifier);
    const std::optional<int> countUndone = CharacterCount(text);
    const char *undoneWhy = "the text did not paint";
    if (undone.done && countBefore && countUndone != countBefore) {
        undone.done = false;
        undoneWhy = "the undo did not bring the text back";
    }

    // The edited listing saved and searched.
    const Saved savedEdited = SaveTo(*run.save, run.savePath);
    const FindStep findEdited = FindToPaint(window, text, run.lastName);

    // Start again: the edits are thrown away (the question is answered so). The 100,000 lines
    // the benchmark put on the clipboard go first: in a session they would be another program's,
    // and in this process they are no part of the window's size.
    QGuiApplication::clipboard()->clear();
    run.start->click();
    QApplication::processEvents();
    const Memory restarted = ProcessMemory();

    std::printf("editing at %zu lines, each step from its key to the text painted:\n", run.lines);
    std::printf("%-36s %9.2f ms (median of %d), the floor of every step below\n",
                "text painted again, nothing changed", floor, run.keystrokes);
    PrintStep("keystroke, the first", first, floor, "painted again", "16 ms",
              "the text did not paint");
    PrintStep("keystroke, later (median)", {laterDone, Median(later)}, floor, "painted again",
              "16 ms", "the text did not paint");
    std::printf("%-36s the first %+.1f MiB (peak %+.1f MiB), a later one %+.2f MiB median (peak "
                "%+.2f MiB at most)%s (target: 16 MiB)\n",
                "memory growth for a keystroke", MiB(firstGrowth), MiB(firstPeakGrowth),
                Median(laterGrowth) / 1024.0, MiB(laterPeakGrowth),
                peakReset ? "" : " (the peak could not be reset: peaks since the start)");
    const double walkPer100k = run.walkSeconds * 1000.0 * kPastedLines
                               / static_cast<double>(std::max<std::size_t>(run.lines, 1));
    PrintStep("paste of 100,000 lines (Ctrl+V)", paste, walkPer100k, "Start for as many lines",
              "200 ms", "the text did not paint");
    PrintStep("Ctrl+A and Delete", selectAndDelete, floor, "painted again", "100 ms", removedWhy);
    if (selectAndDelete.done)
        std::printf("  of which Ctrl+A                    %9.2f ms, Delete %.2f ms\n", all.ms,
                    removed.ms);
    PrintStep("its undo (Ctrl+Z)", undone, floor, "painted again", "100 ms", undoneWhy);
    const std::uintmax_t expected
            = savedUnedited.bytes + pastedBytes + static_cast<std::uintmax_t>(1 + run.keystrokes);
    std::printf("%-36s %9.3f s, %ju bytes; unedited %.3f s, %ju bytes; %.2fx (target: 1.2x)%s\n",
                "Save, edited", savedEdited.seconds, savedEdited.bytes, savedUnedited.seconds,
                savedUnedited.bytes,
                savedUnedited.seconds > 0 ? savedEdited.seconds / savedUnedited.seconds : 0.0,
                savedEdited.bytes == expected ? "" : " (NOT THE BYTES OF THE EDITS MADE)");
    PrintFind("find next, unedited", findUnedited);
    PrintFind("find next over edited text", findEdited);
    if (findUnedited.step.done && findEdited.step.done)
        std::printf("  edited / unedited                  %.2fx (target: within 50 ms)\n",
                    findEdited.step.ms / findUnedited.step.ms);
    std::printf("%-36s %.0f MiB, the first listing %.0f MiB, %.2fx (target: within 1.1x)\n",
                "process size after Start again", MiB(restarted.currentKiB),
                MiB(run.firstListingKiB),
                run.firstListingKiB > 0 ? static_cast<double>(restarted.currentKiB)
                                                  / static_cast<double>(run.firstListingKiB)
                                        : 0.0);
}

} // namespace tresvane::bench
