// The main form: its controls made and named, the settings followed, and the handlers of Start,
// Stop, Save, the choosers and the marks on the listing session.

#include "app/tfmain.h"

#include "app/error_report.h"
#include "app/save_dialog.h"
#include "app/save_front.h"
#include "app/view/find_bar.h"
#include "app/view/output_view.h"
#include "app/view/qt_text.h"
#include "app/view_sink.h"
#include "app/window_accessibility.h"
#include "maker_page/maker_page_view.h"
#include "maker_page/maker_settings.h"
#include "platform/codepage.h"
#include "platform/path.h"
#include "session/messages.h"
#include "ui_tfmain.h"

#include <QFileDialog>
#include <QMenu>
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Resources of a static library are registered by hand; this must stand outside any namespace.
static void InitResources()
{
    Q_INIT_RESOURCE(tresvane);
}

namespace tresvane::app {
namespace {

QFont WindowFont()
{
    // Qt tries the families in order, so the second one serves where the first is not installed.
    // The size is in pixels, not points, so the screen's DPI setting does not change how much room
    // the captions take in the fixed form.
    QFont font(QStringList {QStringLiteral("MS Sans Serif"), QStringLiteral("Sans Serif")});
    font.setPixelSize(11);
    return font;
}

// The program's icon: the 16-pixel image of the form, and the same design drawn at the theme's
// larger sizes for scaled screens.
QIcon ProgramIcon()
{
    QIcon icon(QStringLiteral(":/tresvane.ico"));
    // Each size names its own file, so 48 gives ":/icons/48.png". The size passed along tells
    // QIcon which image suits a requested size.
    for (const int size : {32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

// Keeps the settings' narrow form of the edit's text in step with it.
template<typename Changed> void FollowText(QLineEdit *edit, Changed changed)
{
    // textChanged reports later changes only, so this first call hands over the text the edit
    // already holds. The default texts must therefore be in the edits before FollowText is called.
    changed(edit->text().toStdString());
    QObject::connect(edit, &QLineEdit::textChanged, edit, [changed](const QString &text) {
        Guarded([&] { changed(text.toStdString()); });
    });
}

} // namespace

QUrl TFMain::DefaultMakerPage()
{
    return maker::PageAddress();
}

TFMain::TFMain(QWidget *parent, const QUrl &makerPage)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TFMain>())
    , m_makerPage(makerPage)
{
    // The ":/" paths used by ProgramIcon resolve only once the resources are registered, so this
    // comes first.
    InitResources();
    InstallWindowAccessible();
    m_ui->setupUi(this);
    m_ui->Button2->setText(FromUtf8(session::kStartCaption));
    m_ui->stop->setText(FromUtf8(session::kStopCaption));
    m_ui->Button1->setText(FromUtf8(session::kSaveCaption));
    m_ui->cbPath->setText(FromUtf8(session::kHideFilesCaption));
    m_ui->cbSpace->setText(FromUtf8(session::kSpaceModeCaption));
    m_ui->Label1->setText(FromUtf8(session::kMarksCaption));
    // The settings' defaults are those of the lister too.
    m_ui->EditS->setText(FromUtf8(session::kDefaultMarks.vertical));
    m_ui->EditG->setText(FromUtf8(session::kDefaultMarks.branch));
    m_ui->EditH->setText(FromUtf8(session::kDefaultMarks.horizontal));
    m_ui->editSpace->setText(FromUtf8(session::kDefaultMarks.blank));
    m_ui->eFileType->setText(FromUtf8(session::kDefaultFileMask));
    // The order of these three matters: the session takes a reference to the sink, and the close
    // state one to the session. They are declared in the same order in the class, so they are
    // destroyed in reverse, users before what they use.
    m_sink = std::make_unique<ViewSink>(*m_ui->RichEdit1);
    m_session = std::make_unique<session::ListingSession>(*this, *m_sink);
    m_close = std::make_unique<session::CloseState>(*m_session);
    setGeometry(150, 105, 928, 612);
    // This measures Button1, DriveComboBox1 and Panel1, so it has to follow setupUi.
    setMinimumSize(MinimumWindowSize());
    setFont(WindowFont());
    m_ui->RichEdit1->setFont(OutputView::DefaultFont());
    OutputView *view = m_ui->RichEdit1;
    // The view's text and the session hold separate capacities. They start equal here, and
    // SetViewCapacity changes both together.
    view->Text().SetCapacity(m_session->Capacity());
    view->SetLossyPasteQuestion([this](const QString &question) {
        return CurrentDialogs().confirmLossyPaste(this, question);
    });
    // An edit after a walk makes the caption's count of its lines stale.
    connect(view, &OutputView::Edited, this, [this] {
        // While a walk runs, the caption belongs to ShowProgress, and the walk's own appended
        // lines must not reset it.
        if (!m_session->Walking())
            setWindowTitle(m_caption);
    });
    // Word wrap (on, as the form has it) is turned off and on from the view's context menu.
    m_ui->RichEdit1->SetContextMenuExtender([this](QMenu &menu) {
        // m_findBar and m_goToLineAction are still null at this point. AddFindBar sets them
        // further down, and this lambda must not run before that, since AddFindActions
        // dereferences the bar.
        AddFindActions(menu);
        AddLineWrapAction(menu);
    });
    // Both texts go into one arg call, which replaces the markers in a single pass. With chained
    // calls, a "%2" inside the first text would be replaced too.
    m_caption = QStringLiteral("Tresvane %1 %2")
                        .arg(QString::fromUtf8(maker::kCaptionAddress),
                             QString::fromUtf8(maker::kCaptionName));
    setWindowTitle(m_caption);
    setWindowIcon(ProgramIcon());

    // SetControlled takes Panel2's present width as the wanted one, and later resizes of Panel3
    // fit that width to the room left.
    m_ui->Splitter1->SetControlled(m_ui->Panel2);
    m_ui->DirectoryListBox1->SetDrives(m_ui->DriveComboBox1->Drives());
    // ConnectHandlers has not run yet, so selecting the drive here does not call
    // DriveComboBox1Change and move the directory chooser.
    m_ui->DriveComboBox1->ShowDriveOf(m_ui->DirectoryListBox1->Directory());
    m_ui->Panel1->installEventFilter(this);
    // The filter sees later resizes only, so Panel4 is placed once by hand. With Panel1 928 pixels
    // wide, it gets 928 - 488 = 440.
    PlacePanel4();

    WebBrowser1 = new maker::MakerPageView(m_ui->Panel4);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    m_ui->Panel4->layout()->addWidget(WebBrowser1);
    // The pane's own focus widget comes later, when the engine makes it; see eventFilter.
    WebBrowser1->installEventFilter(this);
    WebBrowser1->SetErrorReport([](const std::exception &error) { ReportError(error); });

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    // The dialog accepts an existing file's name without asking, so any question about replacing
    // it is left to the code that runs the dialog.
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    SaveDialog1->setDefaultSuffix(QString());
    PrepareSaveDialog(*SaveDialog1);
    m_saveFront = std::make_unique<SaveFront>(*this, *SaveDialog1, *m_ui->RichEdit1, *m_sink);

    for (const auto &[edit, mark] : MarkEdits()) {
        // The callback outlives the loop, so it keeps its own copy of the mark.
        FollowText(edit, [this, mark = mark](const std::string &text) {
            m_settings.MarkChanged(mark, text);
        });
    }
    FollowText(m_ui->eFileType,
               [this](const std::string &text) { m_settings.FileMaskChanged(text); });
    // WebBrowser1 must exist by now, because its DocumentComplete signal is connected here.
    ConnectHandlers();
    AddShortcutsAndTips();
    AddFindBar();
    NameControlsForAssistiveTools(*m_ui);

    Guarded([this] { FormCreate(); });
}

// Defaulted here and not in the header, where the types held by the unique_ptr members are only
// declared; deleting them needs their full definitions.
TFMain::~TFMain() = default;

QWidget *TFMain::MakerPanel() const
{
    return m_ui->Panel4;
}

OutputView *TFMain::View() const
{
    return m_ui->RichEdit1;
}

void TFMain::SetViewCapacity(qsizetype characters)
{
    // `characters` must not be negative: the cast to an unsigned type would turn -1 into the
    // largest possible capacity.
    m_session->SetCapacity(static_cast<std::uint64_t>(characters));
    m_ui->RichEdit1->Text().SetCapacity(static_cast<std::uint64_t>(characters));
}

void TFMain::SetCaptionInterval(std::chrono::milliseconds interval)
{
    m_session->SetProgressInterval(interval);
}

void TFMain::ConnectHandlers()
{
    connect(m_ui->Button2, &QPushButton::clicked, this,
            [this] { Guarded([this] { Button2Click(); }); });
    connect(m_ui->stop, &QPushButton::clicked, this, [this] { Guarded([this] { stopClick(); }); });
    connect(m_ui->Button1, &QPushButton::clicked, this,
            [this] { Guarded([this] { Button1Click(); }); });
    connect(m_ui->DriveComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { DriveComboBox1Change(); }); });
    // toggled also fires when code changes the box, which clicked would not.
    connect(m_ui->cbSpace, &QCheckBox::toggled, this,
            [this] { Guarded([this] { cbSpaceClick(); }); });
    // Mounts and unmounts change the drives of both choosers.
    connect(m_ui->DriveComboBox1, &DriveComboBox::DrivesChanged, this, [this] {
        m_ui->DirectoryListBox1->SetDrives(m_ui->DriveComboBox1->Drives());
        m_ui->DriveComboBox1->ShowDriveOf(m_ui->DirectoryListBox1->Directory());
    });
    // The other half of the pair: a chosen drive moves the directory chooser through
    // DriveComboBox1Change, and a directory opened there brings the drive list along.
    connect(m_ui->DirectoryListBox1, &DirectoryListBox::DirectoryOpened, this,
            [this](const QString &path) { m_ui->DriveComboBox1->ShowDriveOf(path.toStdString()); });
    // eventFilter turns a FocusOut of these edits into MarkEditExit. The list repeats the edits of
    // MarkEdits, so a new mark edit has to be added in both places.
    for (QLineEdit *edit : {m_ui->EditS, m_ui->EditG, m_ui->EditH, m_ui->editSpace})
        edit->installEventFilter(this);
    connect(WebBrowser1, &maker::MakerPageView::DocumentComplete, this,
            [this] { Guarded([this] { WebBrowser1DocumentComplete(); }); });
}

void TFMain::FormCreate()
{
    m_settings.ResetLineMark();
    WebBrowser1->Navigate(m_makerPage);
}

void TFMain::WebBrowser1DocumentComplete()
{
    WebBrowser1->CheckPageMarker();
}

void TFMain::cbSpaceClick()
{
    // Start gets here too, through RefreshLineMark, so the line mark is brought in step with the
    // box without a click.
    m_settings.RefreshLineMark(m_ui->cbSpace->isChecked());
}

void TFMain::MarkEditExit(session::MarkEdit mark)
{
    for (const auto &[edit, which] : MarkEdits()) {
        if (which != mark)
            continue;
        // No value means the text stays as it is. Otherwise setText emits textChanged, through
        // which the settings and the edit's tip pick up the replacement.
        if (const auto text = session::TextOnExit(mark, edit->text().toStdString()))
            edit->setText(FromUtf8(*text));
    }
}

std::array<std::pair<QLineEdit *, session::MarkEdit>, 4> TFMain::MarkEdits() const
{
    return {{{m_ui->EditS, session::MarkEdit::Vertical},
             {m_ui->EditG, session::MarkEdit::Branch},
             {m_ui->EditH, session::MarkEdit::Horizontal},
             {m_ui->editSpace, session::MarkEdit::Blank}}};
}

void TFMain::OpenDirectory(const std::string &path)
{
    // The path is resolved inside Guarded as well: if that throws, SetDirectory is not reached.
    Guarded([&] { m_ui->DirectoryListBox1->SetDirectory(platform::AbsoluteDirectory(path)); });
}

void TFMain::DriveComboBox1Change()
{
    m_ui->DirectoryListBox1->SetDrive(m_ui->DriveComboBox1->ChosenDrive());
}

void TFMain::Button2Click()
{
    // Asked before anything changes, so a refusal leaves the view, the save flow and the session
    // as they were.
    if (!SettleUnsavedEdits())
        return;
    const std::string directory = m_ui->DirectoryListBox1->Directory();
    // Start pumps events while it walks, so other handlers, Save among them, can run before it
    // returns. The save flow therefore learns the directory first, and both calls use the same
    // copy of it.
    m_saveFlow.Listed(directory);
    m_session->Start(directory);
}

bool TFMain::SettleUnsavedEdits()
{
    if (!m_ui->RichEdit1->Text().Modified())
        return true;
    // SaveView returns false when nothing was written, and then the edits stay and the caller
    // gives up. Both Start and closeEvent rely on this answer.
    return session::MayGoOnAfter(
            CurrentDialogs().askUnsavedEdits(this, FromUtf8(session::kUnsavedEditsQuestion)),
            [this] { return SaveView(); });
}

void TFMain::SetStartEnabled(bool enabled)
{
    m_ui->Button2->setEnabled(enabled);
}

void TFMain::WalkBegins()
{
    // Drops the line count left in the caption by the previous walk.
    setWindowTitle(m_caption);
    m_ui->RichEdit1->SetBusy(true);
}

void TFMain::WalkEnds()
{
    m_ui->RichEdit1->SetBusy(false);
    // The caption tells how the walk ended and how many lines it listed, until the next Start or
    // edit; after an error the error report tells.
    setWindowTitle(FromUtf8(session::CaptionAfterWalk(*m_session, m_caption.toStdString())));
    // True when a close was put off until the walk's end. The call is queued because the session
    // is still running its own code here; the window closes from the event loop, through
    // closeEvent as usual.
    if (m_close->WalkEnded())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFMain::stopClick()
{
    // Only records the request. The click arrives during a walk because PumpMessages dispatches
    // it, and the walk ends at its next check.
    m_session->RequestStop();
}

void TFMain::Button1Click()
{
    SaveView();
}

bool TFMain::SaveView()
{
    return m_saveFlow.Save(*m_saveFront);
}

bool TFMain::SpaceMode()
{
    return m_ui->cbSpace->isChecked();
}

bool TFMain::HideFiles()
{
    return m_ui->cbPath->isChecked();
}

void TFMain::PumpMessages()
{
    // Handlers run inside the walk from here: Stop, edits, a close request. Anything they change
    // can differ when this call returns.
    QCoreApplication::processEvents();
}

void TFMain::ShowProgress(std::uint64_t lines)
{
    // Built from m_caption and not from the present title, so successive counts replace each other
    // instead of piling up.
    setWindowTitle(ProgressCaption(m_caption, lines));
}

QString TFMain::ProgressCaption(const QString &caption, std::uint64_t lines)
{
    return QString::fromStdString(session::ProgressCaption(caption.toStdString(), lines));
}

} // namespace tresvane::app
