// The save dialog's icons and type texts from entries' names and kinds alone, never from their
// content.

#include "app/save_dialog.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMimeDatabase>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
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

// Makes the dialog wide enough for every column of its detail view to show beside the vertical
// scroll bar (within its screen), the names keeping the width they have.
void FitColumns(QFileDialog &dialog, const QTreeView &view)
{
    if (!view.isVisible())
        return;
    const QHeaderView *header = view.header();
    int right = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (!header->isSectionHidden(column))
            right = std::max(right, header->sectionPosition(column) + header->sectionSize(column));
    }
    const QScrollBar *bar = view.verticalScrollBar();
    const int scrollBar
            = bar && bar->isVisible() ? 0 : view.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int missing = right + scrollBar - view.viewport()->width();
    if (missing <= 0)
        return;
    int width = dialog.width() + missing;
    if (const QScreen *screen = dialog.screen())
        width = std::min(width, screen->availableGeometry().width());
    if (width > dialog.width())
        dialog.resize(width, dialog.height());
}

// Fits the dialog to its columns as it is shown, once its layout has placed the view.
class ColumnFitter final : public QObject
{
public:
    ColumnFitter(QFileDialog &dialog, QTreeView &view)
        : QObject(&dialog)
        , m_dialog(dialog)
        , m_view(view)
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_dialog && event->type() == QEvent::Show)
            FitColumns(m_dialog, m_view);
        return QObject::eventFilter(watched, event);
    }

private:
    QFileDialog &m_dialog;
    QTreeView &m_view;
};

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
        new ColumnFitter(dialog, *view);
        QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [&dialog, view] {
            WidenColumns(*view);
            FitColumns(dialog, *view);
        });
    }
}

} // namespace tresvane::app
