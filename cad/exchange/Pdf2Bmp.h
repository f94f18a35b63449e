// One page of a PDF file turned into a picture for the export preview: the
// page rendered by Poppler (its programs) on white, fitted into the requested size keeping
// its shape (the requested width, else the requested height when the page
// would be too tall). No file is written: the picture is kept.
#pragma once

#include "platform/system/WatchedProgram.h"

#include <QImage>

#include <string>
#include <utility>

class Pdf2Bmp {
public:
    // page is the page number as text ("1" the first).
    Pdf2Bmp(int width, int height, std::string pdfPath, std::string page);
    virtual ~Pdf2Bmp() = default;

    // Renders the page; afterwards the result size is the picture's. A page
    // that cannot be rendered leaves a null picture and a zero size.
    virtual void render();
    virtual int requestedWidth() const { return m_nWidth; }
    virtual int requestedHeight() const { return m_nHeight; }
    virtual double resultWidth() const { return m_dResultWidth; }
    virtual double resultHeight() const { return m_dResultHeight; }
    // No module is loaded by name: the renderer is built in.
    virtual void renderWithModules() { render(); }

    const QImage& Image() const { return m_image; }
    // Poppler's programs run beside the caller, handed keepWaiting meanwhile;
    // a stop ends them and leaves no picture.
    void SetKeepWaiting(platform::KeepWaiting keepWaiting) { m_keepWaiting = std::move(keepWaiting); }

    // Render step 4: w x h fitted into the requested size.
    static void Fit(double w, double h, int requestedWidth, int requestedHeight, double& width,
                    double& height);

private:
    int m_nWidth, m_nHeight;
    std::string m_strPdf, m_strPage;
    double m_dResultWidth = 0, m_dResultHeight = 0;
    QImage m_image;
    platform::KeepWaiting m_keepWaiting;
};

// Where the preview's picture goes in the dialog (Painting step 3): the
// picture keeps its top, fills the width unless it would run below the
// bottom, and is centred across.
struct XPreviewPlacement {
    int left, top, width, height;
};
XPreviewPlacement PlacePreview(int clientWidth, int clientBottom, int pictureTop, int bitmapWidth,
                               int bitmapHeight);
