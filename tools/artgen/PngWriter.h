#pragma once

#include <QByteArray>
#include <QImage>

// Writes images as 8-bit RGBA PNG files whose rows carry no prediction filter. Qt's own
// writer lets libpng pick a filter per row, which the reader then has to undo: for this
// program's painted art the unfiltered form compresses as well and decodes about three
// times faster, and the pedal-board picture is decoded at every start.
class PngWriter
{
public:
    static QByteArray encode(const QImage &image);
    static bool write(const QImage &image, const QString &path);
};
