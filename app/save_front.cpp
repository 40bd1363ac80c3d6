// Save's side of the Qt window: its dialogs, the chosen path and the text it holds.

#include "app/save_front.h"

#include "app/busy_cursor.h"
#include "app/error_report.h"
#include "app/view/output_view.h"
#include "app/view_sink.h"

#include <QDir>
#include <QFileInfo>

namespace tresvane::app {

SaveFront::SaveFront(QWidget &window, QFileDialog &dialog, OutputView &view, ViewSink &sink)
    : m_window(window)
    , m_dialog(dialog)
    , m_view(view)
    , m_sink(sink)
{ }

std::string SaveFront::AskFileName(const std::string &offered)
{
    return CurrentDialogs()
            .askSaveFileName(m_dialog, QString::fromStdString(offered))
            .toStdString();
}

std::string SaveFront::FullPath(const std::string &chosen)
{
    return QFileInfo(QString::fromStdString(chosen)).absoluteFilePath().toStdString();
}

bool SaveFront::Exists(const std::string &path)
{
    const QFileInfo info(QString::fromStdString(path));
    return info.exists() || info.isSymLink();
}

bool SaveFront::ConfirmReplace(const std::string &path)
{
    return CurrentDialogs().confirmReplace(&m_window, QString::fromStdString(path));
}

bool SaveFront::ConfirmLossySave(const std::string &question)
{
    return CurrentDialogs().confirmLossySave(&m_window, QString::fromStdString(question));
}

std::string SaveFront::HomeFolder()
{
    return QDir::homePath().toStdString();
}

void SaveFront::Flush()
{
    m_sink.Flush();
}

bool SaveFront::Edited()
{
    // The edits are in the view's text, which holds only characters of the code page.
    return false;
}

void SaveFront::ForEachEditedLine(const std::function<void(std::u16string_view, bool)> &)
{
    // Never called: Edited() is false, and Save reads the text as shown (ForEachShownLine).
}

void SaveFront::ForEachListingLine(const std::function<void(platform::NarrowView line)> &take)
{
    ForEachShownLine([&take](platform::NarrowView line, bool) { take(line); });
}

void SaveFront::ForEachShownLine(
        const std::function<void(platform::NarrowView line, bool last)> &take)
{
    // Each line but the last is followed by a line break; the last line, empty after a final
    // line break, is written only when the user typed into it, without one.
    const text::EditLayer &shown = m_view.Text();
    const std::size_t last = shown.LineCount() - 1;
    for (std::size_t i = 0; i < last; ++i)
        take(shown.Line(i), false);
    if (!shown.Line(last).Empty())
        take(shown.Line(last), true);
}

void SaveFront::EditsSaved()
{
    m_view.Text().MarkSaved();
}

void SaveFront::Writing(const std::function<void()> &write)
{
    BusyCursor busy;
    write();
    // The text as it is now is in the file (a failed write throws before this).
    m_view.Text().MarkSaved();
}

} // namespace tresvane::app
