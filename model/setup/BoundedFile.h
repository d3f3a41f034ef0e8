#pragma once

#include <QByteArray>
#include <QString>

// Reads a whole file the user named, at most a given size: the one way setup files, imports
// and text files are read, so that each refuses the same paths for the same reasons.
class BoundedFile
{
public:
    // Reads the file at path into bytes. Returns the reason it cannot, or an empty string:
    // "File not found." only when nothing is at the path; a folder, a pipe or a device is
    // refused before it is opened (opening a pipe waits for a writer, a device never ends);
    // a file of more than maxSize bytes is refused, even when its size is not known before.
    static QString read(const QString &path, QByteArray &bytes, qint64 maxSize);
};
