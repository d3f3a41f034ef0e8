/*
 * Compares two images pixel by pixel after converting both to premultiplied ARGB32, reporting the
 * first pixel in row order whose alpha, red, green or blue differs by more than the tolerance.
 */
#include "ImageMatch.h"

#include <QtGlobal>

QString imageMismatch(const QImage &shown, const QImage &expected, int tolerance)
{
    if (shown.isNull() || expected.isNull())
        return QStringLiteral("null image");
    // With different sizes the loop below would read past the smaller image's rows, so the size is
    // reported instead.
    if (shown.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(shown.width())
            .arg(shown.height())
            .arg(expected.width())
            .arg(expected.height());
    const QImage a = shown.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = la[x], q = lb[x];
            // Each channel is checked on its own: with a tolerance of 2, 200 against 202 passes
            // but 200 against 203 fails.
            if (qAbs(qAlpha(p) - qAlpha(q)) > tolerance || qAbs(qRed(p) - qRed(q)) > tolerance ||
                qAbs(qGreen(p) - qGreen(q)) > tolerance || qAbs(qBlue(p) - qBlue(q)) > tolerance)
                return QStringLiteral("pixel (%1,%2) is #%3, expected #%4")
                    .arg(x)
                    .arg(y)
                    .arg(p, 8, 16, QLatin1Char('0'))
                    .arg(q, 8, 16, QLatin1Char('0'));
        }
    }
    return {};
}
