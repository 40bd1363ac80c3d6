#pragma once

#include "app/drives.h"

#include <QComboBox>
#include <string>
#include <vector>

namespace tresvane::app {

// The drive chooser: one item per drive, "/" first.
class DriveComboBox : public QComboBox
{
    Q_OBJECT

public:
    // Offers the drives of this process.
    explicit DriveComboBox(QWidget *parent = nullptr);

    // Offers `drives` instead, without raising a change.
    void SetDrives(std::vector<Drive> drives);
    const std::vector<Drive> &Drives() const { return m_drives; }

    // The chosen drive's mount point; empty when there is none.
    std::string ChosenDrive() const;

    // Shows the drive that holds `path`, without raising a change.
    void ShowDriveOf(const std::string &path);

private:
    std::vector<Drive> m_drives;
};

} // namespace tresvane::app
