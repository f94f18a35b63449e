// The pictures that rasters show, read through Qt's image readers.
//
// Rasters of one file share one loaded picture: a site of many rasters of
// the same photo holds it once. A repaint asks for a copy near the size it
// shows the picture at, so that its cost follows the pixels on screen, not
// the pixels of the file. User-interface thread only.
#pragma once

#include <QImage>

#include <memory>
#include <string>

class XRasterImage {
public:
    // The picture of a file, shared with every raster of the same path;
    // a file that cannot be read gives a null picture (size 0 by 0).
    static std::shared_ptr<XRasterImage> Load(const std::string& path);

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    bool IsNull() const { return m_image.isNull(); }
    const QImage& Full() const { return m_image; }
    // The picture at least as large as the given device size, halved in
    // steps from the full one and kept for the next repaint.
    const QImage& ForDeviceSize(double width, double height) const;

    explicit XRasterImage(QImage image) : m_image(std::move(image)) {}

private:
    QImage m_image;
    mutable QImage m_reduced;
    mutable int m_reducedLevel = 0;
};
