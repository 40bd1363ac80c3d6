#include "app/tfmain.h"

#include "app/busy_cursor.h"
#include "app/view/edit_switch.h"
#include "app/error_report.h"
#include "app/listing_file.h"
#include "app/view/output_view.h"
#include "app/window_placement.h"
#include "maker_page/maker_page_view.h"
#include "maker_page/maker_settings.h"
#include "platform/codepage.h"
#include "ui_tfmain.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeySequence>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>
#include <algorithm>
#include <stdexcept>

// Resources of a static library are registered by hand; this must stand outside any namespace.
static void InitResources()
{
    Q_INIT_RESOURCE(tresvane);
}

namespace tresvane::app {
namespace {

constexpr const char *kDefaultVerticalMark = "|";
constexpr const char *kDefaultBranchMark = "├";
constexpr const char *kDefaultHorizontalMark = "─";
constexpr const char *kDefaultBlankMark = " ";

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
    const uint code = lacking.first.toUcs4().value(0);
    const QString question
            = QStringLiteral("列表中有 %1 个字符无法以 GBK 编码保存，保存后每个都将成为“?”。"
                             "第一个是“%2”（U+%3）。\n仍要保存吗？")
                      .arg(lacking.count)
                      .arg(lacking.first,
                           QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper());
    return CurrentDialogs().confirmLossySave(parent, question);
}

void RestoreWhenEmpty(QLineEdit *edit, const char *defaultText)
{
    if (edit->text().isEmpty())
        edit->setText(QString::fromUtf8(defaultText));
}

// Keeps `narrow` equal to the narrow form of the edit's text.
void KeepNarrow(QLineEdit *edit, platform::NarrowString &narrow)
{
    narrow = platform::ToAnsi(edit->text().toStdString());
    QObject::connect(edit, &QLineEdit::textChanged, edit, [&narrow](const QString &text) {
        Guarded([&] { narrow = platform::ToAnsi(text.toStdString()); });
    });
}

// `count` with a comma between each group of three digits.
QString GroupDigits(std::uint64_t count)
{
    QString digits = QString::number(count);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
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
    m_ui->setupUi(this);
    // A form description drops a text made of blanks only.
    m_ui->editSpace->setText(QString::fromUtf8(kDefaultBlankMark));
    setGeometry(150, 105, 928, 612);
    setMinimumSize(MinimumWindowSize());
    setFont(WindowFont());
    m_ui->RichEdit1->setFont(OutputView::DefaultFont());
    m_ui->RichEdit1->SetEditHandler([this](QEvent &change) { Guarded([&] { EditView(change); }); });
    // Word wrap (on, as the form has it) is turned off and on from the view's context menu.
    m_ui->RichEdit1->SetContextMenuExtender([this](QMenu &menu) { AddLineWrapAction(menu); });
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

    KeepNarrow(m_ui->EditS, m_verticalMark);
    KeepNarrow(m_ui->EditG, m_branchMark);
    KeepNarrow(m_ui->EditH, m_horizontalMark);
    KeepNarrow(m_ui->editSpace, m_blankMark);
    KeepNarrow(m_ui->eFileType, m_fileMask);
    ConnectHandlers();
    AddShortcutsAndTips();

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
                if (button->isEnabled() && (!onlyWhileWalking || m_walking))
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
    if (m_editor)
        m_editor->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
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

void TFMain::FormCreate()
{
    FLineMark = m_verticalMark;
    WebBrowser1->Navigate(m_makerPage);
}

void TFMain::WebBrowser1DocumentComplete()
{
    WebBrowser1->CheckPageMarker();
}

void TFMain::cbSpaceClick()
{
    FLineMark = m_ui->cbSpace->isChecked() ? m_blankMark : m_verticalMark;
}

void TFMain::EditSExit()
{
    RestoreWhenEmpty(m_ui->EditS, kDefaultVerticalMark);
}

void TFMain::EditGExit()
{
    RestoreWhenEmpty(m_ui->EditG, kDefaultBranchMark);
}

void TFMain::EditHExit()
{
    RestoreWhenEmpty(m_ui->EditH, kDefaultHorizontalMark);
}

void TFMain::editSpaceExit()
{
    RestoreWhenEmpty(m_ui->editSpace, kDefaultBlankMark);
}

void TFMain::DriveComboBox1Change()
{
    m_ui->DirectoryListBox1->SetDrive(m_ui->DriveComboBox1->ChosenDrive());
}

void TFMain::Button2Click()
{
    FStopRequested = false;
    cbSpaceClick();
    m_ui->Button2->setEnabled(false);
    // The listing goes back to the store, also after the user edited the last one.
    if (m_editor) {
        SwitchToView(*m_ui->RichEdit1, m_editor);
        m_editor = nullptr;
    }
    m_ui->RichEdit1->Clear();
    m_pending.Clear();
    m_viewLength = 0;
    m_lastPump = {};
    m_listed = 0;
    m_lastCaption = std::chrono::steady_clock::now();
    m_walking = true;
    m_ui->RichEdit1->SetBusy(true);

    // However the walk ends, the lines so far reach the view and Start is enabled before an error
    // goes on to the error report.
    struct Finish
    {
        TFMain &window;
        ~Finish()
        {
            window.FlushLines();
            if (window.m_editor)
                window.m_editor->setUndoRedoEnabled(true);
            window.m_ui->RichEdit1->SetBusy(false);
            window.setWindowTitle(window.m_caption);
            window.m_walking = false;
            window.m_ui->Button2->setEnabled(true);
            if (window.m_closeAfterWalk) {
                window.m_closeAfterWalk = false;
                QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
            }
        }
    } finish {*this};

    const std::string directory = m_ui->DirectoryListBox1->Directory();
    AppendLine(listing::NarrowPath(directory));
    listing::WalkDirectory(*this, directory);
}

void TFMain::stopClick()
{
    FStopRequested = true;
}

void TFMain::Button1Click()
{
    FlushLines();
    const QString chosen = CurrentDialogs().askSaveFileName(*SaveDialog1, m_lastSavePath);
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    const QString path = info.absoluteFilePath();
    if ((info.exists() || info.isSymLink()) && !CurrentDialogs().confirmReplace(this, path))
        return;
    // The listing as the walk made it holds only characters of the code page; an edit may not.
    if (m_editor && !SaveDespiteLackingCharacters(this, *m_editor->document()))
        return;
    m_lastSavePath = path;
    BusyCursor busy;
    if (m_editor)
        SaveListing(*m_editor->document(), path.toStdString());
    else
        SaveListing(m_ui->RichEdit1->Store(), path.toStdString());
}

void TFMain::EditView(QEvent &change)
{
    if (m_editor) { // the view was already replaced
        ReplayChange(*m_editor, change);
        return;
    }
    m_editor = SwitchToEditor(*m_ui->RichEdit1);
    // The editor's context menu turns word wrap off and on as the view's did.
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QWidget::customContextMenuRequested, m_editor, [this](QPoint at) {
        QMenu *menu = m_editor->createStandardContextMenu();
        AddLineWrapAction(*menu);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_editor->viewport()->mapToGlobal(at));
    });
    // During a walk the lines it adds are not undone; undo starts when the walk ends.
    m_editor->setUndoRedoEnabled(!m_walking);
    m_viewLength = m_editor->document()->characterCount() - 1;
    ReplayChange(*m_editor, change);
}

