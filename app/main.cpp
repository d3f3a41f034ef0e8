#include <QCoreApplication>
#include <QTextStream>

// The main window arrives later; until then the program only says so.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream(stderr) << "FCB/Zel Pedal Bench: the main window is not built yet.\n";
    return 1;
}
