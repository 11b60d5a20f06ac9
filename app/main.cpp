// Star Map: a viewer for the map in mapdata.mdb of the working directory.
#include "app/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Star Map"));
    StarMapApp program;
    if (!program.Main())
        return 1;
    return QApplication::exec();
}
