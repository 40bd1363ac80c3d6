#include "app/save_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMimeDatabase>
#include <QTreeView>
#include <sys/stat.h>

namespace tresvane::app {
namespace {

// The columns of QFileSystemModel.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// The MIME type of what is at `info` that is neither a folder nor a regular file, from the
// file's kind (stat, which opens nothing); empty when it is none of these.
QString SpecialFileType(const QFileInfo &info)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &status) != 0)
        return {};
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("inode/fifo");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("inode/socket");
    if (S_ISCHR(status.st_mode))
        return QStringLiteral("inode/chardevice");
    if (S_ISBLK(status.st_mode))
        return QStringLiteral("inode/blockdevice");
    return {};
}

// The type a regular file's name gives, or an invalid type when it gives none.
QMimeType TypeByName(const QFileInfo &info)
{
    const QMimeType type
            = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    return type.isDefault() ? QMimeType() : type;
}

// Widens the columns of the dialog's detail view that are narrower than their texts.
void WidenColumns(QTreeView &view)
{
    const QAbstractItemView &items = view; // where the texts' width is public
    for (const int column : {kSizeColumn, kTypeColumn, kDateColumn}) {
        const int wanted
                = std::max(items.sizeHintForColumn(column), view.header()->sectionSizeHint(column));
        if (view.columnWidth(column) < wanted)
            view.setColumnWidth(column, wanted);
    }
}

} // namespace

QIcon NameOnlyIconProvider::icon(const QFileInfo &info) const
{
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    if (info.isFile()) {
        const QMimeType type = TypeByName(info);
        if (type.isValid())
            return QIcon::fromTheme(type.iconName(),
                                    QIcon::fromTheme(type.genericIconName(), icon(File)));
    }
    return icon(File);
}

QString NameOnlyIconProvider::type(const QFileInfo &info) const
{
    if (info.isRoot())
        return QStringLiteral("驱动器");
    if (info.isDir())
        return QStringLiteral("文件夹");
    if (info.isFile()) {
        const QMimeType type = TypeByName(info);
        if (type.isValid() && !type.comment().isEmpty())
            return type.comment();
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("文件")
                                : QStringLiteral("%1 文件").arg(suffix.toUpper());
    }
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("链接");
    const QString special = SpecialFileType(info);
    if (!special.isEmpty()) {
        const QString comment = QMimeDatabase().mimeTypeForName(special).comment();
        if (!comment.isEmpty())
            return comment;
    }
    return QStringLiteral("文件");
}

QString LocaleFileItemDelegate::TextOf(const QModelIndex &index, const QLocale &locale) const
{
    const auto *model = qobject_cast<const QFileSystemModel *>(index.model());
    if (model && index.column() == kSizeColumn && !model->isDir(index))
        return locale.formattedDataSize(model->size(index));
    if (model && index.column() == kDateColumn)
        return locale.toString(model->lastModified(index), QLocale::ShortFormat);
    return index.data(Qt::DisplayRole).toString();
}

void LocaleFileItemDelegate::initStyleOption(QStyleOptionViewItem *option,
                                             const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == kSizeColumn || index.column() == kDateColumn)
        option->text = TextOf(index, option->locale);
}

void PrepareSaveDialog(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    dialog.setItemDelegate(new LocaleFileItemDelegate(&dialog));
    auto *model = dialog.findChild<QFileSystemModel *>();
    if (model) {
        // The model uses the provider it is given, from its thread too, until it is destroyed;
        // nobody else owns it.
        auto *provider = new NameOnlyIconProvider;
        dialog.setIconProvider(provider);
        QObject::connect(model, &QObject::destroyed, [provider] { delete provider; });
    }
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (view && model) {
        WidenColumns(*view);
        QObject::connect(model, &QFileSystemModel::directoryLoaded, view,
                         [view] { WidenColumns(*view); });
    }
}

} // namespace tresvane::app
