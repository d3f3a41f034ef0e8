/*
 * Renders each HTML page with one QTextDocument, sheet by sheet, through a QPainter on a PDF
 * QPrinter aimed at a scratch file. Only after the painter has finished cleanly are the scratch
 * bytes read back and handed to SetupFiles::write, which replaces the target. Every failure
 * returns false with text in error and leaves the target as it was.
 */
#include "ReportPrinter.h"

#include "SetupFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <QTextDocument>

QString ReportPrinter::withPdfEnding(const QString &path)
{
    return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
               ? path
               : path + QStringLiteral(".pdf");
}

bool ReportPrinter::print(const QString &path, const QStringList &pages, const QFont &font,
                          QString &error)
{
    // The printer writes into a scratch file beside the target; the target is replaced
    // only by a complete document.
    const QFileInfo target(path);
    // The XXXXXX is replaced with a unique name in the target's folder; QTemporaryFile removes the
    // file again when it goes out of scope.
    QTemporaryFile scratch(target.absoluteDir().filePath(QStringLiteral(".report-XXXXXX.pdf")));
    if (!scratch.open()) {
        error = scratch.errorString();
        return false;
    }
    // Opening it only claims the name; closing it lets the printer open the same path itself.
    scratch.close();

    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(scratch.fileName());
    if (printer.printerState() == QPrinter::Error) {
        error = QStringLiteral("The printer cannot write the document.");
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = QStringLiteral("The printer cannot write the document.");
        return false;
    }
    // The sheet size is in the printer's device units, so the document is laid out to the same
    // sheet the painter draws on.
    const QSizeF sheet(printer.width(), printer.height());
    QTextDocument document;
    document.setDefaultFont(font);
    bool first = true;
    for (const QString &page : pages) {
        document.setHtml(page);
        document.setPageSize(sheet);
        // Even an empty page still takes one sheet, so every entry of pages starts a sheet of its
        // own.
        const int sheets = std::max(1, document.pageCount());
        for (int i = 0; i < sheets; ++i) {
            // A new page comes before every sheet except the very first, so no blank sheet opens
            // the file.
            if (!first && !printer.newPage()) {
                error = QStringLiteral("The printer cannot start a new page.");
                painter.end();
                return false;
            }
            first = false;
            const QRectF part(0, i * sheet.height(), sheet.width(), sheet.height());
            painter.save();
            // For sheet i = 1 of an 842-unit sheet, the painter moves up by 842 and the clip rect
            // covers 842..1684, so that slice of the document lands at the sheet's top.
            painter.translate(0, -part.top());
            document.drawContents(&painter, part);
            painter.restore();
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        error = QStringLiteral("The printer cannot write the document.");
        return false;
    }

    QFile printed(scratch.fileName());
    if (!printed.open(QIODevice::ReadOnly)) {
        error = printed.errorString();
        return false;
    }
    const QByteArray bytes = printed.readAll();
    // A readable but empty scratch file counts as a failure, so an empty PDF never replaces the
    // target.
    if (bytes.isEmpty()) {
        error = QStringLiteral("The printer wrote no document.");
        return false;
    }
    return SetupFiles::write(path, bytes, error);
}
