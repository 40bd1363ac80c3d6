// The drive and directory choosers in the window, on real directories.

#include "app/drive_combo_box.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace tresvane::testing {
namespace {

std::string Cwd()
{
    // The string is allocated by the C library and has to be freed here. A failure gives an empty
    // path, which equals no expected directory, so the comparison in the test reports it.
    char *cwd = ::get_current_dir_name();
    std::string path = cwd ? cwd : "";
    ::free(cwd);
    return path;
}

class ChooserTest : public WindowTest
{
protected:
    // Both choosers are looked up on each call and not stored, because a test may replace m_window
    // and a stored pointer would then dangle.
    app::DirectoryListBox *List() const { return Get<app::DirectoryListBox>("DirectoryListBox1"); }
    app::DriveComboBox *Drives() const { return Get<app::DriveComboBox>("DriveComboBox1"); }

    // The paths come from the items' data, in row order, and not from the displayed texts. A
    // comparison with a full list thus checks order, completeness and the absence of extra rows at
    // once.
    std::vector<std::string> ItemPaths() const
    {
        std::vector<std::string> paths;
        for (int i = 0; i < List()->count(); ++i)
            paths.push_back(List()->item(i)
                                    ->data(app::DirectoryListBox::kPathRole)
                                    .toByteArray()
                                    .toStdString());
        return paths;
    }

    // The list owns the returned item. ADD_FAILURE is used because the ASSERT macros need a
    // function returning void; the test therefore goes on with a null pointer after a failure.
    QListWidgetItem *ItemFor(const std::string &path) const
    {
        for (int i = 0; i < List()->count(); ++i) {
            if (List()->item(i)->data(app::DirectoryListBox::kPathRole).toByteArray().toStdString()
                == path) {
                return List()->item(i);
            }
        }
        ADD_FAILURE() << "no item for " << path;
        return nullptr;
    }

    // Gives both choosers the drives "/" and a pretend drive mounted at `mountPoint`.
    void UseDrives(const std::string &mountPoint)
    {
        // Index 0 is "/" and index 1 the pretend drive; the tests choose drives by these numbers.
        // Nothing is mounted, so `mountPoint` may be a plain directory or may not exist at all.
        std::vector<app::Drive> drives {{"/", "rootfs", "", "ext4"},
                                        {mountPoint, "/dev/sdz1", "", "ext4"}};
        // Both choosers need the same list, since a drive picked in one is opened in the other.
        // The drive shown is set last, when the new entries are in place.
        Drives()->SetDrives(drives);
        List()->SetDrives(drives);
        Drives()->ShowDriveOf(List()->Directory());
    }
};

TEST_F(ChooserTest, ShowsAncestorsTheDirectoryAndItsVisibleChildrenInOrder)
{
    // The directories are made in the opposite order to the expected one, and the hidden directory
    // and the file must not appear at all.
    m_tree.Dir("base/beta");
    m_tree.Dir("base/Alpha");
    m_tree.Dir("base/.hidden");
    m_tree.File("base/file.txt");
    const std::string base = m_tree.Path("base");
    Choose(base);

    std::vector<std::string> expected {"/"};
    std::string ancestor;
    // The search starts at 1 to skip the leading slash, whose directory "/" is already in the
    // list. For "/tmp/t/base" the loop adds "/tmp" and "/tmp/t"; the directory itself and its
    // children follow.
    for (std::size_t slash = base.find('/', 1); slash != std::string::npos;
         slash = base.find('/', slash + 1))
        expected.push_back(base.substr(0, slash));
    expected.push_back(base);
    expected.push_back(base + "/Alpha");
    expected.push_back(base + "/beta");
    EXPECT_EQ(ItemPaths(), expected);
    EXPECT_EQ(List()->currentItem(), ItemFor(base));
    EXPECT_EQ(List()->visualItemRect(List()->item(0)).height(), app::DirectoryListBox::kItemHeight);
}

TEST_F(ChooserTest, OpensOnDoubleClickOrEnterOnlyAndMakesTheDirectoryCurrent)
{
    m_tree.Dir("one/two");
    const std::string one = m_tree.Path("one");
    Choose(m_tree.Root());
    EXPECT_EQ(Cwd(), m_tree.Root());

    // A click only highlights.
    QListWidgetItem *item = ItemFor(one);
    List()->setCurrentItem(item);
    // The item rectangles are in viewport coordinates, so the mouse events go to the viewport and
    // not to the list widget.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                      List()->visualItemRect(item).center());
    EXPECT_EQ(List()->Directory(), m_tree.Root());

    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {},
                       List()->visualItemRect(item).center());
    EXPECT_EQ(List()->Directory(), one);
    EXPECT_EQ(Cwd(), one);

