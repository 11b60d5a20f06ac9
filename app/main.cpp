// Star Map: a viewer for the map in a map file, mapdata.mdb of the working
// folder unless the command line names another.
#include "app/appicon.h"
#include "app/commandline.h"
#include "app/startup.h"

#include <QApplication>

#include <filesystem>
#include <iostream>

int main(int argc, char* argv[])
{
    // The command line is read before any window exists, so --help and a
    // wrong option answer without a display.
    const cli::CommandLine line = cli::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.action == cli::CommandLine::Help) {
        std::cout << cli::UsageText();
        return cli::HelpStatus;
    }
    if (line.action == cli::CommandLine::Wrong) {
        std::cerr << "starmap: " << line.error << "\n" << cli::UsageText();
        return cli::UsageErrorStatus;
    }
    // The full path, so every message about the file says which one it is.
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(line.mapFile, ec);
    const std::string path = ec ? line.mapFile : file.lexically_normal().string();

    // Qt sees only the program's name: a map file is never taken for one of its options.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Star Map"));
    // Every window (the loading window too) shows the program's icon; the
    // desktop entry's name lets a Wayland desktop match windows to it.
    QApplication::setWindowIcon(app::WindowIcon());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(app::AppId));
    StarMapApp program;
    if (!program.Main(path))
        return 1;
    return QApplication::exec();
}
