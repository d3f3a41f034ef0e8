/*
 * Delays reading the image until it is first needed. Every paint, size and pixmap request goes
 * through loaded(), which builds a QIcon from the path the first time and then reuses it. clone()
 * copies the path along with any image already read.
 */
#include "ResourceIconEngine.h"

ResourceIconEngine::ResourceIconEngine(const QString &path) : path(path) {}

QIcon ResourceIconEngine::icon(const QString &path)
{
    return QIcon(new ResourceIconEngine(path));
}

QIcon &ResourceIconEngine::loaded()
{
    // The read flag, rather than a null check on image, means a path that yields no image is tried
    // once, not again on every paint.
    if (!read) {
        read = true;
        image = QIcon(path);
    }
    return image;
}

void ResourceIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                               QIcon::State state)
{
    loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize ResourceIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return loaded().actualSize(size, mode, state);
}

QPixmap ResourceIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return loaded().pixmap(size, mode, state);
}

QPixmap ResourceIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                                         qreal scale)
{
    return loaded().pixmap(size, scale, mode, state);
}

QList<QSize> ResourceIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return loaded().availableSizes(mode, state);
}

QIconEngine *ResourceIconEngine::clone() const
{
    // A clone made before the first use reads the file again on its own.
    auto *copy = new ResourceIconEngine(path);
    copy->image = image;
    copy->read = read;
    return copy;
}

QString ResourceIconEngine::key() const
{
    return QStringLiteral("ResourceIconEngine");
}

QString ResourceIconEngine::iconName()
{
    return QString();
}
