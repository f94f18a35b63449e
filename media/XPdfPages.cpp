/*
 * Reads the page sizes of a PDF with pdfinfo and draws single pages with pdftoppm, each run as a
 * separate program under a time limit. Open fills m_pages and m_path, which PageSize and Render
 * then use; OpenData first writes the bytes to a temporary file and opens that. Page indexes count
 * from 0 here and from 1 in Poppler's arguments and output. Errors come back as French text in the
 * caller's string.
 */
#include "media/XPdfPages.h"

#include "platform/system/WatchedProgram.h"

#include <QTemporaryFile>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

// ok is set only for a program that ended by itself with exit code 0. err holds the program's
// error output, or a French reason written here when the run gave no usable result.
struct Run {
    bool ok = false;
    bool cancelled = false;
    QByteArray out, err;
};

// One of Poppler's programs on the file, run beside the caller (who keeps
// its windows answering through keepWaiting); what it says of a damaged
// file goes to the log, the user getting the program's own message.
Run RunPoppler(const std::string& program, const std::vector<std::string>& arguments,
               std::chrono::seconds limit, const platform::KeepWaiting& keepWaiting) {
    Run r;
    const platform::WatchedRun run = platform::RunWatchedProgram(program, arguments, limit, keepWaiting);
    r.cancelled = run.cancelled;
    // Open searches this message for "démarre" and the time limit's message for "répond" to tell a
    // Poppler problem from a damaged file, so their wording is part of the logic.
    if (!run.started) {
        r.err =
            QByteArray::fromStdString("le programme " + program + " ne démarre pas (paquet poppler-utils)");
        return r;
    }
    if (run.cancelled) {
        r.err = "annulé";
        return r;
    }
    if (run.timedOut) {
        r.err = QByteArray::fromStdString("le programme " + program + " ne répond pas");
        return r;
    }
    r.out = QByteArray::fromStdString(run.out);
    r.err = QByteArray::fromStdString(run.err);
    r.ok = run.ended && run.exitCode == 0;
    // Logged even after a success, since a program can complain about a file and still deliver its
    // output.
    if (!r.err.isEmpty()) std::fprintf(stderr, "kestrane: %s : %s", program.c_str(), r.err.constData());
    return r;
}

// Returns a view into the same text, so the text must outlive it. A carriage return is dropped at
// the end only, where a CR LF line leaves one.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The whole text must be a number: "595.276" passes, "595.276 pts" does not. from_chars expects a
// decimal point whatever the locale. v counts only after a true result, as "inf" is parsed and
// then refused.
bool Number(std::string_view s, double& v) {
    s = Trim(s);
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

// Marks a page whose rotation could not be understood; it cannot collide with a real one, 0 to
// 270.
constexpr int kNoRotation = -1;

// Reading a document's pages is quick; drawing one may take long.
constexpr std::chrono::seconds kInfoLimit{30}, kDrawLimit{120};
const char* const kCancelled = "Import annulé : le dessin de la page est arrêté.";

} // namespace

