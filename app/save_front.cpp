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

std::string SaveFront::HomeFolder()
{
    return QDir::homePath().toStdString();
}

void SaveFront::Flush()
{
    m_sink.Flush();
}

void SaveFront::ForEachShownLine(
        const std::function<void(platform::NarrowView line, bool last)> &take)
{
    m_view.Text().ForEachFileLine(take);
}

void SaveFront::TextSaved()
{
    m_view.Text().MarkSaved();
}

void SaveFront::Writing(const std::function<void()> &write)
{
    BusyCursor busy;
    write();
}

} // namespace tresvane::app
