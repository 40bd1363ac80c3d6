// The window's dialogs and the error report: the message box titled with the program's name, and
// the dialogs' replacement in tests.

#include "app/error_report.h"

#include "session/messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace tresvane::app {

// The five closures capture nothing, so a returned set stands alone: changing a member of one copy
// leaves the other copies as they were.
Dialogs RealDialogs()
{
    Dialogs dialogs;
    dialogs.showError = [](QWidget *parent, const QString &caption, const QString &message) {
        QMessageBox::critical(parent, caption, message, QMessageBox::Ok);
    };
    dialogs.askSaveFileName = [](QFileDialog &dialog, const QString &initialPath) -> QString {
        if (!initialPath.isEmpty())
            dialog.selectFile(initialPath);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        // value(0) gives an empty string for an empty list, so a dialog accepted without a file
        // reads as cancelled instead of indexing past the end.
        return dialog.selectedFiles().value(0);
    };
    dialogs.confirmReplace = [](QWidget *parent, const QString &path) {
        const QString question
                = QString::fromStdString(session::ReplaceQuestion(path.toStdString()));
        // No is the default button, so pressing Enter at once keeps the existing file, and an
        // answer other than Yes counts as no.
        return QMessageBox::question(parent, ApplicationTitle(), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    };
    dialogs.confirmLossyPaste = [](QWidget *parent, const QString &question) {
        return QMessageBox::question(parent, ApplicationTitle(), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    };
    dialogs.askUnsavedEdits = [](QWidget *parent, const QString &question) {
        QMessageBox box(QMessageBox::Warning, ApplicationTitle(), question, QMessageBox::NoButton,
                        parent);
        const auto add = [&box](std::string_view text, QMessageBox::ButtonRole role) {
            // The length is passed along because a string_view need not end in a NUL.
            return box.addButton(
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), role);
        };
        QPushButton *save = add(session::kSaveEditsAnswer, QMessageBox::AcceptRole);
        QPushButton *discard = add(session::kDiscardEditsAnswer, QMessageBox::DestructiveRole);
        QPushButton *cancel = add(session::kKeepEditsAnswer, QMessageBox::RejectRole);
        box.setDefaultButton(save);
        // Escape and closing the box then count as a click on `cancel`, so the edits are kept.
        box.setEscapeButton(cancel);
        box.exec();
        // These buttons have no StandardButton value, so the answer is found by comparing
        // pointers; a result that matches neither falls through to Cancel.
        if (box.clickedButton() == save)
            return UnsavedEditsAnswer::Save;
        if (box.clickedButton() == discard)
            return UnsavedEditsAnswer::Discard;
        return UnsavedEditsAnswer::Cancel;
    };
    return dialogs;
}

Dialogs &CurrentDialogs()
{
    // Built on the first call and shared from then on. Callers get a reference, so a member
    // assigned through it applies to later dialogs too.
    static Dialogs dialogs = RealDialogs();
    return dialogs;
}

QString ProgramTitle(const QString &programFilePath)
{
    return QString::fromStdString(session::ProgramTitle(programFilePath.toStdString()));
}

QString ApplicationTitle()
{
    return ProgramTitle(QCoreApplication::applicationFilePath());
}

void ReportUtf8Error(std::string_view message)
{
    const QString shown = QString::fromStdString(session::ReportedMessage(message));
    // Without an active window the parent is null and the box stands on its own.
    CurrentDialogs().showError(QApplication::activeWindow(), ApplicationTitle(), shown);
}

void ReportError(const QString &message)
{
    ReportUtf8Error(message.toStdString());
}

void ReportError(const std::exception &error)
{
    ReportUtf8Error(error.what());
}

} // namespace tresvane::app