// Works in two passes: the lines fill sizes and rotations, indexed by page number minus one, then
// the second loop applies the rotations and cuts the list at the first unusable page.
XPdfInfo ParsePdfInfo(std::string_view text) {
    XPdfInfo info;
    std::vector<XPdfPageSize> sizes;
    std::vector<int> rotations;
    // Stays -1 without a readable "Pages" line; the list then has no upper limit from it.
    long declared = -1;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
        if (key == "Encrypted") {
            // pdfinfo can add details after "yes", so only the first three characters are
            // compared.
            info.encrypted = value.substr(0, 3) == "yes";
        } else if (key == "Pages") {
            // Tested before the prefix "Page" below, which this key would match too.
            long n = 0;
            auto r = std::from_chars(value.data(), value.data() + value.size(), n);
            if (r.ec == std::errc() && n >= 0) declared = n;
        } else if (key.substr(0, 4) == "Page") {
            // "Page    3 size: 595.276 x 841.89 pts (A4)", "Page    3 rot:  90"
            const std::string_view rest = Trim(key.substr(4));
            // For "Page    3 size" the rest is "3 size", giving page 3 and the word "size". A key
            // such as "Page size", without a number, leaves no space in the rest and is skipped.
            const std::size_t space = rest.find(' ');
            if (space == std::string_view::npos) continue;
            long number = 0;
            const std::string_view digits = rest.substr(0, space), what = Trim(rest.substr(space));
            auto r = std::from_chars(digits.data(), digits.data() + digits.size(), number);
            if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) continue;
            // The pages in their order only: a gap ends the list.
            if (number < 1 || number > long(sizes.size()) + 1) continue;
            // Whichever line names the next page first opens its entry, with no size and rotation
            // 0; the page's other line then finds it.
            if (number == long(sizes.size()) + 1) {
                sizes.push_back({});
                rotations.push_back(0);
            }
            if (what == "size") {
                // In "595.276 x 841.89 pts (A4)" the " x " is at 7 and " pts" at 16, so the height
                // is the 16 - 7 - 3 = 6 characters from 10, "841.89". Text that does not fit
                // leaves the size at 0.
                const std::size_t x = value.find(" x ");
                const std::size_t pts = value.find(" pts");
                double w = 0, h = 0;
                if (x != std::string_view::npos && pts != std::string_view::npos && pts > x &&
                    Number(value.substr(0, x), w) && Number(value.substr(x + 3, pts - x - 3), h) && w > 0 && h > 0)
                    sizes[number - 1] = {w, h};
            } else if (what == "rot") {
                // pdfinfo gives the page's /Rotate as a whole number of
                // quarter turns; anything else is no rotation of a page.
                long rot = -1;
                const auto r = std::from_chars(value.data(), value.data() + value.size(), rot);
                const bool quarter = r.ec == std::errc() && r.ptr == value.data() + value.size() &&
                                     (rot == 0 || rot == 90 || rot == 180 || rot == 270);
                rotations[number - 1] = quarter ? static_cast<int>(rot) : kNoRotation;
            }
        }
    }
    // Stops at the first bad page instead of skipping it: index i must remain page i + 1, since
    // Render passes page + 1 to Poppler.
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (declared >= 0 && long(i) >= declared) break;
        XPdfPageSize s = sizes[i];
        if (!(s.widthPt > 0) || rotations[i] == kNoRotation) break;
        // At 90 or 270 the sides change places: a page of 595 × 842 turned by 90 shows as 842 ×
        // 595. At 0 and 180 the remainder is 0 and the size stands.
        if (rotations[i] % 180 == 90) std::swap(s.widthPt, s.heightPt);
        info.pages.push_back(s);
    }
    return info;
}

XPdfPages::XPdfPages() = default;
XPdfPages::~XPdfPages() = default;

