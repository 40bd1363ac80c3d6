// The window's entry point: the command line, Qt's start and the main form.

#include "app/application_start.h"
#include "app/command_line.h"
#include "app/tfmain.h"
#include "platform/command_line.h"

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    using tresvane::app::WindowCommandLine;
    // The help, the version and a usage error need no window and no display.
    const WindowCommandLine commandLine
            = tresvane::app::ParseWindowCommandLine({argv + 1, argv + argc});
    switch (commandLine.action) {
    case WindowCommandLine::Action::Print:
        if (!tresvane::platform::PrintToStandardOutput(tresvane::app::kProgramName,
                                                       commandLine.text)) {
            return tresvane::app::kExitFailure;
        }
        return commandLine.status;
    case WindowCommandLine::Action::UsageError:
        std::fputs(commandLine.text.c_str(), stderr);
        return commandLine.status;
    case WindowCommandLine::Action::Run:
        break;
    }

    // Qt sees its own options only; they live as long as the application.
    std::vector<std::string> qtArguments {argv[0]};
    qtArguments.insert(qtArguments.end(), commandLine.qtArguments.begin(),
                       commandLine.qtArguments.end());
    std::vector<char *> qtArgv;
    for (std::string &argument : qtArguments)
        qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArguments.size());

    const auto application = tresvane::app::StartApplication(qtArgc, qtArgv.data());
    tresvane::app::TFMain window;
    QApplication::setWindowIcon(window.windowIcon());
    if (commandLine.directory)
        window.OpenDirectory(*commandLine.directory);
    window.show();
    return QApplication::exec();
}