bool TFMain::SpaceMode()
{
    return m_ui->cbSpace->isChecked();
}

bool TFMain::HideFiles()
{
    return m_ui->cbPath->isChecked();
}

void TFMain::AppendLine(platform::NarrowView line)
{
    ++m_listed;
    if (!m_editor) {
        LineStore &store = m_ui->RichEdit1->Store();
        const std::uint64_t used = store.ByteCount() + store.LineCount();
        if (used + line.Size() + 1 > static_cast<std::uint64_t>(m_viewCapacity)) {
            FlushLines();
            throw std::runtime_error("RichEdit line insertion error");
        }
        store.Append(line);
        return;
    }
    const auto pending = static_cast<qsizetype>(m_pending.Size() + line.Size() + 1);
    if (m_viewLength + pending > m_viewCapacity) {
        FlushLines();
        throw std::runtime_error("RichEdit line insertion error");
    }
    m_pending.Append(line);
    m_pending.PushBack('\n');
}

void TFMain::FlushLines()
{
    if (!m_editor) {
        m_ui->RichEdit1->LinesAppended();
        return;
    }
    if (m_pending.Empty())
        return;
    QScrollBar *bar = m_editor->verticalScrollBar();
    const bool followEnd = bar->value() == bar->maximum();
    QTextDocument *document = m_editor->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);

    // A line the user typed at the end keeps its own line. The text buffer keeps its room from
    // flush to flush.
    const qsizetype lead = cursor.atBlockStart() ? 0 : 1;
    m_flushText.resize(lead + static_cast<qsizetype>(m_pending.Size()));
    char16_t *units = reinterpret_cast<char16_t *>(m_flushText.data());
    if (lead)
        units[0] = u'\n';
    m_flushText.resize(lead
                       + static_cast<qsizetype>(platform::AnsiToUtf16(m_pending, units + lead)));
    m_pending.Clear();

    cursor.insertText(m_flushText);
    if (followEnd)
        bar->setValue(bar->maximum());
    m_viewLength = document->characterCount() - 1;
}

void TFMain::PumpMessages()
{
    if (std::chrono::steady_clock::now() - m_lastPump < kPumpSlice)
        return;
    FlushLines();
    ShowProgress();
    QCoreApplication::processEvents();
    m_lastPump = std::chrono::steady_clock::now();
}

void TFMain::ShowProgress()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastCaption < m_captionInterval)
        return;
    m_lastCaption = now;
    setWindowTitle(ProgressCaption(m_caption, m_listed));
}

QString TFMain::ProgressCaption(const QString &caption, std::uint64_t lines)
{
    return QStringLiteral("%1 - 已列出 %2 行").arg(caption, GroupDigits(lines));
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
    if (m_walking) {
        // The walk ends at its next check of the stop request; the window closes after it.
        FStopRequested = true;
        m_closeAfterWalk = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace tresvane::app
