// The main form's commands on the view: the buttons' shortcuts and the tips, word wrap, and the
// find bar and go to line in the window and the view's context menu.

#include "app/error_report.h"
#include "app/tfmain.h"
#include "app/view/find_bar.h"
#include "app/view/go_to_line.h"
#include "app/view/output_view.h"
#include "app/view/qt_text.h"
#include "session/messages.h"
#include "ui_tfmain.h"

#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>
#include <string>
#include <string_view>
#include <vector>

namespace tresvane::app {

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
    // The bar sits under the view in the view's column of Panel3.
    m_findBar = new FindBar(*m_ui->RichEdit1, m_ui->Panel3);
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
    const auto lines = [this] { return m_ui->RichEdit1->Text().FileLineCount(); };
    auto *dialog = new GoToLineDialog(lines, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &GoToLineDialog::LineChosen, this, [this](std::size_t line) {
        m_ui->RichEdit1->ShowLine(line);
        m_ui->RichEdit1->setFocus(Qt::OtherFocusReason);
    });
    dialog->open();
}

} // namespace tresvane::app
