// The application's error report: its caption, the full-stop rule and the handler guard.

#include "window_fixture.h"

#include <stdexcept>

namespace tresvane::testing {
namespace {

// Tests the title made from a program's path and the error report that Guarded shows when a
// handler throws. The fixture puts a recorder in place of the application's dialogs, so a reported
// message ends up in a list instead of on screen.
TEST(ProgramTitleTest, FileNameCutAtTheFirstDotWithTheRestInLowerCase)
{
    // The first character keeps its case and the rest is lowered, beyond ASCII too. A name that
    // starts with a dot leaves nothing.
    const struct
    {
        const char *path;
        const char *title;
    } cases[] = {
            {"/usr/bin/tresvane", "tresvane"},
            {"/opt/Tresvane/TRESVANE.EXE", "Tresvane"},
            {"C:/Tools/TreeList.v2.exe", "Treelist"},
            {"/x/.hidden", ""},
            {"/x/Ärger", "Ärger"},
            {"/x/ÄRGER", "Ärger"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app::ProgramTitle(QString::fromUtf8(c.path)), QString::fromUtf8(c.title))
                << c.path;
}

class ErrorReportTest : public ::testing::Test
{
protected:
    void SetUp() override { m_previous = m_recorder.Install(); }
    // The recorder dies with the fixture, so the dialogs it replaced must be back before then.
    void TearDown() override { app::CurrentDialogs() = m_previous; }

    DialogRecorder m_recorder;

private:
    app::Dialogs m_previous;
};

TEST_F(ErrorReportTest, AddsAFullStopWhenTheLastCharacterSortsAfterIt)
{
    // The last character is compared with the full stop, code 46: "1" (49) and "?" (63) sort after
    // it and get one, ")" (41) and "-" (45) do not.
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
            {"目录", "目录."},
            {"", ""},
    };
    for (const auto &c : cases) {
        app::Guarded([&] { throw std::runtime_error(c.message); });
        ASSERT_FALSE(m_recorder.errors.empty());
        EXPECT_EQ(m_recorder.errors.back(), QString::fromUtf8(c.shown)) << c.message;
    }
    EXPECT_EQ(m_recorder.errorCaptions.back(), app::ApplicationTitle());
    EXPECT_EQ(app::ApplicationTitle(), QStringLiteral("app_tests"));
}

TEST_F(ErrorReportTest, GuardReportsAnyExceptionAndLetsTheProgramGoOn)
{
    // An int carries no message, so the fixed text is shown.
    app::Guarded([] { throw 42; });
    bool ran = false;
    app::Guarded([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(m_recorder.errors, std::vector<QString> {QStringLiteral("Unknown error.")});
}

} // namespace
} // namespace tresvane::testing
