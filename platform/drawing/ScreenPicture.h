// The pictures a drawing is painted into at the screen's size.
#pragma once

#include <QImage>
#include <QSize>

namespace platform::drawing {

// A picture of the given size and format, its pixels on the processor's
// large pages where the system gives them for the asking. Small drawings
// at random places of a picture of many megabytes otherwise spend more
// time on the translation of their pixels' addresses than on the pixels.
// Otherwise, and for a picture smaller than one large page, a plain QImage.
QImage NewScreenPicture(const QSize& size, QImage::Format format);

} // namespace platform::drawing
