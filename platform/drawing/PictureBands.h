// A picture drawn in bands of rows at once, on as many cores as the machine
// gives: each band is drawn by one thread into its own rows, the calling
// thread taking bands too, and the call returns when every band is drawn.
//
// A band's drawing writes only into its own rows, so that the bands need no
// lock and the picture is whole when the call returns. The threads are
// started at the first call and kept for the next ones.
#pragma once

#include <QImage>

#include <functional>

namespace platform::drawing {

// How many threads draw the bands: 1 where the machine gives one core.
int BandThreads();

// Whether the calling thread is drawing a band.
bool InBand();

// Calls draw(top, bottom) once for each band of rows [top, bottom) that
// together make rows [first, last), from several threads at once; a band
// has least rows at least. An exception of a band is thrown again here once
// the others are drawn. Called from within a band, the bands are drawn one
// after the other.
void DrawInBands(int first, int last, int least, const std::function<void(int top, int bottom)>& draw);

// The pixels of a picture, taken once on the caller's thread, so that the
// bands' threads make pictures of their rows without touching the
// picture's own bookkeeping, which they would all share.
class PictureRows {
public:
    explicit PictureRows(QImage& picture);
    // Rows [top, bottom) as a picture of their own over the same pixels:
    // its row 0 is the picture's row top.
    QImage Rows(int top, int bottom) const;

private:
    uchar* m_bits;
    int m_width, m_height;
    qsizetype m_stride;
    QImage::Format m_format;
};

} // namespace platform::drawing
