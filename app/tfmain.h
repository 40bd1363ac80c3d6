#pragma once

// The main form keeps the names it was designed with. Its controls (see tfmain.ui):
//   Panel1             the top panel: the buttons, the drive list, the settings
//   Button2            Start (开始): lists the chosen directory into the view
//   stop               Stop (停止): ends a running listing
//   Button1            Save (保存): writes the view to a text file
//   DriveComboBox1     the drive (file system) chooser
//   eFileType          the file mask
//   cbPath             hide files (不显示文件): directory lines only
//   cbSpace            space mode (目录线用空格): blanks instead of the vertical mark
//   Label1             the caption of the marks (分隔线)
//   EditS, EditG, EditH, editSpace   the vertical, branch, horizontal and blank marks
//   Panel4             the top right panel holding WebBrowser1, the maker's page pane
//   Panel3             the rest of the window: Panel2, Splitter1 and the view
//   Panel2             holds DirectoryListBox1, the directory chooser
//   Splitter1          the bar between the directory chooser and the view
//   RichEdit1          the output view, which the user edits in place
//   SaveDialog1        the save dialog
// The settings (session::WindowSettings) hold FLineMark, the line mark the walk draws at
// separator positions.

#include "session/close_state.h"
#include "session/listing_session.h"
#include "session/save_flow.h"
#include "session/window_settings.h"

#include <QUrl>
#include <QWidget>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

class QAction;
class QFileDialog;
class QLineEdit;
class QMenu;

namespace Ui {
class TFMain;
} // namespace Ui

namespace tresvane::maker {
class MakerPageView;
} // namespace tresvane::maker

namespace tresvane::app {

class FindBar;
class OutputView;
class SaveFront;
class ViewSink;

// The main window: the listing settings in its controls, the drive and directory choosers, the
// output view, and the Start, Stop and Save commands. It is the front end of the listing session:
// the walk reads its settings from the controls at their point of use and appends to the output
// view.
class TFMain : public QWidget, public session::FrontEnd
{
    Q_OBJECT

public:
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
    void MarkEditExit(session::MarkEdit edit); // a mark edit lost the focus to another control
    void WebBrowser1DocumentComplete();

    // Opens the directory `path` (UTF-8, as given on the command line: relative to the working
    // directory, links kept as written) in the directory chooser, as if the user had opened it.
    // An error goes to the error report, and the chooser stays where it was.
    void OpenDirectory(const std::string &path);

    // True while Start runs a walk.
    bool Walking() const { return m_session->Walking(); }
    bool StopRequested() const { return m_session->StopRequested(); }
    // The output view as the walk writes it and the user edits it.
    OutputView *View() const;
    // The window's own caption, without the part that tells of a walk's progress or end.
    QString Caption() const { return m_caption; }
    // Changes the view's capacity (tests use a small one), counted as session::LineSink counts.
    void SetViewCapacity(qsizetype characters);
    // Changes how often the caption shows the progress of a walk.
    void SetCaptionInterval(std::chrono::milliseconds interval);
    // The caption during a walk that has listed `lines` lines so far.
    static QString ProgressCaption(const QString &caption, std::uint64_t lines);

    // The settings as the walk reads them (session::FrontEnd).
    platform::NarrowString LineMark() override { return m_settings.LineMark(); }
    platform::NarrowString BlankMark() override { return m_settings.CurrentMarks().blank; }
    platform::NarrowString BranchMark() override { return m_settings.CurrentMarks().branch; }
    platform::NarrowString HorizontalMark() override
    {
        return m_settings.CurrentMarks().horizontal;
    }
    bool SpaceMode() override;
    bool HideFiles() override;
    platform::NarrowString FileMask() override { return m_settings.FileMask(); }

    // Word wrap of the view: on by default; its context menu turns it off and on ("自动换行").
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
    // What Start does to the window (session::FrontEnd).
    void RefreshLineMark() override { cbSpaceClick(); }
    void SetStartEnabled(bool enabled) override;
    void WalkBegins() override;
    void WalkEnds() override;
    void PumpMessages() override;
    void ShowProgress(std::uint64_t lines) override;

    // Writes the view to a file the user chooses (Save); true when it was written.
    bool SaveView();
    // Asks, when the view holds edits the user has not saved, whether to save them first; true
    // when what is shown may go: nothing unsaved, "do not save", or saved.
    bool SettleUnsavedEdits();
    void ConnectHandlers();
    void AddShortcutsAndTips();
    void AddLineWrapAction(QMenu &menu);
    // Find (the bar under the view) and go to line: their commands, in the window and in the
    // view's context menu.
    void AddFindBar();
    void AddFindActions(QMenu &menu);
    void GoToLine();
    void PlacePanel4();
    // The mark edits and the marks they hold.
    std::array<std::pair<QLineEdit *, session::MarkEdit>, 4> MarkEdits() const;

    std::unique_ptr<Ui::TFMain> m_ui; // the controls of the form
    // The narrow forms of the mark edits and the file mask, kept in step with their texts, and
    // the line mark.
    session::WindowSettings m_settings;

    std::unique_ptr<ViewSink> m_sink; // the output view as the walk's lines reach it
    std::unique_ptr<session::ListingSession> m_session; // the stop request and the walk
    std::unique_ptr<session::CloseState> m_close;
    QString m_caption;
    bool m_placedOnScreen = false;
    bool m_lineWrap = true;

    FindBar *m_findBar = nullptr;
    QAction *m_goToLineAction = nullptr;

    QFileDialog *SaveDialog1 = nullptr;
    maker::MakerPageView *WebBrowser1 = nullptr;
    QUrl m_makerPage;
    std::unique_ptr<SaveFront> m_saveFront; // the dialogs and the text Save works with
    session::SaveFlow m_saveFlow; // the file Save offers
};

} // namespace tresvane::app
