#include "platform/print/PdfPages.h"

#include <QPainter>

#include <filesystem>
#include <random>
#include <system_error>

namespace platform::print {

namespace {

std::filesystem::path PartName(const std::filesystem::path& final) {
    std::random_device rd;
    return final.parent_path() /
           ("." + final.filename().string() + "." + std::to_string(rd() % 1000000) + ".part");
}

} // namespace

bool WritePdfPages(const PdfPagesRequest& request,
                   const std::function<bool(int, QPainter&, const PageMetrics&)>& paint, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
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
    std::filesystem::rename(part, final, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        return fail("impossible d'écrire " + request.path + " : " + ec.message());
    }
    return true;
}

} // namespace platform::print
