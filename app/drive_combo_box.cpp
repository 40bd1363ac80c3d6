#include "app/drive_combo_box.h"

#include <QSignalBlocker>

namespace tresvane::app {

DriveComboBox::DriveComboBox(QWidget *parent)
    : QComboBox(parent)
{
    SetDrives(ListDrives());
}

void DriveComboBox::SetDrives(std::vector<Drive> drives)
{
    const QSignalBlocker blocker(this);
    m_drives = std::move(drives);
    clear();
    for (const Drive &drive : m_drives)
        addItem(QString::fromStdString(DriveCaption(drive)));
}

std::string DriveComboBox::ChosenDrive() const
{
    const int index = currentIndex();
    if (index < 0 || index >= static_cast<int>(m_drives.size()))
        return {};
    return m_drives[static_cast<std::size_t>(index)].mountPoint;
}

void DriveComboBox::ShowDriveOf(const std::string &path)
{
    const int index = DriveIndexOf(m_drives, path);
    if (index < 0)
        return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

} // namespace tresvane::app
