/*
 * Paints the requested pages through the print device into a temporary file, corrects the page
 * sizes written in it, then renames it to the wanted path. The device works inside its own scope,
 * because the file can only be patched once the device has let go of it. Painting stops at the
 * first page that fails, and the temporary file is then removed. The caller's paint function runs
 * synchronously, once for each page reached.
 */
#include "platform/print/PdfPages.h"
#include "platform/text/SystemError.h"

#include "platform/system/PlainFile.h"

#include <QPainter>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <unistd.h>

namespace platform::print {

namespace {

// Stays in the target's folder so that the rename remains within one file system. For "plan.pdf"
// the name is like ".plan.pdf.4821.part", the number keeping exports of the same file apart.
std::filesystem::path PartName(const std::filesystem::path& final) {
    std::random_device rd;
    return final.parent_path() /
           ("." + final.filename().string() + "." + std::to_string(rd() % 1000000) + ".part");
}

// The PDF output gives the page box in whole points; the paper's own size
// takes its place, written in the same number of characters so that the
// offsets of the file's cross-reference table stay right.
void ExactPageBoxes(const std::filesystem::path& file, double widthPt, double heightPt) {
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string key = "/MediaBox [0 0 ";
    bool changed = false;
    for (std::size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
        const std::size_t from = at + key.size(), end = bytes.find(']', from);
        if (end == std::string::npos || end - from > 40) continue;
        double w = 0, h = 0;
        if (std::sscanf(bytes.c_str() + from, "%lf %lf", &w, &h) != 2) continue;
        // Only a box that is the wanted size give or take a point is touched; a page of another
        // size keeps its own.
        if (std::fabs(w - widthPt) > 1 || std::fabs(h - heightPt) > 1) continue;
        char exact[64];
        // To the hundredth of a point, as readers show it.
        std::snprintf(exact, sizeof exact, "%.6f %.6f", std::round(widthPt * 100) / 100,
                      std::round(heightPt * 100) / 100);
        // For 297 x 210 mm the text is "841.890000 595.280000", 21 characters, and it replaces
        // "842.000000 595.000000", also 21. A box written in any other length is left as it is.
        if (std::string(exact).size() != end - from) continue;
        bytes.replace(from, end - from, exact);
        changed = true;
    }
    if (!changed) return;
    // The program's own part file, rewritten without following a link.
    const int fd = OpenPlainFileForWriting(file, O_WRONLY | O_TRUNC);
    if (fd < 0) return;
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

} // namespace

bool WritePdfPages(const PdfPagesRequest& request,
                   const std::function<bool(int, QPainter&, const PageMetrics&)>& paint, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Written as negated comparisons so that a NaN size is refused too.
    if (request.path.empty() || request.pageCount < 1 || !(request.widthMm > 0) || !(request.heightMm > 0))
        return fail("aucune page à écrire");
    const std::filesystem::path final(request.path);
    const std::filesystem::path part = PartName(final);
    PrinterChoice choice;
    choice.toFile = true;
    choice.outputFile = part.string();
    choice.resolution = request.resolution;
    // The paper is held as in portrait and turned for a wide page.
    const bool landscape = request.widthMm > request.heightMm;
    // A request of 297 x 210 becomes a paper of 210 x 297 with portrait false; a square one counts
    // as portrait.
    choice.paperWidthMm = landscape ? request.heightMm : request.widthMm;
    choice.paperHeightMm = landscape ? request.widthMm : request.heightMm;
    choice.portrait = !landscape;
    bool ok = true;
    {
        std::unique_ptr<PrintDevice> device = OpenPrinter(choice);
        if (!device || !device->StartDocument(final.filename().string()))
            return fail("impossible de créer " + request.path);
        for (int i = 0; ok && i < request.pageCount; ++i) {
            ok = device->StartPage() && device->Painter();
            if (ok) {
                QPainter& painter = *device->Painter();
                // Whatever the callback changes in the painter, such as its transform or clip, is
                // undone before the page ends.
                painter.save();
                ok = paint(i, painter, device->Metrics());
                painter.restore();
            }
            if (ok) ok = device->EndPage();
        }
        device->EndDocument(!ok);
    }
    std::error_code ec;
    if (!ok) {
        std::filesystem::remove(part, ec);
        return fail("l'export a été interrompu");
    }
    ExactPageBoxes(part, request.widthMm / 25.4 * 72, request.heightMm / 25.4 * 72);
    std::filesystem::rename(part, final, ec);
    if (ec) {
        // A second error code keeps the cause of the failed rename in ec for the message below.
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        return fail("impossible d'écrire " + request.path + " : " + text::SystemErrorText(ec));
    }
    return true;
}

} // namespace platform::print
