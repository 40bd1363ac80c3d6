#pragma once

#include "app/drives.h"

#include <QListWidget>
#include <map>
#include <string>
#include <vector>

namespace tresvane::app {

// The directory chooser: shows the current directory's ancestors, the directory itself and its
// children (hidden directories left out). Double-click or Enter opens an item; a single click or
// the arrow keys only highlight it. Opening a directory makes it the process's current directory.
// Paths are native and logical: they are built from the names shown, links are not resolved.
class DirectoryListBox : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int kItemHeight = 16;
    // The item role that holds an item's native path (QByteArray).
    static constexpr int kPathRole = Qt::UserRole + 1;
    // The item role that holds an item's depth in the tree (int): the root is 0.
    static constexpr int kDepthRole = Qt::UserRole + 2;
    // How far each level of the tree is indented, in pixels. The indent is drawn, not part of
    // the item's text, so that typing a name's first letters finds it.
    static constexpr int kIndent = 10;

    // Shows the process's current directory.
    explicit DirectoryListBox(QWidget *parent = nullptr);

    // The chosen directory: "/" for the root, any other directory without a trailing "/".
    const std::string &Directory() const { return m_directory; }

    // Opens the directory at the native absolute path `path`: makes it the process's current
    // directory, remembers it as its drive's current directory and shows it. Raises
    // platform::IoError when it cannot be read or entered; then nothing changes.
    void SetDirectory(const std::string &path);

    // The drives whose current directories the chooser remembers.
    void SetDrives(std::vector<Drive> drives);

    // Opens the current directory of the drive mounted at `mountPoint`: the last directory opened
    // under it, else the mount point. Raises platform::IoError ("I/O error 21" for a drive that
    // cannot be read, "File access denied" for one the user may not enter); then nothing changes.
    void SetDrive(const std::string &mountPoint);

    // Reads the children of the current directory again.
    void Refresh();

signals:
    // A directory was opened (the native path).
    void DirectoryOpened(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Open(QListWidgetItem *item);
    void Show(const std::string &path);
    void AddItem(const std::string &path, const QString &name, int depth, bool open);

    std::string m_directory;
    std::vector<Drive> m_drives;
    std::map<std::string, std::string> m_driveDirectories; // mount point -> last directory
};

} // namespace tresvane::app
