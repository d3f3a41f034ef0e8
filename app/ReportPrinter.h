#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Prints pages of HTML into an A4 PDF file at screen resolution. Each page starts on a new
// sheet; a page longer than a sheet goes on over as many sheets as it needs. The file is
// replaced only once the whole document was printed.
class ReportPrinter
{
public:
    static bool print(const QString &path, const QStringList &pages, const QFont &font,
                      QString &error);
    // The file name with ".pdf" appended unless it ends in it (any case).
    static QString withPdfEnding(const QString &path);
};
