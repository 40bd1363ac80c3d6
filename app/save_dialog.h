#pragma once

#include <QFileIconProvider>
#include <QLocale>
#include <QStyledItemDelegate>

class QFileDialog;

namespace tresvane::app {

// Icons and type texts of the save dialog's entries from their names and kinds alone. Qt's own
// provider guesses a file's type from its content where the name does not tell, which blocks
// for good on a file whose read waits (/proc/kmsg for root, a named pipe) and reads every file
// of a folder on a slow share. Folders are "文件夹"; a regular file is the type its extension
// names, else "<EXTENSION> 文件" or "文件"; pipes, sockets and devices are named by their kind.
class NameOnlyIconProvider final : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;
};

// Draws the size and the date of the save dialog's entries in the locale of the view, where
// Qt's file model writes them in the system's locale (English under LANG=C).
class LocaleFileItemDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text shown for `index` of the dialog's file model in `locale`.
    QString TextOf(const QModelIndex &index, const QLocale &locale) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// Makes `dialog` Qt's own (the platform's dialogs take no provider and no locale), with the
// provider and the delegate above, in Chinese (China) whatever the system's locale, with
// columns at least as wide as their texts and wide enough itself for every column to show.
void PrepareSaveDialog(QFileDialog &dialog);

} // namespace tresvane::app
