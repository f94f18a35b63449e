// A picture that draws itself centred in a rectangle, transparently through
// the colour of its top-left pixel, or as one cell of a picture grid; with
// the small painting tools of list headers and gauges beside it.
//
// A picture grid encodes its own layout: the run of top-left-coloured pixels
// along the top row gives the number of columns, the run down the left
// column the number of rows (each at most 48); every cell has a one-pixel
// border of that colour on its top and left.
#pragma once

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <string_view>

class QPainter;

// Raster operations of the picture copies; 0 draws transparently.
inline constexpr unsigned kRopTransparent = 0;
inline constexpr unsigned kRopCopy = 0x00CC0020;
inline constexpr unsigned kRopAnd = 0x008800C6;
inline constexpr unsigned kRopPaint = 0x00EE0086;
inline constexpr unsigned kRopInvert = 0x00660046;

class XBitmap {
public:
    XBitmap() = default;
    explicit XBitmap(QImage image) : m_image(std::move(image)) {}
    // The program's picture of that id (a negative id: its absolute value;
    // the low 16 bits count); none when there is no such picture.
    explicit XBitmap(int resourceId);

    bool IsNull() const { return m_image.isNull(); }
    const QImage& Image() const { return m_image; }

    // Copies the source area to the destination, leaving the destination
    // where the source has the transparent colour; the source is unchanged.
    static void DrawTransparent(QPainter& dest, int x, int y, int width, int height, const QImage& source,
                                int sourceX, int sourceY, QColor transparent);
    // Centred in the rectangle, clipped to it.
    void DrawCentered(QPainter& dc, const QRect& rect, unsigned rop) const;
    // One cell's content, centred in the rectangle; nothing outside the grid.
    void DrawCell(QPainter& dc, const QRect& rect, int column, int row, unsigned rop) const;
    void GetCellCounts(int& columns, int& rows) const;
    // Returns the height as well.
    int GetSize(int& width, int& height) const;

    // A raised (or pressed) header face with its label and, on request, an
    // arrow mark in the square at its left end, which rect then becomes.
    static void DrawFramed(QPainter& dc, QRect& rect, std::string_view label, bool pressed, bool arrow);

private:
    void Copy(QPainter& dc, int x, int y, int sx, int sy, int w, int h, unsigned rop) const;
    QImage m_image;
};

// A bar of yellow segments covering the percentage of the rectangle.
void DrawSegmentBar(QPainter& dc, const QRect& rect, int percentage);
// Orders left <= right and top <= bottom (edges given as left, top, right, bottom).
void NormalizeRect(QRect& rect);

// Lets the picture formats of the settings draw the program's pictures.
void ConnectFormatPictures();
