// The save dialog reads no file to show a folder (a named pipe or /proc/kmsg would block it for
// good), and speaks Chinese whatever the system's locale: sizes, dates, types and the widths of
// their columns.

#include "app/save_dialog.h"
#include "window_fixture.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>
#include <atomic>
#include <fcntl.h>
#include <sys/inotify.h>
#include <thread>
#include <utime.h>

namespace tresvane::testing {
namespace {

const QLocale kChinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);

bool HasHan(const QString &text)
{
    static const QRegularExpression kHan(QStringLiteral("\\p{Han}"));
    return text.contains(kHan);
}

// Counts the opens of a named pipe by others: a writer's open waits for a reader, so every open
// for reading lets the thread's open return, and the reader then reads the end of the pipe at
// once instead of waiting for good.
class PipeOpenCounter
{
public:
    explicit PipeOpenCounter(std::string path)
        : m_path(std::move(path))
        , m_thread([this] {
            for (;;) {
                const int fd = ::open(m_path.c_str(), O_WRONLY);
                if (m_done) {
                    ::close(fd);
                    return;
                }
                ++m_opens;
                ::close(fd);
            }
        })
    { }
    ~PipeOpenCounter()
    {
        m_done = true;
        const int fd
                = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK); // lets the thread's open return
        m_thread.join();
        ::close(fd);
    }
    int Opens() const { return m_opens; }

private:
    std::string m_path;
    std::atomic<bool> m_done {false};
    std::atomic<int> m_opens {0};
    std::thread m_thread;
};

// The names of files (not folders) in `dir` that anybody opened while it watched.
class OpenWatch
{
public:
    explicit OpenWatch(const std::string &dir)
        : m_fd(::inotify_init1(IN_NONBLOCK))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(::inotify_add_watch(m_fd, dir.c_str(), IN_OPEN | IN_ACCESS), 0);
    }
    ~OpenWatch() { ::close(m_fd); }

    std::vector<std::string> OpenedFiles() const
    {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t size; (size = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *at = buffer; at < buffer + size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                if (event->len > 0 && !(event->mask & IN_ISDIR))
                    names.emplace_back(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int m_fd;
};

class SaveDialogTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_dialog = Get<QFileDialog>("SaveDialog1");
        ASSERT_NE(m_dialog, nullptr);
        m_model = m_dialog->findChild<QFileSystemModel *>();
        ASSERT_NE(m_model, nullptr);
        m_folder = m_tree.Dir("folder");
        m_tree.Dir("folder/sub");
        m_notes = m_tree.File("folder/notes.txt", std::string(100, 'n'));
        m_tree.File("folder/kmsg", "no name tells what this is"); // as /proc/kmsg
        m_pipe = m_tree.Path("folder/pipe");
        ASSERT_EQ(::mkfifo(m_pipe.c_str(), 0644), 0);
    }

    void TearDown() override
    {
        if (m_dialog)
            m_dialog->hide();
        WindowTest::TearDown();
    }

    // Opens the dialog on the folder and waits until its model listed it.
    void ShowFolder()
    {
        bool loaded = false;
        // The model reports other folders later too; the flag lives only as long as this call.
        const QMetaObject::Connection connection = QObject::connect(
                m_model, &QFileSystemModel::directoryLoaded, m_model,
                [&](const QString &path) { loaded = loaded || path == Q(m_folder); });
        m_dialog->setDirectory(Q(m_folder));
        m_dialog->show();
        const bool listed = QTest::qWaitFor([&] { return loaded; }, 60000);
        QObject::disconnect(connection);
        ASSERT_TRUE(listed) << "the folder never loaded";
        QApplication::processEvents();
    }

    static QString Q(const std::string &text) { return QString::fromStdString(text); }

    QTreeView *Details() const { return m_dialog->findChild<QTreeView *>("treeView"); }

    QFileDialog *m_dialog = nullptr;
    QFileSystemModel *m_model = nullptr;
    std::string m_folder, m_notes, m_pipe;
};

