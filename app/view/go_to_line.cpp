// The go-to-line dialog on Linux: asks for the number, tells the control's outcome in words.

#include "app/view/go_to_line.h"

#include "text/go_to_line.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tresvane::app {

// Asks for a line number and passes it on as an index from 0. The constructor writes the range
// into the prompt; accept, reached from the OK button, checks the input against a count asked for
// anew. A refusal shows the error and keeps the dialog open, while a valid number closes it and
// then emits LineChosen.
GoToLineDialog::GoToLineDialog(std::function<std::size_t()> lines, QWidget *parent)
    : QDialog(parent)
    , m_lines(std::move(lines))
    , m_prompt(new QLabel(this))
    , m_edit(new QLineEdit(this))
    , m_error(new QLabel(this))
{
    setObjectName(QStringLiteral("GoToLineDialog"));
    setWindowTitle(QStringLiteral("转到行"));
    // Written once, so it can fall behind a growing text: opened at 120 lines and confirmed at
    // 150, the prompt still says 120 while 140 is within the range checked.
    m_prompt->setText(QStringLiteral("行号(&L)（1 - %1）：").arg(m_lines()));
    m_prompt->setBuddy(m_edit);
    m_edit->setObjectName(QStringLiteral("lineNumber"));
    m_error->setObjectName(QStringLiteral("lineNumberError"));
    m_error->setStyleSheet(QStringLiteral("color: #c00000"));
    m_error->setWordWrap(true);
    m_error->hide();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    // accept is virtual, so this connection runs the override below, with its check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A refusal stays until the number is changed.
    connect(m_edit, &QLineEdit::textEdited, m_error, &QWidget::hide);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
    setMinimumWidth(260);
}

void GoToLineDialog::accept()
{
    // One count serves both the check and the message, so the two agree even while lines arrive.
    const std::size_t lines = m_lines();
    const QString typed = m_edit->text();
    const text::GoToLine chosen
            = text::ParseGoToLine({reinterpret_cast<const char16_t *>(typed.utf16()),
                                   static_cast<std::size_t>(typed.size())},
                                  lines);
    if (chosen.outcome != text::GoToLine::Outcome::Line) {
        // Without lines there is no range to name; the other text would read "1 to 0".
        m_error->setText(chosen.outcome == text::GoToLine::Outcome::NoLines
                                 ? QStringLiteral("没有可以转到的行。")
                                 : QStringLiteral("请输入 1 到 %1 之间的行号。").arg(lines));
        m_error->show();
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    // Closed before the signal, so a receiver that moves the focus or scrolls does so with the
    // dialog gone.
    QDialog::accept();
    emit LineChosen(chosen.line);
}

} // namespace tresvane::app
