// The directory chooser: the ancestors, the directory and its children, opened by a double click
// or Enter.

#include "app/directory_list_box.h"

#include "app/error_report.h"
#include "platform/dir_search.h"
#include "platform/io_error.h"
#include "platform/path.h"
#include "session/directory_rules.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace tresvane::app {
namespace {

using platform::JoinNativePath;

// The constructor must have some path to show. When the current directory cannot be told, the list
// starts at the root, without changing the process's directory.
std::string StartDirectory()
{
    try {
        return platform::CurrentDirectory();
    } catch (const platform::IoError &) {
        return "/";
    }
}

// Draws each item moved right by its depth in the tree.
class IndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The option is const, so a copy is changed. Only the left edge moves: at depth 3 the item
        // starts 30 pixels further right and its right edge stays.
        QStyleOptionViewItem indented(option);
        indented.rect.adjust(Indent(index), 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The width grows by the same indent that paint() uses, while the fixed height replaces
        // the style's, so all rows are equally tall.
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {size.width() + Indent(index), DirectoryListBox::kItemHeight};
    }

private:
    static int Indent(const QModelIndex &index)
    {
        return index.data(DirectoryListBox::kDepthRole).toInt() * DirectoryListBox::kIndent;
    }
};

} // namespace

DirectoryListBox::DirectoryListBox(QWidget *parent)
    : QListWidget(parent)
{
    setUniformItemSizes(true);
    setItemDelegate(new IndentDelegate(this));
    // Open() can raise IoError, and Qt does not support exceptions leaving a slot, so the call
    // runs inside Guarded(). keyPressEvent() does the same.
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { Guarded([this, item] { Open(item); }); });
    // Set directly and not through SetDirectory(): nothing is entered and DirectoryOpened is not
    // emitted.
    m_directory = StartDirectory();
    Show(m_directory);
}

void DirectoryListBox::SetDrives(std::vector<Drive> drives)
{
    m_drives = std::move(drives);
    // The directory shown now is its drive's current directory until another is opened there.
    const int drive = DriveIndexOf(m_drives, m_directory);
    // try_emplace leaves an existing entry alone, so directories remembered earlier survive when
    // the drives are offered anew.
    if (drive >= 0)
        m_driveDirectories.try_emplace(m_drives[static_cast<std::size_t>(drive)].mountPoint,
                                       m_directory);
}

void DirectoryListBox::SetDirectory(const std::string &path)
{
    // Opening and chdir() both come before the first member changes. An error from either leaves
    // the list, `m_directory` and the remembered directories as they were.
    const platform::Directory dir = platform::Directory::Open(path);
    if (::chdir(path.c_str()) != 0)
        throw platform::IoError::FromErrno(errno);
    m_directory = path;
    const int drive = DriveIndexOf(m_drives, path);
    // Unlike in SetDrives(), the newest directory replaces the old one. Only the innermost drive
    // is updated: with "/" and "/home" mounted, opening "/home/u" changes the entry of "/home".
    if (drive >= 0)
        m_driveDirectories[m_drives[static_cast<std::size_t>(drive)].mountPoint] = path;
    Show(path);
    // Emitted last, so that a slot already finds the new Directory() and the new items.
    emit DirectoryOpened(QString::fromStdString(path));
}

void DirectoryListBox::SetDrive(const std::string &mountPoint)
{
    const auto remembered = m_driveDirectories.find(mountPoint);
    // A null pointer tells OpenDrive that nothing was opened on this drive yet.
    session::OpenDrive(remembered != m_driveDirectories.end() ? &remembered->second : nullptr,
                       mountPoint, [this](const std::string &path) { SetDirectory(path); });
}

void DirectoryListBox::Refresh()
{
    Show(m_directory);
}

void DirectoryListBox::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        Guarded([this] { Open(currentItem()); });
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirectoryListBox::Open(QListWidgetItem *item)
{
    if (!item)
        return;
    // The path must be copied out first: SetDirectory() ends in Show(), whose clear() deletes this
    // item.
    const QByteArray path = item->data(kPathRole).toByteArray();
    SetDirectory(path.toStdString());
}

void DirectoryListBox::AddItem(const std::string &path, const QString &name, int depth, bool open)
{
    // Passing `this` appends the item and gives it to the list, which deletes it in clear(). The
    // path is stored as bytes, so it comes back unchanged even if it is not valid UTF-8.
    auto *item = new QListWidgetItem(
            style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon), name,
            this);
    item->setData(kPathRole, QByteArray::fromStdString(path));
    item->setData(kDepthRole, depth);
}

// For "/home/u" the rows are "/" at depth 0, "home" at 1, "u" at 2, then the children of "u" at 3.
void DirectoryListBox::Show(const std::string &path)
{
    clear();
    AddItem("/", QStringLiteral("/"), 0, true);
    std::string ancestor = "/";
    int depth = 1;
    for (const std::string &name : platform::PathComponents(path)) {
        ancestor = JoinNativePath(ancestor, name);
        AddItem(ancestor, QString::fromStdString(name), depth++, true);
    }
    // This must come before the children are added, while the last row is still the directory
    // itself.
    setCurrentRow(count() - 1);

    std::vector<std::string> children = session::ChooserSubdirectories(path);
    // Names that differ only in case compare equal here, so either may come first.
    std::sort(children.begin(), children.end(), [](const std::string &a, const std::string &b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive)
               < 0;
    });
    for (const std::string &child : children)
        AddItem(JoinNativePath(path, child), QString::fromStdString(child), depth, false);
}

} // namespace tresvane::app
