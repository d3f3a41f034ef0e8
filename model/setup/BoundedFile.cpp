#include "BoundedFile.h"

#include <QFile>
#include <QFileInfo>

namespace {
QString TooLarge()
{
    return QStringLiteral("The file is too large to hold a setup.");
}
} // namespace

QString BoundedFile::read(const QString &path, QByteArray &bytes, qint64 maxSize)
{
    // Named but not there (a typo on the command line, a file moved away): said as such.
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("File not found.");
    if (info.isDir())
        return QStringLiteral("This is a folder, not a setup file.");
    if (!info.isFile())
        return QStringLiteral("This is not a regular file: a pipe or a device holds no setup.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    if (file.size() > maxSize)
        return TooLarge();
    // Bounded all the same: the path may name another file by the time it is opened.
    QByteArray read = file.read(maxSize + 1);
    if (file.error() != QFile::NoError)
        return file.errorString();
    if (read.size() > maxSize)
        return TooLarge();
    bytes = std::move(read);
    return QString();
}
