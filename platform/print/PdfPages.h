// A PDF file of pages painted one by one on the PDF output of the print
// device: what a painter draws on a page stays vectors, and texts stay
// texts. The file is written beside its final name and renamed over it, so
// that a failed export leaves an older file as it was.
#pragma once

#include "platform/print/PrintDevice.h"

#include <functional>
#include <string>

class QPainter;

namespace platform::print {

struct PdfPagesRequest {
    std::string path;
    // The paper in millimetres, across and down as the page is seen.
    double widthMm = 297, heightMm = 210;
    int resolution = 600;
    int pageCount = 1;
};

// paint draws page i (from 0) over the page's printable area; false stops
// the file, which is then not written. error receives the cause of a failure.
bool WritePdfPages(const PdfPagesRequest& request,
                   const std::function<bool(int page, QPainter& painter, const PageMetrics& metrics)>& paint,
                   std::string* error = nullptr);

} // namespace platform::print