    // The item is looked up now because the rows for "two" belong to the listing of "one", which
    // has just been opened.
    List()->setCurrentItem(ItemFor(one + "/two"));
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(List()->Directory(), one + "/two");
    EXPECT_EQ(Cwd(), one + "/two");

    // Start lists the opened directory.
    Start()->click();
    // "two" is empty, so its path is the whole listing. This shows that the walk starts from the
    // directory opened with the keyboard.
    EXPECT_EQ(Lines(), std::vector<std::string> {one + "/two"});
    EXPECT_TRUE(m_recorder.errors.empty());
}

TEST_F(ChooserTest, DirectoryThatCannotBeOpenedShowsTheErrorAndStays)
{
    m_tree.Dir("gone");
    Choose(m_tree.Root());
    // The item is fetched while the directory still exists. Removing the directory afterwards
    // leaves a row in the list that leads nowhere, and that row is then opened.
    QListWidgetItem *item = ItemFor(m_tree.Path("gone"));
    ASSERT_EQ(::rmdir(m_tree.Path("gone").c_str()), 0);
    List()->setCurrentItem(item);
    QTest::keyClick(List(), Qt::Key_Return);

    EXPECT_EQ(m_recorder.errors, std::vector<QString> {QStringLiteral("File not found.")});
    // After the error neither the chooser nor the process's working directory may have moved; the
    // two are checked separately.
    EXPECT_EQ(List()->Directory(), m_tree.Root());
    EXPECT_EQ(Cwd(), m_tree.Root());
}

// A directory given on the command line is opened in the chooser as if the user had opened it:
// relative to the working directory, links kept as written. One that cannot be opened is
// reported, and the chooser stays where it was.
TEST_F(ChooserTest, CommandLineDirectoryIsOpenedAtStart)
{
    m_tree.Dir("real/deep");
    m_tree.Link(m_tree.Path("real"), "viewed");
    // The relative names given below are resolved against this directory.
    ASSERT_EQ(::chdir(m_tree.Root().c_str()), 0);
    const std::string before = List()->Directory();

    m_window->OpenDirectory("gone");
    EXPECT_EQ(m_recorder.errors, std::vector<QString> {QStringLiteral("File not found.")});
    EXPECT_EQ(List()->Directory(), before);

    m_window->OpenDirectory("viewed/deep");
    // The one error is still that of "gone", so the second call reported nothing.
    EXPECT_EQ(m_recorder.errors.size(), 1u);
    // The path keeps the link's name "viewed" and is not resolved to "real/deep".
    EXPECT_EQ(List()->Directory(), m_tree.Path("viewed/deep"));
    EXPECT_EQ(Drives()->currentIndex(), app::DriveIndexOf(Drives()->Drives(), m_tree.Root()));
    Start()->click();
    EXPECT_EQ(Lines(), std::vector<std::string> {m_tree.Path("viewed/deep")});
}

TEST_F(ChooserTest, DriveThatCannotBeReadShowsIoError21AndKeepsTheDirectory)
{
    // Path gives the name without creating the directory, so the drive's root cannot be opened.
    const std::string mount = m_tree.Path("unplugged");
    UseDrives(mount);
    Choose(m_tree.Root());
    Drives()->setCurrentIndex(1);

    EXPECT_EQ(m_recorder.errors, std::vector<QString> {QStringLiteral("I/O error 21.")});
    // The drive box keeps the choice although the directory did not follow it, so after this error
    // the two choosers show different drives.
    EXPECT_EQ(Drives()->currentIndex(), 1);
    EXPECT_EQ(List()->Directory(), m_tree.Root());
    EXPECT_EQ(Cwd(), m_tree.Root());
}

