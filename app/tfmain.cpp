#include "app/tfmain.h"

#include "app/error_report.h"
#include "app/save_dialog.h"
#include "app/save_front.h"
#include "app/view/edit_switch.h"
#include "app/view/find_bar.h"
#include "app/view/find_target.h"
#include "app/view/go_to_line.h"
#include "app/view/output_view.h"
#include "app/view_sink.h"
#include "app/window_accessibility.h"
#include "app/window_placement.h"
#include "maker_page/maker_page_view.h"
#include "maker_page/maker_settings.h"
#include "platform/codepage.h"
#include "platform/path.h"
#include "session/messages.h"
#include "ui_tfmain.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWindow>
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

// Panel4 keeps its left edge here and reaches the right edge of the window.
constexpr int kPanel4Left = 488;
constexpr int kPanel4Top = 1;
constexpr int kPanel4Height = 79;

// Below the buttons' panel, the smallest window keeps this much of the directory list and view.
constexpr int kMinimumListingHeight = 100;

QFont WindowFont()
{
    QFont font(QStringList {QStringLiteral("MS Sans Serif"), QStringLiteral("Sans Serif")});
    font.setPixelSize(11);
    return font;
}

// The program's icon: the 16-pixel image of the form, and the same design drawn at the theme's
// larger sizes for scaled screens.
QIcon ProgramIcon()
{
    QIcon icon(QStringLiteral(":/tresvane.ico"));
    for (const int size : {32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Keeps the settings' narrow form of the edit's text in step with it.
template<typename Changed> void FollowText(QLineEdit *edit, Changed changed)
{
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
    m_sink = std::make_unique<ViewSink>(*m_ui->RichEdit1);
    m_session = std::make_unique<session::ListingSession>(*this, *m_sink);
    m_close = std::make_unique<session::CloseState>(*m_session);
    setGeometry(150, 105, 928, 612);
    setMinimumSize(MinimumWindowSize());
    setFont(WindowFont());
    m_ui->RichEdit1->setFont(OutputView::DefaultFont());
    m_ui->RichEdit1->SetEditHandler([this](QEvent &change) { Guarded([&] { EditView(change); }); });
    // Word wrap (on, as the form has it) is turned off and on from the view's context menu.
    m_ui->RichEdit1->SetContextMenuExtender([this](QMenu &menu) {
        AddFindActions(menu);
        AddLineWrapAction(menu);
    });
    m_caption = QStringLiteral("Tresvane %1 %2")
                        .arg(QString::fromUtf8(maker::kCaptionAddress),
                             QString::fromUtf8(maker::kCaptionName));
    setWindowTitle(m_caption);
    setWindowIcon(ProgramIcon());

    m_ui->Splitter1->SetControlled(m_ui->Panel2);
    m_ui->DirectoryListBox1->SetDrives(m_ui->DriveComboBox1->Drives());
    m_ui->DriveComboBox1->ShowDriveOf(m_ui->DirectoryListBox1->Directory());
    m_ui->Panel1->installEventFilter(this);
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
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    SaveDialog1->setDefaultSuffix(QString());
    PrepareSaveDialog(*SaveDialog1);
    m_saveFront = std::make_unique<SaveFront>(*this, *SaveDialog1, *m_ui->RichEdit1, *m_sink);

    for (const auto &[edit, mark] : MarkEdits()) {
        FollowText(edit, [this, mark = mark](const std::string &text) {
            m_settings.MarkChanged(mark, text);
        });
    }
    FollowText(m_ui->eFileType,
               [this](const std::string &text) { m_settings.FileMaskChanged(text); });
    ConnectHandlers();
    AddShortcutsAndTips();
    AddFindBar();
    NameControlsForAssistiveTools(*m_ui);

    Guarded([this] { FormCreate(); });
}

TFMain::~TFMain() = default;

QWidget *TFMain::MakerPanel() const
{
    return m_ui->Panel4;
}

OutputView *TFMain::View() const
{
    return m_ui->RichEdit1;
}

QPlainTextEdit *TFMain::Editor() const
{
    return m_sink->Editor();
}

void TFMain::SetViewCapacity(qsizetype characters)
{
    m_session->SetCapacity(static_cast<std::uint64_t>(characters));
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
    connect(m_ui->cbSpace, &QCheckBox::toggled, this,
            [this] { Guarded([this] { cbSpaceClick(); }); });
    // Mounts and unmounts change the drives of both choosers.
    connect(m_ui->DriveComboBox1, &DriveComboBox::DrivesChanged, this, [this] {
        m_ui->DirectoryListBox1->SetDrives(m_ui->DriveComboBox1->Drives());
        m_ui->DriveComboBox1->ShowDriveOf(m_ui->DirectoryListBox1->Directory());
    });
    connect(m_ui->DirectoryListBox1, &DirectoryListBox::DirectoryOpened, this,
            [this](const QString &path) { m_ui->DriveComboBox1->ShowDriveOf(path.toStdString()); });
    for (QLineEdit *edit : {m_ui->EditS, m_ui->EditG, m_ui->EditH, m_ui->editSpace})
        edit->installEventFilter(this);
    connect(WebBrowser1, &maker::MakerPageView::DocumentComplete, this,
            [this] { Guarded([this] { WebBrowser1DocumentComplete(); }); });
}

void TFMain::AddShortcutsAndTips()
{
    // Each shortcut presses its button, so it does what the click does and nothing when the
    // button could not be pressed.
    const auto add = [this](QPushButton *button, const QList<QKeySequence> &keys,
                            std::string_view tip, bool onlyWhileWalking) {
        std::vector<std::string> shown;
        for (const QKeySequence &key : keys) {
            // The keypad's Enter is the same key to the user as the main one.
            const bool keypad = key[0].key() == Qt::Key_Enter;
            auto *shortcut = new QShortcut(key, this);
            connect(shortcut, &QShortcut::activated, button, [this, button, onlyWhileWalking] {
                if (button->isEnabled() && (!onlyWhileWalking || m_session->Walking()))
                    button->click();
            });
            if (!keypad)
                shown.push_back(key.toString(QKeySequence::NativeText).toStdString());
        }
        button->setToolTip(QString::fromStdString(session::ShortcutTip(tip, shown)));
    };
    add(m_ui->Button2,
        {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return),
         QKeySequence(Qt::CTRL | Qt::Key_Enter)},
        session::kStartTip, false);
    add(m_ui->stop, {QKeySequence(Qt::Key_Escape)}, session::kStopTip, true);
    add(m_ui->Button1, {QKeySequence(QKeySequence::Save)}, session::kSaveTip, false);
    // Ctrl+Q closes the window as its close button does, asking first about unsaved edits.
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    // The mark edits are too narrow to read a mark of two characters: the tip names the mark and
    // shows the edit's text.
    const auto tip = [](QLineEdit *edit, std::string_view what) {
        const auto update = [edit, what] {
            edit->setToolTip(
                    QString::fromStdString(session::MarkTip(what, edit->text().toStdString())));
        };
        update();
        QObject::connect(edit, &QLineEdit::textChanged, edit, update);
    };
    for (const auto &[edit, mark] : MarkEdits())
        tip(edit, session::MarkEditTip(mark));
}

bool TFMain::LineWrap() const
{
    return m_lineWrap;
}

void TFMain::SetLineWrap(bool wrap)
{
    m_lineWrap = wrap;
    m_ui->RichEdit1->SetLineWrap(wrap);
    if (QPlainTextEdit *editor = m_sink->Editor())
        editor->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TFMain::AddLineWrapAction(QMenu &menu)
{
    menu.addSeparator();
    QAction *wrap = menu.addAction(FromUtf8(session::kLineWrapCommand));
    wrap->setObjectName(QStringLiteral("lineWrapAction"));
    wrap->setCheckable(true);
    wrap->setChecked(m_lineWrap);
    connect(wrap, &QAction::toggled, this, [this](bool on) { SetLineWrap(on); });
}

void TFMain::AddFindBar()
{
    // The bar sits under the view in the view's column of Panel3; the editor that takes the
    // view's place takes it in that column.
    m_findBar = new FindBar(
            *m_ui->RichEdit1, [this] { return m_sink->Editor(); }, m_ui->Panel3);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const int at = m_ui->Panel3Layout->indexOf(m_ui->RichEdit1);
    m_ui->Panel3Layout->removeWidget(m_ui->RichEdit1);
    column->addWidget(m_ui->RichEdit1, 1);
    column->addWidget(m_findBar);
    m_ui->Panel3Layout->insertLayout(at, column, 1);

    m_goToLineAction = new QAction(FromUtf8(session::kGoToLineCommand), this);
    m_goToLineAction->setObjectName(QStringLiteral("goToLineAction"));
    m_goToLineAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(m_goToLineAction, &QAction::triggered, this,
            [this] { Guarded([this] { GoToLine(); }); });
    addActions({m_findBar->OpenAction(), m_findBar->FindNextAction(),
                m_findBar->FindPreviousAction(), m_goToLineAction});
}

void TFMain::AddFindActions(QMenu &menu)
{
    menu.addSeparator();
    menu.addActions({m_findBar->OpenAction(), m_findBar->FindNextAction(),
                     m_findBar->FindPreviousAction(), m_goToLineAction});
}

void TFMain::GoToLine()
{
    const auto lines
            = [this] { return MakeFindTarget(*m_ui->RichEdit1, m_sink->Editor())->LineCount(); };
    auto *dialog = new GoToLineDialog(lines, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &GoToLineDialog::LineChosen, this, [this](std::size_t line) {
        const auto target = MakeFindTarget(*m_ui->RichEdit1, m_sink->Editor());
        target->GoToLine(line);
        target->Widget()->setFocus(Qt::OtherFocusReason);
    });
    dialog->open();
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
    m_settings.RefreshLineMark(m_ui->cbSpace->isChecked());
}

void TFMain::MarkEditExit(session::MarkEdit mark)
{
    for (const auto &[edit, which] : MarkEdits()) {
        if (which != mark)
            continue;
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
    Guarded([&] { m_ui->DirectoryListBox1->SetDirectory(platform::AbsoluteDirectory(path)); });
}

void TFMain::DriveComboBox1Change()
{
    m_ui->DirectoryListBox1->SetDrive(m_ui->DriveComboBox1->ChosenDrive());
}

void TFMain::Button2Click()
{
    if (!SettleUnsavedEdits())
        return;
    const std::string directory = m_ui->DirectoryListBox1->Directory();
    m_saveFlow.Listed(directory);
    m_session->Start(directory);
}

bool TFMain::SettleUnsavedEdits()
{
    const QPlainTextEdit *editor = m_sink->Editor();
    if (!editor || !editor->document()->isModified())
        return true;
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
    setWindowTitle(m_caption);
    m_ui->RichEdit1->SetBusy(true);
}

void TFMain::WalkEnds()
{
    if (QPlainTextEdit *editor = m_sink->Editor())
        editor->setUndoRedoEnabled(true);
    m_ui->RichEdit1->SetBusy(false);
    // The caption tells how the walk ended and how many lines it listed, until the next Start or
    // edit; after an error the error report tells.
    setWindowTitle(FromUtf8(session::CaptionAfterWalk(*m_session, m_caption.toStdString())));
    if (m_close->WalkEnded())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFMain::stopClick()
{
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

void TFMain::EditView(QEvent &change)
{
    if (QPlainTextEdit *editor = m_sink->Editor()) { // the view was already replaced
        ReplayChange(*editor, change);
        return;
    }
    QPlainTextEdit &editor = m_sink->SwitchToEditor();
    // The editor's context menu turns word wrap off and on as the view's did.
    editor.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&editor, &QWidget::customContextMenuRequested, &editor, [this, &editor](QPoint at) {
        QMenu *menu = editor.createStandardContextMenu();
        AddFindActions(*menu);
        AddLineWrapAction(*menu);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(editor.viewport()->mapToGlobal(at));
    });
    // During a walk the lines it adds are not undone; undo starts when the walk ends.
    editor.setUndoRedoEnabled(!m_session->Walking());
    // An edit after a walk makes the caption's count of its lines stale.
    connect(editor.document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_session->Walking())
            setWindowTitle(m_caption);
    });
    m_findBar->FollowText();
    ReplayChange(editor, change);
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
    QCoreApplication::processEvents();
}

void TFMain::ShowProgress(std::uint64_t lines)
{
    setWindowTitle(ProgressCaption(m_caption, lines));
}

QString TFMain::ProgressCaption(const QString &caption, std::uint64_t lines)
{
    return QString::fromStdString(session::ProgressCaption(caption.toStdString(), lines));
}

QSize TFMain::MinimumWindowSize() const
{
    // Save is the rightmost of the three buttons; it keeps the margin the drive list has on the
    // left.
    const QRect save = m_ui->Button1->geometry();
    return {save.right() + 1 + m_ui->DriveComboBox1->x(),
            m_ui->Panel1->minimumHeight() + kMinimumListingHeight};
}

void TFMain::KeepWithin(const QRect &available)
{
    QMargins frame;
    if (const QWindow *handle = windowHandle())
        frame = handle->frameMargins();
    if (frame.isNull())
        frame = LikelyFrame(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    setGeometry(FitWithin(geometry(), available, frame, minimumSize()));
}

void TFMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_placedOnScreen && !event->spontaneous()) {
        m_placedOnScreen = true;
        if (const QScreen *where = screen())
            KeepWithin(where->availableGeometry());
    }
}

void TFMain::PlacePanel4()
{
    m_ui->Panel4->setGeometry(kPanel4Left, kPanel4Top,
                              std::max(0, m_ui->Panel1->width() - kPanel4Left), kPanel4Height);
}

bool TFMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->Panel1 && event->type() == QEvent::Resize) {
        PlacePanel4();
    } else if (watched == WebBrowser1 && event->type() == QEvent::ChildPolished) {
        // The pane takes the focus through the widget the engine makes for it. Both come after
        // the mark edits, before the directory chooser and the view: the pane left at the end of
        // the order would lead Tab from the view back into the pane instead of on to Start.
        // (The tab order only moves widgets that take the focus, and a widget passes its focus
        // policy on to its proxy.)
        if (QWidget *proxy = WebBrowser1->focusProxy()) {
            const Qt::FocusPolicy panePolicy = WebBrowser1->focusPolicy();
            const Qt::FocusPolicy proxyPolicy = proxy->focusPolicy();
            WebBrowser1->setFocusPolicy(Qt::StrongFocus);
            QWidget::setTabOrder(m_ui->editSpace, WebBrowser1);
            QWidget::setTabOrder(WebBrowser1, m_ui->DirectoryListBox1);
            WebBrowser1->setFocusPolicy(panePolicy);
            proxy->setFocusPolicy(proxyPolicy);
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Only a move of the focus to another control counts, not a change of the active window.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (const auto &[edit, mark] : MarkEdits()) {
                if (watched == edit)
                    Guarded([this, mark = mark] { MarkEditExit(mark); });
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFMain::closeEvent(QCloseEvent *event)
{
    // During a walk the window closes when the walk ends, at its next check of the stop request.
    auto decision = session::CloseDecision::Refuse;
    Guarded([&] { decision = m_close->Request([this] { return SettleUnsavedEdits(); }); });
    if (decision != session::CloseDecision::Now) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace tresvane::app