TEST_F(SaveDialogTest, ShowsAFolderWithoutOpeningAnyOfItsFiles)
{
    ASSERT_TRUE(m_dialog->testOption(QFileDialog::DontUseNativeDialog));
    // With an icon theme, Qt's own provider looks up a file's icon by the type it guesses.
    const QString theme = QIcon::themeName();
    QIcon::setThemeName(QStringLiteral("hicolor"));
    {
        const OpenWatch watch(m_folder);
        const PipeOpenCounter pipe(m_pipe);
        ShowFolder();
        // As the user types the folder's path into the name field, and the completer lists it.
        auto *name = m_dialog->findChild<QLineEdit *>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->clear();
        QTest::keyClicks(name, Q(m_folder + "/"));
        // The pipe is not among the entries shown (the dialog leaves out system files), but the
        // model looks at it on the way.
        for (const char *file : {"kmsg", "notes.txt", "sub"}) {
            const QModelIndex index = m_model->index(Q(m_folder + "/" + file));
            ASSERT_TRUE(index.isValid()) << file;
            (void)m_model->data(index, Qt::DecorationRole);
            (void)m_model->data(index.siblingAtColumn(2), Qt::DisplayRole);
        }
        QApplication::processEvents();

        EXPECT_EQ(watch.OpenedFiles(), std::vector<std::string> {});
        EXPECT_EQ(pipe.Opens(), 0);
    }
    QIcon::setThemeName(theme);
}

TEST_F(SaveDialogTest, IconsAndTypesComeFromNamesAndKinds)
{
    m_tree.File("folder/archive.xyzzy");
    const app::NameOnlyIconProvider provider;
    const QMimeDatabase types;
    struct Case
    {
        const char *name;
        QString type;
    };
    const Case cases[] = {
            {"sub", QStringLiteral("文件夹")},
            {"notes.txt", types.mimeTypeForName(QStringLiteral("text/plain")).comment()},
            {"kmsg", QStringLiteral("文件")},
            {"archive.xyzzy", QStringLiteral("XYZZY 文件")},
            {"pipe", types.mimeTypeForName(QStringLiteral("inode/fifo")).comment()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QFileInfo info(Q(m_folder + "/" + c.name));
        EXPECT_EQ(provider.type(info), c.type);
        EXPECT_TRUE(HasHan(provider.type(info))) << provider.type(info).toStdString();
        EXPECT_FALSE(provider.icon(info).isNull());
    }
    EXPECT_EQ(provider.type(QFileInfo(QStringLiteral("/"))), QStringLiteral("驱动器"));
}

TEST_F(SaveDialogTest, SizesDatesAndTypesAreChineseInColumnsWideEnoughForThem)
{
    // A date whose short forms differ between locales: the year first in Chinese.
    const QDateTime modified(QDate(2021, 3, 4), QTime(17, 6));
    const utimbuf times {modified.toSecsSinceEpoch(), modified.toSecsSinceEpoch()};
    ASSERT_EQ(::utime(m_notes.c_str(), &times), 0);
    ShowFolder();
    QTreeView *details = Details();
    ASSERT_NE(details, nullptr);
    auto *delegate = dynamic_cast<app::LocaleFileItemDelegate *>(details->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QLocale shown = details->locale();
    EXPECT_EQ(shown, kChinese);

    const QModelIndex notes = m_model->index(Q(m_notes));
    const QModelIndex sub = m_model->index(Q(m_folder + "/sub"));
    EXPECT_EQ(delegate->TextOf(notes.siblingAtColumn(1), shown), kChinese.formattedDataSize(100));
    EXPECT_EQ(delegate->TextOf(notes.siblingAtColumn(3), shown),
              kChinese.toString(modified, QLocale::ShortFormat));
    EXPECT_EQ(delegate->TextOf(sub.siblingAtColumn(2), shown), QStringLiteral("文件夹"));
    EXPECT_EQ(delegate->TextOf(sub.siblingAtColumn(1), shown), QString());
    // Under LANG=C Qt's model alone writes these in English.
    if (QLocale::system().language() != QLocale::Chinese) {
        EXPECT_NE(delegate->TextOf(notes.siblingAtColumn(1), shown),
                  m_model->data(notes.siblingAtColumn(1)).toString());
    }

    const QAbstractItemView &items = *details;
    for (const int column : {1, 2, 3}) {
        SCOPED_TRACE(column);
        const QString header = m_model->headerData(column, Qt::Horizontal).toString();
        EXPECT_TRUE(HasHan(header)) << header.toStdString();
        EXPECT_GE(details->columnWidth(column), items.sizeHintForColumn(column));
        EXPECT_GE(details->columnWidth(column), details->header()->sectionSizeHint(column));
    }
}

TEST_F(SaveDialogTest, EveryColumnOfTheDetailsShowsWithoutScrolling)
{
    ShowFolder();
    QTreeView *details = Details();
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(details->isVisible());
    const QHeaderView *header = details->header();
    int right = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (!header->isSectionHidden(column))
            right = std::max(right, header->sectionPosition(column) + header->sectionSize(column));
    }
    // The date, the last column, ends inside the view, and the names keep room of their own.
    EXPECT_LE(right, details->viewport()->width());
    const QAbstractItemView &items = *details;
    EXPECT_GE(header->sectionSize(0), items.sizeHintForColumn(0));
}

} // namespace
} // namespace tresvane::testing