TEST_F(ChooserTest, EachDriveKeepsItsOwnCurrentDirectory)
{
    const std::string mount = m_tree.Dir("disk");
    const std::string deep = m_tree.Dir("disk/projects/deep");
    // Read before the drives are replaced, as the later return to drive 0 has to lead back to
    // exactly this directory.
    const std::string startup = List()->Directory();
    UseDrives(mount);

    Drives()->setCurrentIndex(1);
    EXPECT_EQ(List()->Directory(), mount);
    Choose(deep);
    // `deep` lies below both "/" and the mount point. The drive with the longer matching mount
    // point has to win, hence 1 and not 0.
    EXPECT_EQ(Drives()->currentIndex(), 1);

    // The directory shown at start-up is the current directory of its drive.
    Drives()->setCurrentIndex(0);
    EXPECT_EQ(List()->Directory(), startup);
    EXPECT_EQ(Cwd(), startup);

    // The first choice of this drive opened its root. Now it has a directory of its own to return
    // to, so `deep` is expected instead of `mount`.
    Drives()->setCurrentIndex(1);
    EXPECT_EQ(List()->Directory(), deep);
    EXPECT_EQ(Cwd(), deep);

    // Opening a directory on another drive shows that drive.
    Choose(m_tree.Root());
    EXPECT_EQ(Drives()->currentIndex(), 0);
    EXPECT_TRUE(m_recorder.errors.empty());
}

TEST_F(ChooserTest, TypingTheFirstLettersOfANameHighlightsItWithoutOpeningIt)
{
    // "beta" and "bravo" share their first letter, so "br" finds the right one only if both
    // letters count as one search.
    for (const char *name : {"alpha", "beta", "bravo", "Charlie"})
        m_tree.Dir(name);
    Choose(m_tree.Root());
    m_window->activateWindow();
    // Key presses and focus depend on the window being active, which the window system grants with
    // some delay.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get(), 5000));
    List()->setFocus(Qt::OtherFocusReason);

    // Types the letters and returns the path of the item then highlighted. The pause belongs to
    // the search: without it "c" after "br" would be searched for as "brc".
    const auto typed = [this](const char *letters) {
        QTest::keyClicks(List(), QString::fromLatin1(letters));
        const std::string found = List()->currentItem()
                                          ->data(app::DirectoryListBox::kPathRole)
                                          .toByteArray()
                                          .toStdString();
        // The next search starts afresh once the keyboard has been idle for a while.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        return found;
    };
    EXPECT_EQ(typed("br"), m_tree.Path("bravo"));
    EXPECT_EQ(typed("c"), m_tree.Path("Charlie")); // letter case does not matter
    EXPECT_EQ(typed("al"), m_tree.Path("alpha"));
    EXPECT_EQ(List()->Directory(), m_tree.Root());
}

TEST_F(ChooserTest, TreeLevelsAreIndentedByDrawingNotByTheItemText)
{
    // The directory has no children, so the last row is the opened directory itself and the rows
    // before it are its ancestors. That last row is the current one and is left out below, because
    // a highlight would count as drawn from the left edge.
    const std::string deep = m_tree.Dir("one/two/three");
    Choose(deep);
    QApplication::processEvents();
    // The ancestors' items: "/" at depth 0, then one level further for each.
    const int ancestors = List()->count() - 1;
    ASSERT_GE(ancestors, 4);
    const QImage image = List()->viewport()->grab().toImage();
    // The bottom right pixel serves as the sample of the empty background.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    std::vector<int> firstDrawn;
    for (int row = 0; row < ancestors; ++row) {
        QListWidgetItem *item = List()->item(row);
        SCOPED_TRACE(item->text().toStdString());
        EXPECT_FALSE(item->text().startsWith(QLatin1Char(' ')));
        EXPECT_EQ(item->data(app::DirectoryListBox::kDepthRole).toInt(), row);
        const QRect rect = List()->visualItemRect(item);
        int x = rect.left();
        const int y = rect.center().y();
        // Goes right along the middle of the row to the first pixel that is not background, which
        // is where the item's drawing begins. In a blank row x ends one past the right edge.
        while (x <= rect.right() && image.pixel(x, y) == background)
            ++x;
        firstDrawn.push_back(x);
    }
    // Differences between neighbouring rows are compared, so a margin common to the rows does not
    // matter: starts at 4, 4 + kIndent and 4 + 2 * kIndent would pass.
    for (std::size_t row = 1; row < firstDrawn.size(); ++row)
        EXPECT_EQ(firstDrawn[row] - firstDrawn[row - 1], app::DirectoryListBox::kIndent) << row;
}

