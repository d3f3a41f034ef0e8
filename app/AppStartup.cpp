#include "AppStartup.h"

#include "AppResources.h"
#include "FCBSetup.h"
#include "GlobalData.h"
#include "MainWindow.h"
#include "Setup.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void AppStartup::setIdentity()
{
    QCoreApplication::setOrganizationDomain(QStringLiteral("brevane.invalid"));
    QCoreApplication::setOrganizationName(QStringLiteral("BREVANE"));
    QCoreApplication::setApplicationName(QStringLiteral("FCB/Zel Pedal Bench"));
}

void AppStartup::tuneAllocator()
{
#ifdef __GLIBC__
    // Blocks up to 32 MiB come from the heap, and up to 64 MiB of free heap stays mapped.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

QString AppStartup::fileFromArguments(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return QString();
    const QString first = arguments.at(1);
    // A folder is no setup file: handed on, it is refused with its reason, as a file that
    // is not there is.
    if (QFileInfo(first).isDir())
        return QDir::cleanPath(first);
    return first.toLower().endsWith(QLatin1String(".dhp")) ? first : QString();
}

QPoint AppStartup::defaultPosition(const QSize &screen)
{
    const int w = MainWindow::DefaultWidth;
    const int h = MainWindow::DefaultHeight;
    return QPoint(screen.width() > w ? (screen.width() - w) / 2 : 0,
                  screen.height() > h ? (screen.height() - h) / 2 : 0);
}

int AppStartup::validControllerType(int type)
{
    return type >= 5 && type <= 7 ? type : 6;
}

AppStartup::Settings AppStartup::readSettings(const QRect &screen)
{
    const QPoint defaultPos = defaultPosition(screen.size());
    const QSize defaultSize(MainWindow::DefaultWidth, MainWindow::DefaultHeight);
    QSettings settings;
    Settings result;
    result.pos = settings.value(QStringLiteral("pos"), defaultPos).toPoint();
    result.size = settings.value(QStringLiteral("size"), defaultSize).toSize();
    if (!result.size.isValid() || !screen.contains(QRect(result.pos, result.size))) {
        result.pos = defaultPos;
        result.size = defaultSize;
    }
    result.fullScreen = settings.value(QStringLiteral("fullScreen"), true).toBool();
    bool ok = false;
    const int type = settings.value(QStringLiteral("ctrlType"), 6).toInt(&ok);
    result.controllerType = ok ? validControllerType(type) : 6;
    return result;
}

MainWindow *AppStartup::start(const QStringList &arguments, const QString &fileOpenEventFile)
{
    // The images decode on a worker thread while the window is being built.
    AppResources::prefetchImages();
    setIdentity();
    tuneAllocator();
    QString file = fileFromArguments(arguments);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const Settings settings = readSettings(screenRect);
    if (file.isEmpty())
        file = fileOpenEventFile;

    // The first setups live as long as the application; the window works on them.
    auto *setup = new Setup(QCoreApplication::instance());
    setup->globalData->SetNewSetupDefaults();
    auto *fcbSetup = new FCBSetup(QCoreApplication::instance());
    fcbSetup->ResetFor(settings.controllerType == 6);
    auto *window = new MainWindow;
    window->init(settings.controllerType, file, setup, fcbSetup);
    window->resize(settings.size);
    window->move(settings.pos);
    if (settings.fullScreen)
        window->showMaximized();
    else
        window->show();
    return window;
}
