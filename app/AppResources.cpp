#include "AppResources.h"

#include <QFont>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <future>

namespace {
QMutex prefetchLock;
std::future<QImage> prefetched;
const QString PicturePath = QStringLiteral(":/resources/fcb.png");
} // namespace

static void registerImages()
{
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(icons);
}

void AppResources::init()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerImages();
    // Fonts of the same kind from fonts-dejavu and fonts-liberation2 (installed by
    // tools/deps.sh); where a family is present itself, Qt uses it first.
    QFont::insertSubstitutions(
        QStringLiteral("Consolas"),
        QStringList{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
    QFont::insertSubstitutions(
        QStringLiteral("Tahoma"),
        QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(
        QStringLiteral("MS Shell Dlg 2"),
        QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Impact"),
                               QStringList{QStringLiteral("DejaVu Sans Condensed"),
                                           QStringLiteral("Liberation Sans Narrow"),
                                           QStringLiteral("DejaVu Sans")});
}

void AppResources::prefetchPicture()
{
    init();
    QMutexLocker lock(&prefetchLock);
    if (!prefetched.valid())
        prefetched = std::async(std::launch::async, [] { return QImage(PicturePath); });
}

QImage AppResources::picture()
{
    init();
    QMutexLocker lock(&prefetchLock);
    if (prefetched.valid())
        return prefetched.get();
    return QImage(PicturePath);
}