TEST_F(ChooserTest, DriveListShowsLongEntriesWholeInItsPopupAndAsTooltips)
{
    const std::vector<app::Drive> drives {
            {"/", "/dev/sda1", "", "ext4"},
            {"/media/backup-disk", "/dev/sdb1", "backup-disk-of-the-whole-house-2026", "ext4"}};
    Drives()->SetDrives(drives);
    Drives()->setCurrentIndex(1);
    const QString longest = QString::fromStdString(app::DriveCaption(drives[1]));
    EXPECT_EQ(Drives()->itemData(1, Qt::ToolTipRole).toString(), longest);
    EXPECT_EQ(Drives()->toolTip(), longest);
    // The closed box is too narrow for it; the open list is not.
    EXPECT_GT(Drives()->fontMetrics().horizontalAdvance(longest), Drives()->width());

    Drives()->showPopup();
    QAbstractItemView *list = Drives()->view();
    // The list sits in a popup window of its own, whose size is final only once it is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(longest));
    Drives()->hidePopup();
}

TEST_F(ChooserTest, DrivesFollowMountsAndUnmountsWhileRunning)
{
    // A mount namespace of this process's own, so that the test mount is seen nowhere else.
    if (::unshare(CLONE_NEWNS) != 0
        || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        GTEST_SKIP() << "cannot mount file systems here: " << std::strerror(errno);
    }
    // A window made now watches the mount table of this namespace.
    m_window = std::make_unique<app::TFMain>(nullptr, QUrl(QStringLiteral("about:blank")));
    m_window->show();
    const std::string disk = m_tree.Dir("disk");
    // Asks the combo box anew at each call, since the drive list is expected to change while the
    // test waits.
    const auto offered = [this, &disk] {
        const auto &drives = Drives()->Drives();
        return std::any_of(drives.begin(), drives.end(),
                           [&](const app::Drive &drive) { return drive.mountPoint == disk; });
    };
    // A plain directory is no drive yet, so finding it after the mount has to come from the mount.
    ASSERT_FALSE(offered());

    ASSERT_EQ(::mount("tresvane-test", disk.c_str(), "tmpfs", 0, "size=1m"), 0)
            << std::strerror(errno);
    EXPECT_TRUE(QTest::qWaitFor(offered, 5000)) << "the mount was not noticed";
    // The directory chooser knows the new drive too: choosing it opens its root.
    const int index = Drives()->findText(QString::fromStdString(disk), Qt::MatchStartsWith);
    ASSERT_GE(index, 0);
    EXPECT_EQ(Drives()->itemData(index, Qt::ToolTipRole).toString(), Drives()->itemText(index));
    Drives()->setCurrentIndex(index);
    EXPECT_EQ(List()->Directory(), disk);
    EXPECT_TRUE(m_recorder.errors.empty());

    // The chooser leaves the disk first, so that neither it nor the working directory stands in
    // the file system being removed.
    Choose(m_tree.Root());
    // MNT_DETACH takes the mount out of the tree at once, even if something still has it open.
    ASSERT_EQ(::umount2(disk.c_str(), MNT_DETACH), 0) << std::strerror(errno);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !offered(); }, 5000)) << "the unmount was not noticed";
    // The drive is compared by mount point, because its index may shift when an entry disappears
    // from the list.
    EXPECT_EQ(Drives()->ChosenDrive(),
              Drives()->Drives()[static_cast<std::size_t>(
                                         app::DriveIndexOf(Drives()->Drives(), m_tree.Root()))]
                      .mountPoint);
}

} // namespace
} // namespace tresvane::testing
