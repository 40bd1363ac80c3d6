// The directory chooser's rules: the subdirectories it offers and the opening of a drive.

#include "platform/codepage.h"
#include "platform/io_error.h"
#include "session/directory_rules.h"
#include "temp_tree_any.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

using platform::IoCode;
using platform::IoError;

// Each directory the chooser must leave out carries one attribute only, so a wrong name in the
// result points at the rule that let it in.
TEST(DirectoryRules, ChooserOffersTheSubdirectoriesButHiddenAndSystemOnes)
{
    TempTree tree;
    tree.Dir("sub");
    tree.Dir("照片");
    tree.Dir("sub/deeper"); // not a child of the root
    tree.File("file.txt");
#ifdef _WIN32
    tree.Dir("hidden");
    tree.Attributes("hidden", FILE_ATTRIBUTE_HIDDEN);
    tree.Dir("system");
    tree.Attributes("system", FILE_ATTRIBUTE_SYSTEM);
    tree.Dir("read-only");
    tree.Attributes("read-only", FILE_ATTRIBUTE_READONLY); // keeps nothing out
#else
    // A leading dot is what hides a directory on these platforms. The plain "read-only" directory
    // is made so that one expected list serves both branches.
    tree.Dir(".hidden");
    tree.Dir("read-only");
#endif
    std::vector<platform::NativeString> names
            = session::ChooserSubdirectories(platform::NativeFromUtf8(tree.Root()));
    // Both lists are sorted with the same operator, so the test fixes which names come back and
    // how often, but asks for no order from ChooserSubdirectories.
    std::sort(names.begin(), names.end());
    std::vector<platform::NativeString> expected {platform::NativeFromUtf8("read-only"),
                                                  platform::NativeFromUtf8("sub"),
                                                  platform::NativeFromUtf8("照片")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // A directory that cannot be read offers nothing.
    EXPECT_TRUE(
            session::ChooserSubdirectories(platform::NativeFromUtf8(tree.Path("gone"))).empty());
}

TEST(DirectoryRules, DriveOpensItsRememberedDirectoryElseItsRoot)
{
    // The paths are mere labels here: OpenDrive reaches a directory only through the callback, so
    // no disk is touched.
    const std::string root = "R";
    std::vector<std::string> tried;
    // Returning without a throw counts as an opened directory, so each call made with this
    // callback should add a single entry.
    const auto openAll = [&tried](const std::string &path) { tried.push_back(path); };
    const std::string remembered = "R/last";
    session::OpenDrive(&remembered, root, openAll);
    EXPECT_EQ(tried, std::vector<std::string> {"R/last"});

    tried.clear();
    // A null pointer gives the compiler no path type to deduce, so the type is spelled out.
    session::OpenDrive<std::string>(nullptr, root, openAll);
    // `tried` is not cleared between these two calls: the expected {"R", "R"} is one entry from
    // each, and a repeated attempt on the root would make three.
    session::OpenDrive(&root, root, openAll); // the root remembered is opened once
    EXPECT_EQ(tried, (std::vector<std::string> {"R", "R"}));

    // A remembered directory that is gone gives way to the root.
    tried.clear();
    // The path is recorded before the throw, so the failed attempt counts too: "R/last" throws,
    // "R" returns, and both are in the list.
    session::OpenDrive(&remembered, root, [&tried](const std::string &path) {
        tried.push_back(path);
        if (path != "R")
            throw IoError(IoCode::FileNotFound, "File not found");
    });
    EXPECT_EQ(tried, (std::vector<std::string> {"R/last", "R"}));
}

TEST(DirectoryRules, ARootThatCannotBeOpenedIsADriveNotReadyUnlessAccessIsDenied)
{
    const struct
    {
        // `code` is what the callback throws for whatever path it is given; `raised` and `message`
        // are what must leave OpenDrive.
        IoCode code;
        IoCode raised;
        const char *message;
    } cases[] = {
            {IoCode::FileNotFound, IoCode::DriveNotReady, "I/O error 21"},
            {IoCode::InvalidFilename, IoCode::DriveNotReady, "I/O error 21"},
            {IoCode::TooManyOpenFiles, IoCode::DriveNotReady, "I/O error 21"},
            {IoCode::AccessDenied, IoCode::AccessDenied, "File access denied"},
    };
    const std::string remembered = "R/last";
    for (const auto &c : cases) {
        try {
            session::OpenDrive(&remembered, std::string("R"), [&c](const std::string &) {
                // The text "something else" must not come through: a code turned into
                // DriveNotReady brings its own message, while AccessDenied keeps the one thrown
                // here.
                throw IoError(c.code, c.code == IoCode::AccessDenied ? "File access denied"
                                                                     : "something else");
            });
            // This records a failure without throwing, so the catch below does not see it and the
            // remaining cases still run.
            ADD_FAILURE() << "nothing was raised";
        } catch (const IoError &error) {
            EXPECT_EQ(error.Code(), c.raised);
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    // An error that is not an I/O error goes on as it is.
    EXPECT_THROW(session::OpenDrive<std::string>(
                         nullptr, "R", [](const std::string &) { throw std::runtime_error("x"); }),
                 std::runtime_error);
}

} // namespace
} // namespace tresvane::testing
