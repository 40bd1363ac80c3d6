// The drive chooser: the mounted file systems, "/" first, offered anew as the mount table changes.

#include "app/drive_combo_box.h"

#include "app/error_report.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace tresvane::app {

DriveComboBox::DriveComboBox(QWidget *parent)
    : QComboBox(parent)
{
    SetDrives(ListDrives());
    connect(this, &QComboBox::currentIndexChanged, this, [this] { setToolTip(currentText()); });
    WatchMountTable();
}

DriveComboBox::~DriveComboBox()
{
    // The notifier must go before its descriptor is closed; left to QObject's destructor, it would
    // outlive the descriptor.
    delete m_mountWatch;
    if (m_mountTable >= 0)
        ::close(m_mountTable);
}

void DriveComboBox::WatchMountTable()
{
    // The kernel marks the mount table as changed (an exceptional condition for poll) whenever a
    // file system of this process's namespace is mounted or unmounted.
    m_mountTable = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    // Without the table the box still works but does not follow mounts.
    if (m_mountTable < 0)
        return;
    m_mountWatch = new QSocketNotifier(m_mountTable, QSocketNotifier::Exception, this);
    connect(m_mountWatch, &QSocketNotifier::activated, this,
            [this] { Guarded([this] { RefreshDrives(); }); });
}

void DriveComboBox::SetDrives(std::vector<Drive> drives)
{
    const QSignalBlocker blocker(this);
    m_drives = std::move(drives);
    clear();
    for (const Drive &drive : m_drives) {
        const QString caption = QString::fromStdString(DriveCaption(drive));
        addItem(caption);
        setItemData(count() - 1, caption, Qt::ToolTipRole);
    }
    setToolTip(currentText());
}

void DriveComboBox::RefreshDrives()
{
    std::vector<Drive> drives = ListDrives();
    // The table also changes for mounts that are not offered; an equal list ends here and no
    // signal is sent.
    if (drives == m_drives)
        return;
    // The choice is read first because SetDrives clears the box.
    const std::string chosen = ChosenDrive();
    SetDrives(std::move(drives));
    const auto kept = std::find_if(m_drives.begin(), m_drives.end(),
                                   [&](const Drive &drive) { return drive.mountPoint == chosen; });
    {
        // This blocker's scope ends before DrivesChanged is emitted, since it would hold back that
        // signal as well.
        const QSignalBlocker blocker(this);
        setCurrentIndex(kept == m_drives.end() ? 0 : static_cast<int>(kept - m_drives.begin()));
    }
    setToolTip(currentText());
    emit DrivesChanged();
}

void DriveComboBox::showPopup()
{
    // Wide enough for the longest entry, whatever the style does; never narrower than the box.
    QAbstractItemView *list = view();
    int widest = 0;
    for (int row = 0; row < count(); ++row)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(itemText(row)));
    // The item's own margins, as a menu item has them, and the list's frame.
    constexpr int kItemMargins = 2 * 12;
    const int scrollBar
            = count() > maxVisibleItems() ? list->verticalScrollBar()->sizeHint().width() : 0;
    // With a widest text of 200, a frame of 1 and no scroll bar, the list needs 200 + 24 + 2 = 226
    // pixels; a box 300 wide makes it 300.
    list->setMinimumWidth(
            std::max(width(), widest + kItemMargins + 2 * list->frameWidth() + scrollBar));
    QComboBox::showPopup();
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
    setToolTip(currentText());
}

} // namespace tresvane::app
