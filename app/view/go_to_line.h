#pragma once

#include <QDialog>
#include <cstddef>
#include <functional>

class QLabel;
class QLineEdit;

namespace tresvane::app {

// The dialog of 转到行: asks for a line number from 1 to the number of lines, which `lines` tells
// when the dialog opens and again when the user confirms (a walk may add lines meanwhile). What
// is not such a number is refused with a word under the edit, and the dialog stays open; a
// number that is one closes it and goes to LineChosen.
class GoToLineDialog : public QDialog
{
    Q_OBJECT

public:
    GoToLineDialog(std::function<std::size_t()> lines, QWidget *parent = nullptr);

    void accept() override;

signals:
    // The line chosen, counted from 0.
    void LineChosen(std::size_t line);

private:
    std::function<std::size_t()> m_lines;
    QLabel *m_prompt;
    QLineEdit *m_edit;
    QLabel *m_error;
};

} // namespace tresvane::app