// Runs pdfinfo twice: the first run gives the number of pages, which the second needs to ask for
// each page's size and rotation. The members are emptied first and set last, so after a failure
// PageCount is 0.
bool XPdfPages::Open(const std::string& path, std::string& error) {
    m_pages.clear();
    m_path.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "Impossible d'ouvrir le fichier " + path;
        return false;
    }
    const Run first = RunPoppler("pdfinfo", {path}, kInfoLimit, m_keepWaiting);
    // Asked before ok, which is false for a cancelled run as well.
    if (first.cancelled) {
        error = kCancelled;
        return false;
    }
    if (!first.ok) {
        const QString why = QString::fromUtf8(first.err);
        if (why.contains("password", Qt::CaseInsensitive))
            error = "Ce document PDF est protégé par un mot de passe : il ne peut pas être importé.";
        else if (why.contains("démarre") || why.contains("répond"))
            error = "Le document PDF ne peut pas être lu : " + why.toStdString();
        else
            error = "Ce fichier n'est pas un document PDF lisible (fichier endommagé ou tronqué).";
        return false;
    }
    long pages = 0;
    // toLong gives 0 for text that is no number, so an unreadable count ends in the error below.
    for (const QByteArray& line : first.out.split('\n'))
        if (line.startsWith("Pages:")) pages = line.mid(6).trimmed().toLong();
    if (pages < 1) {
        error = "Ce document PDF n'a aucune page.";
        return false;
    }
    const Run all =
        RunPoppler("pdfinfo", {"-f", "1", "-l", std::to_string(pages), path}, kInfoLimit, m_keepWaiting);
    if (all.cancelled) {
        error = kCancelled;
        return false;
    }
    const XPdfInfo info = ParsePdfInfo(all.out.toStdString());
    if (!all.ok || info.pages.empty()) {
        error = "Ce fichier n'est pas un document PDF lisible (fichier endommagé ou tronqué).";
        return false;
    }
    m_pages = info.pages;
    m_path = path;
    return true;
}

bool XPdfPages::OpenData(std::string_view bytes, std::string& error) {
    // Kept as a member because Render runs pdftoppm on the file's path later; the temporary file
    // is deleted with its object. The flush puts the bytes where another program can read them.
    m_copy = std::make_unique<QTemporaryFile>();
    if (!m_copy->open() || m_copy->write(bytes.data(), static_cast<qint64>(bytes.size())) != qint64(bytes.size()) ||
        !m_copy->flush()) {
        error = "Impossible d'écrire la copie du document PDF.";
        return false;
    }
    return Open(m_copy->fileName().toStdString(), error);
}

XPdfPageSize XPdfPages::PageSize(int page) const {
    if (page < 0 || page >= PageCount()) return {};
    return m_pages[static_cast<std::size_t>(page)];
}

QImage XPdfPages::Render(int page, double dpi, std::string& error) const {
    if (page < 0 || page >= PageCount()) {
        error = "Le document n'a pas de page " + std::to_string(page + 1) + ".";
        return {};
    }
    // Written as a negated range so that NaN is refused too.
    if (!(dpi >= 10 && dpi <= 2400)) {
        error = "La résolution doit être comprise entre 10 et 2400 points par pouce.";
        return {};
    }
    const XPdfPageSize size = PageSize(page);
    // A point is 1/72 inch: 595.276 × 841.89 points at 150 dpi give 1240.2 × 1753.9, rounded up to
    // 1241 × 1754 pixels. The product is taken in double, where it cannot overflow, and tested
    // before Poppler starts.
    const double w = std::ceil(size.widthPt / 72 * dpi), h = std::ceil(size.heightPt / 72 * dpi);
    if (!(w >= 1 && h >= 1) || w * h > double(kMaxPixels)) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "La page %d à %g points par pouce ferait %.0f × %.0f pixels : choisissez une résolution "
                      "plus basse.",
                      page + 1, dpi, w, h);
        error = text;
        return {};
    }
    // The same number as first and last page limits the output to one picture.
    const std::string number = std::to_string(page + 1);
    char resolution[32];
    std::snprintf(resolution, sizeof resolution, "%g", dpi);
    // Written to the standard output: no picture file is left anywhere.
    const Run png = RunPoppler("pdftoppm", {"-f", number, "-l", number, "-r", resolution, "-png", m_path},
                               kDrawLimit, m_keepWaiting);
    if (png.cancelled) {
        error = kCancelled;
        return {};
    }
    QImage picture;
    if (!png.ok || !picture.loadFromData(png.out, "PNG")) {
        error = "La page " + std::to_string(page + 1) + " du document PDF ne peut pas être dessinée.";
        return {};
    }
    // Gives callers one format whatever the PNG held: 32 bits per pixel, without transparency.
    return picture.convertToFormat(QImage::Format_RGB32);
}
