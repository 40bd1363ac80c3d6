#include "app/tfmain.h"

#include "app/busy_cursor.h"
#include "app/error_report.h"
#include "app/listing_file.h"
#include "app/save_dialog.h"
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
#include "session/listing_file.h"
#include "session/messages.h"
#include "ui_tfmain.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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
#include <string_view>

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

// Asks, when `document` holds characters the code page lacks, whether to save all the same
// (they become "?"); true when there are none or the user said yes.
bool SaveDespiteLackingCharacters(QWidget *parent, const QTextDocument &document)
{
    const LackingCharacters lacking = CharactersTheCodePageLacks(document);
    if (lacking.count == 0)
        return true;
    const std::string question = session::LossySaveQuestion(
            static_cast<std::size_t>(lacking.count),
            std::u16string_view(QStringView(lacking.first).utf16(),
                                static_cast<std::size_t>(lacking.first.size())));
    return CurrentDialogs().confirmLossySave(parent, QString::fromStdString(question));
}

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void RestoreWhenEmpty(QLineEdit *edit, std::string_view defaultText)
{
    if (edit->text().isEmpty())
        edit->setText(FromUtf8(defaultText));
}

// Keeps `narrow` equal to the narrow form of the edit's text.
void KeepNarrow(QLineEdit *edit, platform::NarrowString &narrow)
{
    narrow = platform::ToAnsi(edit->text().toStdString());
    QObject::connect(edit, &QLineEdit::textChanged, edit, [&narrow](const QString &text) {
        Guarded([&] { narrow = platform::ToAnsi(text.toStdString()); });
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
    // The settings' defaults are those of the lister too.
    m_ui->EditS->setText(FromUtf8(session::kDefaultMarks.vertical));
    m_ui->EditG->setText(FromUtf8(session::kDefaultMarks.branch));
    m_ui->EditH->setText(FromUtf8(session::kDefaultMarks.horizontal));
    m_ui->editSpace->setText(FromUtf8(session::kDefaultMarks.blank));
    m_ui->eFileType->setText(FromUtf8(session::kDefaultFileMask));
    m_sink = std::make_unique<ViewSink>(*m_ui->RichEdit1);
    m_session = std::make_unique<session::ListingSession>(*this, *m_sink);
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

    KeepNarrow(m_ui->EditS, m_marks.vertical);
    KeepNarrow(m_ui->EditG, m_marks.branch);
    KeepNarrow(m_ui->EditH, m_marks.horizontal);
    KeepNarrow(m_ui->editSpace, m_marks.blank);
    KeepNarrow(m_ui->eFileType, m_fileMask);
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
                            const QString &tip, bool onlyWhileWalking) {
        QStringList shown;
        for (const QKeySequence &key : keys) {
            // The keypad's Enter is the same key to the user as the main one.
            const bool keypad = key[0].key() == Qt::Key_Enter;
            auto *shortcut = new QShortcut(key, this);
            connect(shortcut, &QShortcut::activated, button, [this, button, onlyWhileWalking] {
                if (button->isEnabled() && (!onlyWhileWalking || m_session->Walking()))
                    button->click();
            });
            if (!keypad)
                shown.append(key.toString(QKeySequence::NativeText));
        }
        button->setToolTip(QStringLiteral("%1 (%2)").arg(tip, shown.join(QStringLiteral("，"))));
    };
    add(m_ui->Button2,
        {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return),
         QKeySequence(Qt::CTRL | Qt::Key_Enter)},
        QStringLiteral("列出所选目录"), false);
    add(m_ui->stop, {QKeySequence(Qt::Key_Escape)}, QStringLiteral("停止正在进行的列表"), true);
    add(m_ui->Button1, {QKeySequence(QKeySequence::Save)}, QStringLiteral("把列表保存为文本文件"),
        false);
    // Ctrl+Q closes the window as its close button does, asking first about unsaved edits.
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    // The mark edits are too narrow to read a mark of two characters: the tip names the mark and
    // shows the edit's text.
    const auto tip = [](QLineEdit *edit, const QString &what) {
        const auto update = [edit, what] {
            edit->setToolTip(QStringLiteral("%1：“%2”").arg(what, edit->text()));
        };
        update();
        QObject::connect(edit, &QLineEdit::textChanged, edit, update);
    };
    tip(m_ui->EditS, QStringLiteral("竖线，画在路径分隔符下"));
    tip(m_ui->EditG, QStringLiteral("分支符，文件行连接线的开头"));
    tip(m_ui->EditH, QStringLiteral("横线，分支符后重复画出"));
    tip(m_ui->editSpace, QStringLiteral("空白符，画在其余位置"));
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
    QAction *wrap = menu.addAction(QStringLiteral("自动换行(&W)"));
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

    m_goToLineAction = new QAction(QStringLiteral("转到行(&G)..."), this);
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
    FLineMark = m_marks.vertical;
    WebBrowser1->Navigate(m_makerPage);
}

