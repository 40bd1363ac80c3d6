// The drive and directory choosers in the window, on real directories.

#include "app/drive_combo_box.h"
#include "window_fixture.h"

#include <QTest>

namespace tresvane::testing {
namespace {

std::string Cwd()
{
    char *cwd = ::get_current_dir_name();
    std::string path = cwd ? cwd : "";
    ::free(cwd);
    return path;
}

class ChooserTest : public WindowTest
{
protected:
    app::DirectoryListBox *List() const { return Get<app::DirectoryListBox>("DirectoryListBox1"); }
    app::DriveComboBox *Drives() const { return Get<app::DriveComboBox>("DriveComboBox1"); }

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
        std::vector<app::Drive> drives {{"/", "rootfs", "", "ext4"},
                                        {mountPoint, "/dev/sdz1", "", "ext4"}};
        Drives()->SetDrives(drives);
        List()->SetDrives(drives);
        Drives()->ShowDriveOf(List()->Directory());
    }
};

TEST_F(ChooserTest, ShowsAncestorsTheDirectoryAndItsVisibleChildrenInOrder)
{
    tree.dir("base/beta");
    tree.dir("base/Alpha");
    tree.dir("base/.hidden");
    tree.file("base/file.txt");
    const std::string base = tree.path("base");
    Choose(base);

    std::vector<std::string> expected {"/"};
    std::string ancestor;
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
    tree.dir("one/two");
    const std::string one = tree.path("one");
    Choose(tree.root());
    EXPECT_EQ(Cwd(), tree.root());

    // A click only highlights.
    QListWidgetItem *item = ItemFor(one);
    List()->setCurrentItem(item);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                      List()->visualItemRect(item).center());
    EXPECT_EQ(List()->Directory(), tree.root());

    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {},
                       List()->visualItemRect(item).center());
    EXPECT_EQ(List()->Directory(), one);
    EXPECT_EQ(Cwd(), one);

    List()->setCurrentItem(ItemFor(one + "/two"));
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(List()->Directory(), one + "/two");
    EXPECT_EQ(Cwd(), one + "/two");

    // Start lists the opened directory.
    Start()->click();
    EXPECT_EQ(Lines(), std::vector<std::string> {one + "/two"});
    EXPECT_TRUE(recorder.errors.empty());
}

TEST_F(ChooserTest, DirectoryThatCannotBeOpenedShowsTheErrorAndStays)
{
    tree.dir("gone");
    Choose(tree.root());
    QListWidgetItem *item = ItemFor(tree.path("gone"));
    ASSERT_EQ(::rmdir(tree.path("gone").c_str()), 0);
    List()->setCurrentItem(item);
    QTest::keyClick(List(), Qt::Key_Return);

    EXPECT_EQ(recorder.errors, std::vector<QString> {QStringLiteral("File not found.")});
    EXPECT_EQ(List()->Directory(), tree.root());
    EXPECT_EQ(Cwd(), tree.root());
}

TEST_F(ChooserTest, DriveThatCannotBeReadShowsIoError21AndKeepsTheDirectory)
{
    const std::string mount = tree.path("unplugged");
    UseDrives(mount);
    Choose(tree.root());
    Drives()->setCurrentIndex(1);

    EXPECT_EQ(recorder.errors, std::vector<QString> {QStringLiteral("I/O error 21.")});
    EXPECT_EQ(Drives()->currentIndex(), 1);
    EXPECT_EQ(List()->Directory(), tree.root());
    EXPECT_EQ(Cwd(), tree.root());
}

TEST_F(ChooserTest, EachDriveKeepsItsOwnCurrentDirectory)
{
    const std::string mount = tree.dir("disk");
    const std::string deep = tree.dir("disk/projects/deep");
    const std::string startup = List()->Directory();
    UseDrives(mount);

    Drives()->setCurrentIndex(1);
    EXPECT_EQ(List()->Directory(), mount);
    Choose(deep);
    EXPECT_EQ(Drives()->currentIndex(), 1);

    // The directory shown at start-up is the current directory of its drive.
    Drives()->setCurrentIndex(0);
    EXPECT_EQ(List()->Directory(), startup);
    EXPECT_EQ(Cwd(), startup);

    Drives()->setCurrentIndex(1);
    EXPECT_EQ(List()->Directory(), deep);
    EXPECT_EQ(Cwd(), deep);

    // Opening a directory on another drive shows that drive.
    Choose(tree.root());
    EXPECT_EQ(Drives()->currentIndex(), 0);
    EXPECT_TRUE(recorder.errors.empty());
}

} // namespace
} // namespace tresvane::testing
