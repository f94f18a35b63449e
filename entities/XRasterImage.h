// The pictures that rasters show, read through Qt's image readers.
//
// Rasters of one file share one loaded picture: a site of many rasters of
// the same photo holds it once. A repaint asks for a copy near the size it
// shows the picture at, so that its cost follows the pixels on screen, not
// the pixels of the file. A picture is decoded only when its size, read
// from the file's header first, is within the limits: a drawing of huge
// pictures opens at once, each of them a frame with its notice.
// User-interface thread only.
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XRasterImage {
public:
    // How large the pictures may be once decoded: each one, in pixels, and
    // all those held together, in bytes. A picture past either is not
    // decoded: it keeps its size, read from the file's header, and shows as
    // a frame.
    struct Limits {
        std::uint64_t pixels = 256'000'000;
        std::uint64_t bytes = std::uint64_t{1} << 30;
    };
    static void SetLimits(const Limits& limits);
    static Limits GetLimits();

    // The picture of a file, shared with every raster of the same path;
    // a file that cannot be read gives a null picture (size 0 by 0). A
    // picture that is not decoded (unreadable, or past a limit) leaves its
    // notice for TakeNotices.
    static std::shared_ptr<XRasterImage> Load(const std::string& path);
    // The French messages of the pictures not decoded since the last call,
    // one for each file, for whoever speaks to the user.
    static std::vector<std::string> TakeNotices();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // No pixels: a file that could not be read, or a frame.
    bool IsNull() const { return m_image.isNull(); }
    // The size is known but the pixels were not decoded: past a limit.
    bool IsFrame() const { return m_image.isNull() && m_width > 0 && m_height > 0; }
    // Why the pixels are not there; empty when they are.
    const std::string& Notice() const { return m_strNotice; }
    const QImage& Full() const { return m_image; }
    // The picture at least as large as the given device size, halved in
    // steps from the full one and kept for the next repaint.
    const QImage& ForDeviceSize(double width, double height) const;

    explicit XRasterImage(QImage image)
        : m_image(std::move(image)), m_width(m_image.width()), m_height(m_image.height()) {}
    // A frame of that size, with its notice.
    XRasterImage(int width, int height, std::string notice)
        : m_width(width), m_height(height), m_strNotice(std::move(notice)) {}

private:
    QImage m_image;
    int m_width = 0;
    int m_height = 0;
    std::string m_strNotice;
    mutable QImage m_reduced;
    mutable int m_reducedLevel = 0;
};
