// The display format that shows a number as one of a range of pictures:
// "Bitmap first,last[,below[,above]]" draws picture first + value, with the
// pictures below and above standing for values out of the range.
#pragma once

#include "settings/FormatBase.h"

#include <QtGui/QImage>

#include <functional>

class FormatBitmap : public FormatBase {
public:
    bool Parse(std::string_view definition) override;
    bool GetDefinition(std::string& out) const override;
    bool Draw(QPainter& dc, const QRect& rect, int typeCode, const void* value,
              QPainter* measure) const override;

    // The picture id a value draws (below 1: none).
    int PictureId(double value) const;

    // Where the pictures come from: the dialog kit's picture cache sets it
    // at start-up; without one nothing is drawn.
    using PictureSource = std::function<QImage(int id)>;
    static void SetPictureSource(PictureSource source);

    int m_nFirst = 0;
    int m_nLast = 0;
    int m_nBelow = 0;
    int m_nAbove = 0;
};

// Draws the top-left part of the image that fits the rectangle, centred in
// it and clipped to it.
void DrawImageCentered(QPainter& dc, const QRect& rect, const QImage& image);
