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

} // namespace platform