void TFMain::WebBrowser1DocumentComplete()
{
    WebBrowser1->CheckPageMarker();
}

void TFMain::cbSpaceClick()
{
    FLineMark = session::LineMarkOf(m_marks, m_ui->cbSpace->isChecked());
}

void TFMain::EditSExit()
{
    RestoreWhenEmpty(m_ui->EditS, session::kDefaultMarks.vertical);
}

void TFMain::EditGExit()
{
    RestoreWhenEmpty(m_ui->EditG, session::kDefaultMarks.branch);
}

void TFMain::EditHExit()
{
    RestoreWhenEmpty(m_ui->EditH, session::kDefaultMarks.horizontal);
}

void TFMain::editSpaceExit()
{
    RestoreWhenEmpty(m_ui->editSpace, session::kDefaultMarks.blank);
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
    m_listedDirectory = m_ui->DirectoryListBox1->Directory();
    m_session->Start(m_listedDirectory);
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
    const std::string caption = m_caption.toStdString();
    switch (m_session->LastEnd()) {
    case session::WalkEnd::Completed:
        setWindowTitle(FromUtf8(session::CompletedCaption(caption, m_session->Listed())));
        break;
    case session::WalkEnd::Stopped:
        setWindowTitle(FromUtf8(session::StoppedCaption(caption, m_session->Listed())));
        break;
    case session::WalkEnd::None:
    case session::WalkEnd::Failed:
        setWindowTitle(m_caption);
        break;
    }
    if (m_closeAfterWalk) {
        m_closeAfterWalk = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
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
    m_sink->Flush();
    // The first Save offers a file named after the listed directory, beside it; the later ones
    // the file chosen last.
    const QString offered
            = m_lastSavePath.isEmpty() ? QString::fromStdString(
                      session::FirstSavePath(m_listedDirectory, QDir::homePath().toStdString()))
                                       : m_lastSavePath;
    const QString chosen = CurrentDialogs().askSaveFileName(*SaveDialog1, offered);
    if (chosen.isEmpty())
        return false;
    const QFileInfo info(chosen);
    const QString path = info.absoluteFilePath();
    if ((info.exists() || info.isSymLink()) && !CurrentDialogs().confirmReplace(this, path))
        return false;
    // The listing as the walk made it holds only characters of the code page; an edit may not.
    QPlainTextEdit *editor = m_sink->Editor();
    if (editor && !SaveDespiteLackingCharacters(this, *editor->document()))
        return false;
    m_lastSavePath = path;
    BusyCursor busy;
    if (editor) {
        SaveListing(*editor->document(), path.toStdString());
        editor->document()->setModified(false);
    } else {
        SaveListing(m_ui->RichEdit1->Store(), path.toStdString());
    }
    return true;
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
            if (watched == m_ui->EditS)
                Guarded([this] { EditSExit(); });
            else if (watched == m_ui->EditG)
                Guarded([this] { EditGExit(); });
            else if (watched == m_ui->EditH)
                Guarded([this] { EditHExit(); });
            else if (watched == m_ui->editSpace)
                Guarded([this] { editSpaceExit(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFMain::closeEvent(QCloseEvent *event)
{
    if (!m_closeConfirmed) {
        bool close = false;
        Guarded([&] { close = SettleUnsavedEdits(); });
        if (!close) {
            event->ignore();
            return;
        }
    }
    if (m_session->Walking()) {
        // The walk ends at its next check of the stop request; the window closes after it,
        // without asking again.
        m_session->RequestStop();
        m_closeAfterWalk = true;
        m_closeConfirmed = true;
        event->ignore();
        return;
    }
    m_closeConfirmed = false;
    QWidget::closeEvent(event);
}

} // namespace tresvane::app
