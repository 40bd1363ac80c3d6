// The start of the application object: the engine's preparation, its quiet start, and the one
// line the program ends with when the display cannot be opened.

#include "app/application_start.h"

#include "app/command_line.h"
#include "app/qt_translations.h"
#include "maker_page/maker_page.h"

#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace tresvane::app {
namespace {

// Off the terminal unless the user's rules ask for them: the engine's report of its graphics
// and switches at every start, and what pages write to their console (the engine's own error
// page writes a line there whenever the maker's site cannot be reached).
constexpr char kQuietRules[] = "qt.webenginecontext.info=false\n"
                               "js=false\n";

// One message Qt reported while the display was opening, as its handler was given it.
struct HeldMessage
{
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};

// What Qt reports while the application object opens the display.
struct DisplayOpening
{
    std::mutex lock;
    std::vector<HeldMessage> held;
};

DisplayOpening *g_opening = nullptr;
bool g_platformChosen = false; // by QT_QPA_PLATFORM or -platform

bool IsSet(const char *variable)
{
    const char *value = std::getenv(variable);
    return value && *value;
}

void HoldOrFail(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const std::lock_guard<std::mutex> hold(g_opening->lock);
    if (type != QtFatalMsg) {
        g_opening->held.push_back({type, context.file ? context.file : "", context.line,
                                   context.function ? context.function : "",
                                   context.category ? context.category : "", text});
        return;
    }
    // Qt gives up on the platform: its reports name the cause, the fatal one the plugins.
    QString report;
    for (const HeldMessage &message : g_opening->held) {
        if (message.type != QtDebugMsg && message.type != QtInfoMsg
            && QString::fromStdString(message.category).startsWith(QStringLiteral("qt.qpa"))) {
            report = message.text;
            break;
        }
    }
    if (report.isEmpty())
        report = text.section(QLatin1Char('\n'), 0, 0);
    const QString reason = DisplayFailureReason(
            report, IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"), g_platformChosen);
    std::fprintf(stderr, "%s: cannot open the display (%s).\n", kProgramName,
                 reason.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(kExitFailure);
}

} // namespace

QString DisplayFailureReason(const QString &platformReport, bool displaySet, bool platformChosen)
{
    if (!displaySet && !platformChosen)
        return QStringLiteral("DISPLAY is not set");
    QString reason = platformReport.trimmed();
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason.isEmpty() ? QStringLiteral("the platform gave no reason") : reason;
}

std::unique_ptr<QApplication> StartApplication(int &argc, char **argv)
{
    maker::PrepareEngineEnvironment();
    QLoggingCategory::setFilterRules(QString::fromLatin1(kQuietRules));

    g_platformChosen = IsSet("QT_QPA_PLATFORM");
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        g_platformChosen = g_platformChosen || option == "-platform" || option == "--platform";
    }
    DisplayOpening opening;
    g_opening = &opening;
    const QtMessageHandler previous = qInstallMessageHandler(HoldOrFail);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    g_opening = nullptr;
    for (const HeldMessage &message : opening.held) {
        const QMessageLogContext context(message.file.c_str(), message.line,
                                         message.function.c_str(), message.category.c_str());
        qt_message_output(message.type, context, message.text);
    }

    InstallQtTranslations();
    return application;
}

} // namespace tresvane::app
