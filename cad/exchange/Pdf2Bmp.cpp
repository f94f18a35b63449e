/*
 * Renders one page of a PDF into a picture by running Poppler's programs, and places a picture in
 * a preview area. The page's size is asked first, fitted into the requested box, and the page is
 * then rendered at exactly that pixel size. A failure at any step leaves a null image and zero
 * result sizes, which is how a caller can tell.
 */
#include "cad/exchange/Pdf2Bmp.h"

#include <QPainter>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <memory>

Pdf2Bmp::Pdf2Bmp(int width, int height, std::string pdfPath, std::string page)
    : m_nWidth(width), m_nHeight(height), m_strPdf(std::move(pdfPath)), m_strPage(std::move(page)) {}

// Takes the full width first and falls back on the full height when the page is too tall: 200 x
// 400 in a 300 x 300 box gives a height of 600, so the result is 150 x 300.
void Pdf2Bmp::Fit(double w, double h, int requestedWidth, int requestedHeight, double& width,
                  double& height) {
    width = requestedWidth;
    height = w > 0 ? requestedWidth * h / w : 0;
    if (height > requestedHeight) {
        height = requestedHeight;
        width = h > 0 ? requestedHeight * w / h : 0;
    }
}

namespace {

// Poppler's own programs, run on the file: the library cannot be linked
// into the program, whose classes share names with its own.
QByteArray RunPoppler(const std::string& program, const std::vector<std::string>& arguments,
                      const platform::KeepWaiting& keepWaiting) {
    const platform::WatchedRun run =
        platform::RunWatchedProgram(program, arguments, std::chrono::seconds(60), keepWaiting);
    // A run that did not end or gave an error code yields empty bytes, even if it had written
    // something.
    if (!run.ended || run.exitCode != 0) return {};
    return QByteArray::fromStdString(run.out);
}

} // namespace

void Pdf2Bmp::render() {
    m_image = QImage();
    m_dResultWidth = m_dResultHeight = 0;
    if (m_nWidth < 1 || m_nHeight < 1 || m_nWidth > 20000 || m_nHeight > 20000) return;
    // Text that does not start with a number gives 0 and is refused. The number is written out
    // again, so the arguments and the pattern below hold digits alone.
    const int number = std::atoi(m_strPage.c_str());
    if (number < 1) return;
    const QString page = QString::number(number);
    const std::string pageText = std::to_string(number);
    const QByteArray info = RunPoppler("pdfinfo", {"-f", pageText, "-l", pageText, m_strPdf}, m_keepWaiting);
    const QRegularExpressionMatch size =
        QRegularExpression("Page +" + page + " size: +([0-9.]+) x ([0-9.]+) pts")
            .match(QString::fromUtf8(info));
    if (!size.hasMatch()) return;
    const double w = size.captured(1).toDouble(), h = size.captured(2).toDouble();
    if (!(w > 0) || !(h > 0)) return;
    Fit(w, h, m_nWidth, m_nHeight, m_dResultWidth, m_dResultHeight);
    // Fractions are dropped, but a very thin page keeps at least one pixel: a width of 0.4 becomes
    // 1.
    const int pw = std::max(1, static_cast<int>(m_dResultWidth)),
              ph = std::max(1, static_cast<int>(m_dResultHeight));
    // Written to the standard output: no picture file is left anywhere.
    const QByteArray png = RunPoppler("pdftoppm",
                                      {"-f", pageText, "-l", pageText, "-png", "-scale-to-x",
                                       std::to_string(pw), "-scale-to-y", std::to_string(ph), m_strPdf},
                                      m_keepWaiting);
    QImage rendered;
    if (png.isEmpty() || !rendered.loadFromData(png, "PNG")) {
        // Fit has already filled the sizes, so they are cleared again to match the null image.
        m_dResultWidth = m_dResultHeight = 0;
        return;
    }
    QImage out(pw, ph, QImage::Format_RGB32);
    // The white ground shows through wherever the rendered page is transparent.
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(QRect(0, 0, pw, ph), rendered);
    // Ended before the image is assigned, since the painter still works on its pixels until then.
    p.end();
    m_image = out;
}

XPreviewPlacement PlacePreview(int clientWidth, int clientBottom, int pictureTop, int bitmapWidth,
                               int bitmapHeight) {
    XPreviewPlacement r{0, pictureTop, 0, 0};
    const int availableWidth = clientWidth, availableHeight = clientBottom - pictureTop;
    // Returned with no size before the divisions below, which need a bitmap of at least one pixel
    // each way.
    if (bitmapWidth < 1 || bitmapHeight < 1 || availableWidth < 1 || availableHeight < 1) return r;
    double height = double(bitmapHeight) * availableWidth / bitmapWidth;
    double width = availableWidth;
    if (height > availableHeight) {
        height = availableHeight;
        width = double(bitmapWidth) * availableHeight / bitmapHeight;
    }
    r.width = static_cast<int>(width);
    r.height = static_cast<int>(height);
    // Centred across, kept at the top: a 200 x 200 bitmap in an area 400 wide and 200 high stays
    // 200 x 200 with its left at 100.
    r.left = static_cast<int>((availableWidth - width) * 0.5);
    return r;
}
