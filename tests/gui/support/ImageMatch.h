#pragma once

#include <QImage>
#include <QString>

// Pictures a widget shows are stored premultiplied; converting to and from that format
// rounds semi-transparent pixels differently on different CPUs. Both sides are compared
// premultiplied, each channel within this many steps.
constexpr int kImageChannelTolerance = 2;

// Empty when the two pictures match (same size, every channel within the tolerance);
// otherwise a short description of the first mismatch, for the failure message.
QString imageMismatch(const QImage &shown, const QImage &expected,
                      int tolerance = kImageChannelTolerance);
