// The error report's caption and message rules and the handler guard, as both windows use them.

#include "session/error_report.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

TEST(ErrorReport, ProgramTitleIsTheFileNameCutAtItsFirstFullStopInLowerCaseAfterItsFirst)
{
    const struct
    {
        const char *path;
        const char *title;
    } cases[] = {
            {"/usr/bin/tresvane", "tresvane"},
            {"/opt/Tresvane/TRESVANE.EXE", "Tresvane"},
            {"/tools/TreeList.v2.exe", "Treelist"},
            {"/a.b/My.Lister", "My"}, // a full stop in a folder does not count
            {"/x/.hidden", ""},
            {"/x/", ""},
            {"noext", "noext"},
            {"", ""},
            {"/x/ÄRGER", "Ärger"}, // the first character stays, two bytes of it
            {"/x/äRGER", "ärger"}, // and is not put in upper case either
            {"/x/ΣΟΦΙΑ.bin", "Σοφια"},
            {"/x/列表GBK.exe", "列表gbk"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(session::ProgramTitle(c.path), c.title) << c.path;
}

TEST(ErrorReport, ProgramTitleTakesTheFolderEndsOfThePlatform)
{
#ifdef _WIN32
    const struct
    {
        const char *path;
        const char *title;
    } cases[] = {
            {"C:\\Program Files\\Tresvane\\tresvane.exe", "tresvane"},
            {"C:\\Tools\\TRESVANE.EXE", "Tresvane"},
            {"D:\\a.b\\My.Lister.exe", "My"},
            {"C:/Tools/TreeList.v2.exe", "Treelist"},
            {"C:TRESVANE.EXE", "Tresvane"}, // after a drive's colon
            {"\\\\server\\share\\ÄPFEL.EXE", "Äpfel"},
    };
#else
    // A backslash and a colon are characters of a file name here.
    const struct
    {
        const char *path;
        const char *title;
    } cases[] = {
            {"/opt/C:\\TOOLS", "C:\\tools"},
            {"C:/Tools/TreeList.v2.exe", "Treelist"},
    };
#endif
    for (const auto &c : cases)
        EXPECT_EQ(session::ProgramTitle(c.path), c.title) << c.path;
}

TEST(ErrorReport, MessageGetsAFullStopWhenItsLastCharacterSortsAfterIt)
{
    const struct
    {
        const char *message;
        const char *shown;
    } cases[] = {
            {"File access denied", "File access denied."},
            {"I/O error 21", "I/O error 21."},
            {"Already ended.", "Already ended."},
            {"Why?", "Why?."},
            {"(see above)", "(see above)"},
            {"trailing dash-", "trailing dash-"},
            {"目录", "目录."}, // the last byte of a character past ASCII sorts after it
            {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(session::ReportedMessage(c.message), c.shown) << c.message;
}

TEST(ErrorReport, GuardHandsOnEveryErrorAndNothingElse)
{
    std::vector<std::string> reported;
    const auto report = [&reported](std::string_view message) { reported.emplace_back(message); };
    bool ran = false;
    session::Guarded([&] { ran = true; }, report);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(reported.empty());

    session::Guarded([] { throw std::runtime_error("File access denied"); }, report);
    session::Guarded([] { throw std::out_of_range("列表"); }, report);
    session::Guarded([] { throw 42; }, report);
    EXPECT_EQ(reported, (std::vector<std::string> {"File access denied", "列表", "Unknown error"}));
}

} // namespace
} // namespace tresvane::testing
