// What a start writes to the terminal: without a display one line in the program's own form and
// status 1; on a normal start nothing, while the user's logging rules and engine switches still
// bring the engine's diagnostics back.

#include "app/application_start.h"
#include "support/child_process.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace tresvane::testing {
namespace {

// The variables a start reads, left out of the environment the program is run in unless a case
// gives them.
const std::vector<std::string> kStartVariables {"DISPLAY",
                                                "WAYLAND_DISPLAY",
                                                "QT_QPA_PLATFORM",
                                                "QT_LOGGING_RULES",
                                                "QT_SCALE_FACTOR",
                                                "QTWEBENGINE_CHROMIUM_FLAGS",
                                                "QTWEBENGINE_DISABLE_SANDBOX",
                                                "XDG_RUNTIME_DIR",
                                                "XDG_SESSION_TYPE"};

// Runs `program` with `arguments` in this process's environment without the variables above,
// with `variables` ("NAME=value") added.
ChildResult RunProgram(const std::string &program, const std::vector<std::string> &arguments,
                       const std::vector<std::string> &variables)
{
    std::vector<std::string> environment;
    for (char **entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        if (std::find(kStartVariables.begin(), kStartVariables.end(), name)
            == kStartVariables.end())
            environment.push_back(variable);
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    std::vector<std::string> words {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Made before the fork: the child only starts the program.
    std::vector<char *> argv, envp;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    for (std::string &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    return RunInChild([&] {
        ::execve(program.c_str(), argv.data(), envp.data());
        return kChildSetupFailed;
    });
}

TEST(ProgramStart, WithoutADisplayEndsWithOneLineInItsOwnFormAndStatusOne)
{
    const struct
    {
        std::vector<std::string> arguments;
        std::vector<std::string> variables;
        std::string error; // the whole of standard error, or its start when `start` is set
        bool start;
    } cases[] = {
            {{}, {}, "tresvane: cannot open the display (DISPLAY is not set).\n", false},
            {{}, {"DISPLAY="}, "tresvane: cannot open the display (DISPLAY is not set).\n", false},
            {{"/"},
             {"DISPLAY=:65535"},
             "tresvane: cannot open the display (could not connect to display :65535).\n",
             false},
            {{"-platform", "nosuch"},
             {},
             "tresvane: cannot open the display (Could not find the Qt platform plugin \"nosuch\"",
             true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        const ChildResult run = RunProgram(TRESVANE_WINDOW, c.arguments, c.variables);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        if (c.start) {
            EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
            EXPECT_EQ(run.err.substr(run.err.size() - 3), ").\n") << run.err;
        } else {
            EXPECT_EQ(run.err, c.error);
        }
    }

    // The help and the version need no display.
    for (const char *option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const ChildResult run = RunProgram(TRESVANE_WINDOW, {option}, {});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("tresvane"), std::string::npos) << run.out;
    }
}

TEST(ProgramStart, DisplayFailureReasonIsTheUnsetDisplayOrThePlatformsReport)
{
    using app::DisplayFailureReason;
    EXPECT_EQ(DisplayFailureReason(QStringLiteral("could not connect to display "), false, false),
              QStringLiteral("DISPLAY is not set"));
    EXPECT_EQ(DisplayFailureReason(QStringLiteral("could not connect to display :3"), true, false),
              QStringLiteral("could not connect to display :3"));
    EXPECT_EQ(DisplayFailureReason(QStringLiteral("No such plugin."), false, true),
              QStringLiteral("No such plugin"));
    EXPECT_FALSE(DisplayFailureReason(QString(), true, true).isEmpty());
}

// The probe's page: a local address that answers nothing, so the engine shows its own error
// page, which writes to its console as it does whenever the maker's site cannot be reached.
constexpr const char *kUnreachablePage = "http://127.0.0.1:1/pro/htm.htm";

class EngineStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tresvane-runtime-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_runtime = pattern; // made 0700, as a session's runtime folder is
    }
    void TearDown() override { ::rmdir(m_runtime.c_str()); }

    // Starts the window on the offscreen platform, in a session with a runtime folder.
    ChildResult Start(std::vector<std::string> variables) const
    {
        variables.push_back("QT_QPA_PLATFORM=offscreen");
        variables.push_back("XDG_RUNTIME_DIR=" + m_runtime);
        return RunProgram(TRESVANE_START_PROBE, {kUnreachablePage}, variables);
    }

    std::string m_runtime;
};

TEST_F(EngineStartTest, ANormalStartWritesNothingToTheTerminal)
{
    const ChildResult run = Start({});
    ASSERT_EQ(run.status, 0) << run.err;
    // The offscreen platform has no OpenGL, which the engine tells in these two lines; a
    // screen with OpenGL gives neither.
    const QStringList allowed {
            QStringLiteral("WebEngineContext used before QtWebEngineCore::initialize() or OpenGL "
                           "context creation failed."),
            QStringLiteral("No suitable graphics backend found")};
    QStringList written;
    for (const QString &line : QString::fromStdString(run.err).split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !allowed.contains(line))
            written << line;
    }
    EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EngineStartTest, TheUsersRulesAndSwitchesBringTheEnginesDiagnosticsBack)
{
    const ChildResult run = Start({"QT_LOGGING_RULES=qt.webenginecontext.info=true;js=true",
                                   "QTWEBENGINE_CHROMIUM_FLAGS=--disable-pinch"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The engine's report lists its switches: the user's, and for root the one that turns the
    // sandbox off.
    EXPECT_NE(run.err.find("qt.webenginecontext:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("*  disable-pinch"), std::string::npos) << run.err;
    if (::geteuid() == 0) {
        EXPECT_NE(run.err.find("*  no-sandbox"), std::string::npos) << run.err;
    }
    EXPECT_NE(run.err.find("js: "), std::string::npos) << run.err;
    // Without a log level of the user's, the engine logs fatal errors alone.
    EXPECT_NE(run.err.find("*  log-level 3 "), std::string::npos) << run.err;
}

TEST_F(EngineStartTest, TheUsersLogLevelIsKept)
{
    const ChildResult run = Start({"QT_LOGGING_RULES=qt.webenginecontext.info=true",
                                   "QTWEBENGINE_CHROMIUM_FLAGS=--log-level=1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("*  log-level 1 "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("*  log-level 3 "), std::string::npos) << run.err;
}

} // namespace
} // namespace tresvane::testing
