#include "AppStartup.h"
#include "QFileApplication.h"

int main(int argc, char *argv[])
{
    QFileApplication app(argc, argv);
    // The file of a file-open event is looked at once, after the command line.
    AppStartup::start(QCoreApplication::arguments(), app.fileToOpen);
    return app.exec();
}
