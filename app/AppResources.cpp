/*
 * Loads the compiled-in images and sets up font substitutions. prefetchImages puts one shared
 * future per start-up image into a table under a lock, then fills those futures in list order on a
 * single worker thread. image looks a path up in the same table under the lock; when the path is
 * absent it decodes the image on the calling thread and stores it. It waits for the result outside
 * the lock, so a caller blocks only until the worker reaches that image. init runs first in both
 * of these methods, so the resources are registered before any decode. setActionIcons gives named
 * form actions their icon files.
 */
#include "AppResources.h"

#include "ResourceIconEngine.h"

#include <QAction>
#include <QFont>
#include <QHash>
#include <QMutex>
#include <QMenu>
#include <QMutexLocker>
#include <QStringList>

#include <future>
#include <memory>
#include <utility>
#include <vector>

namespace {
// In the order the window asks for them: the picture first, it takes longest.
const char *const StartupImages[] = {
    ":/resources/fcb.png",
    ":/resources/foot.png",
    ":/resources/foot_sel.png",
    ":/resources/led.png",
    ":/resources/led_off.png",
    ":/resources/exprled.png",
    ":/resources/exprled_off.png",
    ":/resources/swled.png",
    ":/resources/swled_off.png",
    ":/resources/plus_on.png",
    ":/resources/plus_off.png",
    ":/resources/dhfcb.png",
    ":/resources/grid.png",
    ":/resources/mode.png",
    ":/resources/logo_dis.png",
    ":/resources/download_dis.png",
    ":/resources/upload_dis.png",
    ":/resources/globalconfig_dis.png",
    ":/resources/presetconfig_dis.png",
    ":/resources/fcbzel.png",
    ":/resources/fcb1010.png",
};

// Shared by the worker and by callers of image: lock guards the table and the worker field, while
// the futures are waited on without it.
struct Prefetch
{
    QMutex lock;
    QHash<QString, std::shared_future<QImage>> images;
    // A future from std::async, so destroying it at program exit waits for the worker to finish;
    // its validity also marks that a prefetch has started.
    std::future<void> worker;
};

Prefetch &prefetch()
{
    // A function-local static, created on the first call; the language makes that initialisation
    // thread-safe.
    static Prefetch instance;
    return instance;
}

// Premultiplied once here, so that scaling and painting never convert them again.
QImage decode(const QString &path)
{
    QImage image(path);
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}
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

void AppResources::prefetchImages()
{
    init();
    Prefetch &p = prefetch();
    QMutexLocker locker(&p.lock);
    // A second call finds the worker set and returns, so futures whose promises the worker still
    // holds are never replaced.
    if (p.worker.valid())
        return;
    using Job = std::pair<QString, std::promise<QImage>>;
    // Shared so that the promises outlive this call: the lambda copies the pointer and keeps the
    // vector alive on the worker thread.
    auto jobs = std::make_shared<std::vector<Job>>();
    jobs->reserve(std::size(StartupImages));
    for (const char *path : StartupImages) {
        jobs->emplace_back(QString::fromLatin1(path), std::promise<QImage>());
        // The futures enter the table before the worker starts, so image on one of these paths
        // waits for the prefetch instead of decoding that image a second time.
        p.images.insert(jobs->back().first, jobs->back().second.get_future().share());
    }
    // QImage decoding is reentrant; the worker touches nothing else.
    p.worker = std::async(std::launch::async, [jobs] {
        // Decodes in the array's order, so the picture listed first is ready first; each set_value
        // wakes whoever waits on that path.
        for (Job &job : *jobs)
            job.second.set_value(decode(job.first));
    });
}

QImage AppResources::image(const QString &path)
{
    init();
    Prefetch &p = prefetch();
    std::shared_future<QImage> pending;
    {
        QMutexLocker locker(&p.lock);
        // For an unknown path, value returns a default-constructed future, which is not valid.
        pending = p.images.value(path);
        if (!pending.valid()) {
            // Decoded once and kept: the picture's repaints ask for the same few images
            // again and again.
            std::promise<QImage> decoded;
            // Decoded while the lock is held, so two callers asking for one unknown path decode it
            // once, though other lookups wait meanwhile.
            decoded.set_value(decode(path));
            pending = decoded.get_future().share();
            p.images.insert(path, pending);
        }
    }
    // Waits outside the lock so that other paths can be looked up meanwhile; get returns a
    // reference that is copied into the returned QImage.
    return pending.get();
}

void AppResources::setActionIcons(QWidget &window)
{
    // The form's icons, read when a menu first draws them.
    static const struct
    {
        const char *object;
        const char *icon;
    } icons[] = {
        {"actionNew_setup", "new.png"},
        {"actionLoad_setup", "open.png"},
        {"actionSave_setup", "save.png"},
        {"actionSave_setup_as", "save.png"},
        {"actionExit", "exit.png"},
        {"actionAbout", "dh_icon.png"},
        {"actionHelp", "help.png"},
        {"actionComm", "dh_icon.png"},
        {"actionDownload", "send.png"},
        {"actionUpload", "receive.png"},
        {"actionFirmware", "send.png"},
        {"actionPreferences", "pref.png"},
        {"actionTest_MIDI_interface", "dh_icon.png"},
        {"actionSetupAssistent", "wizard.png"},
        {"actionText_3", "import_text.png"},
        {"actionSysEx", "import_syx.png"},
        {"actionText_4", "export_text.png"},
        {"actionSysEx_2", "export_syx.png"},
    };
    for (const auto &entry : icons) {
        // Actions that the window does not contain are skipped.
        if (auto *action = window.findChild<QAction *>(QLatin1String(entry.object)))
            action->setIcon(
                ResourceIconEngine::icon(QStringLiteral(":/icons/") + QLatin1String(entry.icon)));
    }
    if (auto *print = window.findChild<QMenu *>(QStringLiteral("menuPrint")))
        print->setIcon(ResourceIconEngine::icon(QStringLiteral(":/icons/printer.png")));
}
