// The pages of a PDF file as pictures, through Poppler's programs (pdfinfo,
// pdftoppm): how many there are, the size of each on paper, and one of them
// drawn at a resolution. A plan delivered as PDF is placed in the drawing
// from such a picture. Poppler's library cannot be linked into the program:
// some of its classes have the names of ours.
#pragma once

#include "platform/system/WatchedProgram.h"

#include <QImage>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QTemporaryFile;

struct XPdfPageSize {
    double widthPt = 0; // 1/72 inch, as the page shows (its rotation applied)
    double heightPt = 0;
};

// What pdfinfo says of a file: its pages' sizes, or why it cannot be read.
struct XPdfInfo {
    std::vector<XPdfPageSize> pages;
    bool encrypted = false;
};
// Reads pdfinfo's output of a whole document ("-f 1 -l <last>"); pages it
// does not give a valid size, or a rotation of 0, 90, 180 or 270, are left
// out from there on.
XPdfInfo ParsePdfInfo(std::string_view text);

class XPdfPages {
public:
    XPdfPages();
    ~XPdfPages();
    XPdfPages(const XPdfPages&) = delete;
    XPdfPages& operator=(const XPdfPages&) = delete;

    // False with the reason in French: a file that cannot be read, a file
    // protected by a password, a document without a page.
    bool Open(const std::string& path, std::string& error);
    bool OpenData(std::string_view bytes, std::string& error);

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // page counts from 0; nothing for a page the file lacks.
    XPdfPageSize PageSize(int page) const;
    // The page drawn at dpi dots per inch, on white; a null image with the
    // reason when the page is missing, when its picture would pass
    // kMaxPixels, when Poppler cannot draw it, or when keepWaiting stopped it.
    QImage Render(int page, double dpi, std::string& error) const;
    // Poppler's programs run beside the caller, who is handed keepWaiting
    // meanwhile (its windows kept answering, the user able to stop); without
    // it the caller simply waits. A stop ends the program at once.
    void SetKeepWaiting(platform::KeepWaiting keepWaiting) { m_keepWaiting = std::move(keepWaiting); }

    // A picture of this size takes 400 MB in memory.
    static constexpr long long kMaxPixels = 100'000'000;

private:
    std::string m_path;
    std::unique_ptr<QTemporaryFile> m_copy; // the bytes given to OpenData
    std::vector<XPdfPageSize> m_pages;
    platform::KeepWaiting m_keepWaiting;
};
