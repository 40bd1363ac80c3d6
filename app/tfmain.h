#pragma once

#include "listing/walk.h"

#include <QUrl>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class QFileDialog;
class QMenu;
class QPlainTextEdit;

namespace Ui {
class TFMain;
} // namespace Ui

namespace tresvane::maker {
class MakerPageView;
} // namespace tresvane::maker

namespace tresvane::app {

class OutputView;

// The main window: the listing settings in its controls, the drive and directory choosers, the
// output view, and the Start, Stop and Save commands. It is the host of the directory walk: the
// walk reads its settings from the controls at their point of use and appends to the output view.
class TFMain : public QWidget, public listing::WalkHost
{
    Q_OBJECT

public:
    // The most text the output view takes, counting one for each line break: narrow bytes while
    // it shows the listing as the walk made it, characters once the user edited it. A line past
    // it ends the walk with "RichEdit line insertion error".
    static constexpr qsizetype kViewCapacity = qsizetype {512} * 1024 * 1024;
    // The caption is updated at most this often during a walk.
    static constexpr std::chrono::milliseconds kCaptionInterval {100};
    // A message pump returns at once when the last one ran less than this long ago.
    static constexpr std::chrono::milliseconds kPumpSlice {8};

    // `makerPage` is the page the browser pane loads when the window is created.
    explicit TFMain(QWidget *parent = nullptr, const QUrl &makerPage = DefaultMakerPage());
    static QUrl DefaultMakerPage();
    ~TFMain() override;

    // The panel in the top right corner that holds the maker's page pane.
    QWidget *MakerPanel() const;
    maker::MakerPageView *MakerPage() const { return WebBrowser1; }

    // Event handlers, each called with errors going to the error report.
    void FormCreate();
    void Button2Click(); // Start: lists the chosen directory into the output view
    void stopClick(); // Stop: requests the running walk to end
    void Button1Click(); // Save: writes the output view to a file the user chooses
    void DriveComboBox1Change();
    void cbSpaceClick();
    void EditSExit();
    void EditGExit();
    void EditHExit();
    void editSpaceExit();
    void WebBrowser1DocumentComplete();

    // Opens the directory `path` (UTF-8, as given on the command line: relative to the working
    // directory, links kept as written) in the directory chooser, as if the user had opened it.
    // An error goes to the error report, and the chooser stays where it was.
    void OpenDirectory(const std::string &path);

    // True while Start runs a walk.
    bool Walking() const { return m_walking; }
    // The output view as the walk writes it; the editor that took its place once the user
    // changed its text (null before).
    OutputView *View() const;
    QPlainTextEdit *Editor() const { return m_editor; }
    // The window's caption outside a walk.
    QString Caption() const { return m_caption; }
    // Changes the view's capacity (tests use a small one).
    void SetViewCapacity(qsizetype characters) { m_viewCapacity = characters; }
    // Changes how often the caption shows the progress of a walk.
    void SetCaptionInterval(std::chrono::milliseconds interval) { m_captionInterval = interval; }
    // The caption during a walk that has listed `lines` lines so far.
    static QString ProgressCaption(const QString &caption, std::uint64_t lines);

    // listing::WalkHost
    void AppendLine(platform::NarrowView line) override;
    platform::NarrowString LineMark() override { return FLineMark; }
    platform::NarrowString BlankMark() override { return m_blankMark; }
    platform::NarrowString BranchMark() override { return m_branchMark; }
    platform::NarrowString HorizontalMark() override { return m_horizontalMark; }
    bool SpaceMode() override;
    bool HideFiles() override;
    platform::NarrowString FileMask() override { return m_fileMask; }
    void PumpMessages() override;
    bool StopRequested() override { return FStopRequested; }

    // Word wrap of the view and of the editor that takes its place: on by default; the context
    // menu of either turns it off and on ("自动换行").
    bool LineWrap() const;
    void SetLineWrap(bool wrap);

    // The smallest size of the window: Start, Stop and Save stay in sight, with room below them.
    QSize MinimumWindowSize() const;
    // Moves the window, frame included, into `available` (and makes it smaller when it does not
    // fit), as at its first showing, where `available` is its screen's available area.
    void KeepWithin(const QRect &available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ConnectHandlers();
    void AddShortcutsAndTips();
    void AddLineWrapAction(QMenu &menu);
    void FlushLines();
    void EditView(QEvent &change);
    void ShowProgress();
    void PlacePanel4();

    std::unique_ptr<Ui::TFMain> m_ui; // the controls of the form
    platform::NarrowString FLineMark; // the mark drawn at separator positions
    bool FStopRequested = false;

    // Narrow forms of the mark edits and the file mask, kept in step with their texts.
    platform::NarrowString m_verticalMark, m_blankMark, m_branchMark, m_horizontalMark, m_fileMask;

    QPlainTextEdit *m_editor = nullptr; // in the view's place once the user edited the text
    QString m_caption;
    std::uint64_t m_listed = 0; // lines listed by the running walk
    std::chrono::steady_clock::time_point m_lastCaption;
    std::chrono::milliseconds m_captionInterval = kCaptionInterval;

    // Lines on their way into the editor (once the user edited the view during a walk).
    platform::NarrowString m_pending; // lines not yet in the view, each ended by '\n'
    QString m_flushText; // the lines of a flush on their way into the view
    qsizetype m_viewLength = 0; // characters in the editor at the last flush
    qsizetype m_viewCapacity = kViewCapacity;
    std::chrono::steady_clock::time_point m_lastPump;
    bool m_walking = false;
    bool m_closeAfterWalk = false;
    bool m_placedOnScreen = false;
    bool m_lineWrap = true;

    QFileDialog *SaveDialog1 = nullptr;
    maker::MakerPageView *WebBrowser1 = nullptr;
    QUrl m_makerPage;
    QString m_lastSavePath;
};

} // namespace tresvane::app
