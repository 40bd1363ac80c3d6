#pragma once

#include "app/drives.h"

#include <QComboBox>
#include <string>
#include <vector>

class QSocketNotifier;

namespace tresvane::app {

// The drive chooser: one item per drive, "/" first. Its popup is as wide as the longest entry,
// and each entry shows its full text as a tooltip. It follows the mount table: when a file system
// is mounted or unmounted it offers the drives anew.
class DriveComboBox : public QComboBox
{
    Q_OBJECT

public:
    // Offers the drives of this process and watches its mount table.
    explicit DriveComboBox(QWidget *parent = nullptr);
    ~DriveComboBox() override;

    // Offers `drives` instead, without raising a change.
    void SetDrives(std::vector<Drive> drives);
    const std::vector<Drive> &Drives() const { return m_drives; }

    // The chosen drive's mount point; empty when there is none.
    std::string ChosenDrive() const;

    // Shows the drive that holds `path`, without raising a change.
    void ShowDriveOf(const std::string &path);

    // Reads the drives of this process again. When they changed, offers them, keeps the chosen
    // drive where it is still mounted (else shows "/"), without raising a change, and emits
    // DrivesChanged().
    void RefreshDrives();

    void showPopup() override;

signals:
    // The drives offered changed because file systems were mounted or unmounted.
    void DrivesChanged();

private:
    void WatchMountTable();

    std::vector<Drive> m_drives;
    QSocketNotifier *m_mountWatch = nullptr;
    int m_mountTable = -1; // the open mount table whose changes are watched
};

} // namespace tresvane::app
