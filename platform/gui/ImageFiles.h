// Reading an image file without loading every image plugin Qt has.
//
// Asked for a file of a format it decodes itself (BMP, PNG, the portable
// maps, XBM, XPM), Qt first asks each of its image plugins whether it reads
// that format, and so maps all of them and the libraries they bring (TIFF,
// WebP, JPEG, MNG...) into the process: a quarter of the libraries of the
// program's start, for the pictures of its arrows and its ribbon.
#pragma once

#include <QImage>
#include <QString>

namespace platform {

// The image of the file, or a null image. A format Qt decodes itself, named
// by `format` or else by the name's suffix, is read by Qt's own decoder
// alone; any other file, or one whose suffix lies about its contents, by
// Qt's whole search. A file that is not there is a null image.
QImage ReadImageFile(const QString& path, const char* format = nullptr);

// The pixels of a BMP of the one layout the program's picture cache writes
// (32 bits with their alpha, a version 5 header with the ARGB bit fields,
// rows top-down, nothing after them), as Qt's decoder reads them, in a copy
// of the rows; a null image for any other bytes, left to Qt's decoder.
// ReadImageFile takes this way first for a BMP: Qt's decoder works a pixel
// at a time through the bit fields, a tenth of the start-up's time for the
// start dialog's pictures.
QImage ReadArgbBmp(const QByteArray& bytes);

} // namespace platform
