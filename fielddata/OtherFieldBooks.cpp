// The smaller field books: GGA logs, TOPCON FS2 text books, the binary point
// and figure files of the Vantrel system and the plain angle lists.
#include "fielddata/FieldBookFile.h"
#include "fielddata/FieldBookReaders.h"
#include "fielddata/GnssLineDecoder.h"

#include "compute/CStationVavo.h"
#include "document/LatLonTransformation.h"
#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "geodesy/MbfNumbers.h"
#include "platform/text/Text.h"
#include "settings/XFormat.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <unordered_map>

using platform::text::Format;
using platform::text::ToDouble;

namespace {

// --- GGA logs ---

constexpr const char* kGgaStarts[] = {"$GPGGA", "$GNGGA", "$GLGGA"};

} // namespace

int ImportCarnetNmea(CKestDoc& doc, const std::string& path) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XFieldBookFile file;
    if (!file.Open(fieldBook, path)) return 0;
    XFieldBookImport import(fieldBook, path);
    XDamagedLines damaged;
    // The transformation is set up once, before the first line is decoded.
    SetupLatLonTransformation(fieldBook);
    std::string_view line;
    while (file.NextBytes(line, false)) {
        import.Step(file);
        std::size_t start = std::string_view::npos;
        // "$GPGGA" first, wherever the others stand.
        for (const char* name : kGgaStarts)
            if ((start = line.find(name)) != std::string_view::npos) break;
        // A line without one of the three starts is passed over silently, whereas a sentence that
        // is found but not decoded is listed as damage. Text before the '$' is cut off before
        // decoding.
        if (start == std::string_view::npos) continue;
        auto visee = std::make_unique<CVisee>();
        if (DecodeGPSLine(doc, line.substr(start), visee.get(), nullptr) == 0) {
            damaged.Add("Position GGA non décodée", file.LineNumber());
            continue;
        }
        // The decoder may leave the name empty; a free one is then asked for before the sight is
        // added.
        if (visee->m_strPoint.empty()) fieldBook.GetNextFreePointName(visee->m_strPoint, true);
        fieldBook.AddVisee(visee, -1);
    }
    return import.Finish(damaged);
}

// --- TOPCON FS2 ---

namespace {

// Cuts what follows the keyword at the commas and trims each field, so " 12 , 1.55" gives "12" and
// "1.55". Callers must check the count with tooFew before they index the result.
XFormat::Fields Fs2Fields(std::string_view rest) {
    XFormat::Fields fields;
    XFormat::SplitOnChar(fields, rest, ',', false);
    for (std::string& f : fields)
        f = std::string(platform::text::Trim(f));
    return fields;
}

} // namespace

// Each line is recognised by its opening keyword and acts on the station or sight opened last. STN
// and SS create objects and make them current; SD, HD, XYZ and NOTE complete them. The two
// pointers do not own what they point to: the field book keeps the objects.
int ImportCarnetTopconFs2(CKestDoc& doc, const std::string& path) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XFieldBookFile file;
    if (!file.Open(fieldBook, path)) return 0;
    XFieldBookImport import(fieldBook, path);
    XDamagedLines damaged;
    CStationVavo* station = nullptr;
    CVisee* sight = nullptr;
    // Tells which object an XYZ line completes: 1 after a station, 2 after a sight, 0 before
    // either, when XYZ is ignored.
    int state = 0;
    std::string line;
    // Reports a line with too few fields and returns true, so the caller drops it before reading
    // past the end. The current station, sight and state stay as they were.
    auto tooFew = [&](const XFormat::Fields& f, std::size_t needed) {
        if (f.size() >= needed) return false;
        damaged.Add(Format("Champs manquants (%d au lieu de %d)", static_cast<int>(f.size()),
                           static_cast<int>(needed)),
                    file.LineNumber());
        return true;
    };
    while (file.NextLine(line)) {
        import.Step(file);
        if (file.RefuseDamaged(damaged)) continue;
        const std::string_view text(line);
        if (text.starts_with("STN")) {
            const XFormat::Fields f = Fs2Fields(text.substr(3));
            if (tooFew(f, 2)) continue;
            auto made = std::make_unique<CStationVavo>(&fieldBook);
            made->m_strNumSt = f[0];
            made->m_dHt = ToDouble(f[1]);
            if (f.size() >= 3) made->m_strCode = f[2];
            CStationVavo* raw = made.get();
            // If the new station is not taken, the one already bearing that name becomes current.
            // Should none be found, station is null, and later sights get no station name. The raw
            // pointer is read beforehand because made may be emptied by the call.
            station = fieldBook.AddStation(made, -1, false) ? raw : fieldBook.FindStationByName(f[0]);
            state = 1;
        } else if (text.starts_with("SS")) {
            const XFormat::Fields f = Fs2Fields(text.substr(2));
            if (tooFew(f, 2)) continue;
            auto made = std::make_unique<CVisee>();
            if (station) made->m_strStation = station->m_strNumSt;
            made->m_strPoint = f[0];
            made->m_dHp = ToDouble(f[1]);
            if (f.size() >= 3) made->m_strCode = f[2];
            // The fourth field is joined to the code without a separator: "A" and "B" give "AB".
            if (f.size() >= 4) made->m_strCode += f[3];
            CVisee* kept = nullptr;
            fieldBook.AddVisee(made, -1, 0, &kept);
            // Later lines must change the sight held by the field book, not made. If none was
            // kept, sight is null and the measure and note lines that follow are passed over.
            sight = kept;
            state = 2;
        } else if (text.starts_with("SD") || text.starts_with("HD")) {
            const XFormat::Fields f = Fs2Fields(text.substr(2));
            // The field count is tested first, so a short line is reported even when no sight is
            // open, while a complete one without a sight is skipped silently.
            if (tooFew(f, 3) || !sight) continue;
            sight->m_dAz = ToDouble(f[0]);
            if (text[0] == 'S') {
                sight->m_dDz = ToDouble(f[1]);
                sight->m_dDsp = ToDouble(f[2]);
            } else {
                sight->m_dDh = ToDouble(f[1]);
                const double rise = ToDouble(f[2]);
                // HD lines give a horizontal distance and a rise, from which the zenith angle is
                // derived in gons. For 100 and a rise of 10, the slope angle is 6.3451, so the
                // zenith is 93.6549. If GetDzCorrige leaves it unchanged, its sine is 0.99504 and
                // the slope distance 100.499. The angle must be stored before GetDzCorrige is
                // called.
                sight->m_dDz = 100 - std::atan2(rise, sight->m_dDh) * 200 / std::numbers::pi;
                const double sine = std::sin(sight->GetDzCorrige() * std::numbers::pi / 200);
                // A plumb sight has no slope to divide by.
                sight->m_dDsp = sine != 0.0 ? sight->m_dDh / sine : sight->m_dDh;
            }
            sight->ComputeDh();
            sight->UpdateMirror();
            state = 2;
        } else if (text.starts_with("XYZ")) {
            const XFormat::Fields f = Fs2Fields(text.substr(3));
            if (tooFew(f, 3)) continue;
            const double x = ToDouble(f[0]), y = ToDouble(f[1]), z = ToDouble(f[2]);
            if (state == 1 && station) {
                station->m_dXst = station->m_dX0st = x;
                station->m_dYst = station->m_dY0st = y;
                station->m_dZst = station->m_dZ0st = z;
                station->m_nFlags |= CStationVavo::kKnownXY | CStationVavo::kKnownZ;
                station->UpdateOdaObject();
            } else if (state == 2 && sight) {
                sight->m_dXpt = x;
                sight->m_dYpt = y;
                sight->m_dZpt = z;
                sight->Set(0, true);
                sight->Set(1, true);
            }
        } else if (text.starts_with("NOTE")) {
            if (!sight) continue;
            const std::size_t from = text.find_first_not_of(" \t", 4);
            // The note is appended directly to the code, without its leading blanks; a NOTE with
            // nothing after it changes nothing.
            if (from != std::string_view::npos) sight->m_strCode += text.substr(from);
        }
    }
    return import.Finish(damaged);
}

// --- Vantrel point and figure files ---

namespace {

// Two 8-byte coordinates, a 4-byte height at byte 16 and a 2-byte code at byte 20 make up the 22
// bytes.
constexpr std::size_t kPointRecord = 22;
// The reader uses the count at byte 0, the figure code at byte 2 and 100 two-byte point numbers
// from byte 8 up to byte 208.
constexpr std::size_t kFigureRecord = 256;
constexpr int kFigureSlots = 100;

// Low byte first, then taken as signed: FF FF gives -1. Without the cast through 16 bits it would
// read as 65535.
std::int16_t Int16(const unsigned char* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

// The figure file: the point file's name with 'F' for its first character.
std::filesystem::path FigurePath(const std::string& pointPath) {
    std::filesystem::path path(pointPath);
    std::string name = path.filename().string();
    if (name.empty()) return {};
    name[0] = 'F';
    return path.parent_path() / name;
}

void StepProgress(int percent, const std::string& text) {
    if (XAppServices* app = GetAppServices()) app->StepProgress(percent, text);
}

} // namespace

// Points are first read into pending, then claimed by the figures that name them, and whatever no
// figure claimed is added last. The wait is needed because a figure replaces the code of its
// points, and a point on several figures must yield one sight for each.
int ImportCarnetVantrel(CKestDoc& doc, const std::string& path) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XFieldBookFile file;
    if (!file.Open(fieldBook, path)) return 0;
    XFieldBookImport import(fieldBook, path);
    XDamagedLines damaged;
    const std::string& bytes = file.Bytes();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t records = bytes.size() / kPointRecord;
    const std::size_t perCent = std::max<std::size_t>(1, records);

    // The points wait in record order; a name finds its pending point.
    std::vector<std::unique_ptr<CVisee>> pending;
    std::unordered_map<std::string, std::size_t> pendingByName;
    pending.reserve(records);
    int lastPercent = -1;
    for (std::size_t k = 1; k <= records; ++k) {
        const unsigned char* r = data + (k - 1) * kPointRecord;
        const double x = MbfDouble(r), y = MbfDouble(r + 8);
        const double z = MbfSingle(r + 16);
        const int code = Int16(r + 20);
        // Progress is sent only when the whole percentage changes: with 250 records, points 1 and
        // 2 both give 0 and point 3 gives 1.
        if (const int percent = static_cast<int>(100 * k / perCent); percent != lastPercent) {
            lastPercent = percent;
            StepProgress(percent, Format("Point %d", static_cast<int>(k)));
        }
        if (x == 0.0 && y == 0.0 && z == 0.0) continue;
        auto v = std::make_unique<CVisee>();
        // The name is the record's rank, which is what the figure slots refer to. Empty records
        // are skipped but still counted, so the ranks after them do not shift.
        v->m_strPoint = std::to_string(k);
        v->m_dXpt = x;
        v->m_dYpt = y;
        v->m_dZpt = z;
        // The code splits at 10000: 30125 gives attribute "3" and code "125".
        v->m_strAttrib[0] = std::to_string(code / 10000);
        v->m_strCode = std::to_string(code - 10000 * (code / 10000));
        v->m_nFlags |= CVisee::kKnownXY | CVisee::kKnownZ;
        pendingByName.emplace(v->m_strPoint, pending.size());
        pending.push_back(std::move(v));
    }
    if (bytes.size() % kPointRecord != 0)
        damaged.Add(Format("Fin du fichier incomplète: %d octet(s) après l'enregistrement %d ignoré(s)",
                           static_cast<int>(bytes.size() % kPointRecord), static_cast<int>(records)));

    if (!pending.empty()) {
        // The sights this import added, by name: a point on several
        // figures is added again for each one after the first.
        std::unordered_map<std::string, CVisee*> added;
        // A figure file that does not open leaves figureBytes empty; the loop then does nothing
        // and all points are added with their own codes.
        std::ifstream figures(FigurePath(path), std::ios::binary);
        std::string figureBytes;
        if (figures) figureBytes.assign(std::istreambuf_iterator<char>(figures), {});
        const auto* f = reinterpret_cast<const unsigned char*>(figureBytes.data());
        const std::size_t figureCount = figureBytes.size() / kFigureRecord;
        const std::size_t figurePerCent = std::max<std::size_t>(1, figureCount);
        lastPercent = -1;
        bool stopped = false;
        for (std::size_t r = 1; r <= figureCount && !stopped; ++r) {
            const unsigned char* record = f + (r - 1) * kFigureRecord;
            const int count = static_cast<std::uint16_t>(record[0] | (record[1] << 8));
            // A count outside 1 to 100 ends the reading of figures, and the leftover-bytes message
            // is then skipped too. Points not yet claimed are still added below.
            if (count < 1 || count > kFigureSlots) {
                stopped = true;
                break;
            }
            const int figureCode = Int16(record + 2);
            for (int slot = 0; slot < kFigureSlots; ++slot) {
                const int number = Int16(record + 8 + 2 * slot);
                if (number <= 0) continue;
                const std::string name = std::to_string(number);
                std::unique_ptr<CVisee> v;
                if (auto p = pendingByName.find(name); p != pendingByName.end()) {
                    // The first figure takes the waiting sight itself, leaving a null in pending,
                    // and erases its name so that the next figure finds it in added instead.
                    v = std::move(pending[p->second]);
                    pendingByName.erase(p);
                } else if (auto a = added.find(name); a != added.end()) {
                    v = a->second->Duplicate();
                } else {
                    damaged.Add(
                        Format("Impossible de trouver le point %d (figure %d)", number, static_cast<int>(r)));
                    continue;
                }
                // The suffix is 0 on the slot at count - 1 and 1 on the others: figure 12 with a
                // count of 3 gives "12.1", "12.1", "12.0". This replaces the code read from the
                // point file.
                v->m_strCode = Format("%d.%d", figureCode, slot == count - 1 ? 0 : 1);
                CVisee* kept = nullptr;
                fieldBook.AddVisee(v, -1, 0, &kept);
                if (kept) added.emplace(name, kept);
            }
            if (const int percent = static_cast<int>(100 * r / figurePerCent); percent != lastPercent) {
                lastPercent = percent;
                StepProgress(percent, Format("Figure %d", static_cast<int>(r)));
            }
        }
        if (!stopped && figureBytes.size() % kFigureRecord != 0)
            damaged.Add(Format("Fin du fichier de figures incomplète: %d octet(s) ignoré(s)",
                               static_cast<int>(figureBytes.size() % kFigureRecord)));
        // Null entries are points already claimed by a figure; the others go in by record order.
        for (std::unique_ptr<CVisee>& v : pending)
            if (v) fieldBook.AddVisee(v, -1);
    }
    return import.Finish(damaged);
}

// --- Angle lists ---

namespace {

// The leading numbers of a line, read as "%d %d %lf %lf %lf %lf" reads them
// under the C locale; false when fewer than six come.
bool ScanPdt(std::string_view line, int (&whole)[2], double (&reals)[4]) {
    const char* p = line.data();
    const char* end = p + line.size();
    auto skip = [&] {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\v' || *p == '\f'))
            ++p;
        // from_chars refuses a leading '+', so it is stepped over here. In "+-5" it is left in
        // place, so the number is refused.
        if (p < end && *p == '+' && p + 1 < end && *(p + 1) != '-') ++p;
    };
    for (int& n : whole) {
        skip();
        const auto [next, error] = std::from_chars(p, end, n);
        if (error != std::errc()) return false;
        p = next;
    }
    for (double& d : reals) {
        skip();
        const auto [next, error] = std::from_chars(p, end, d);
        // from_chars also accepts words such as "inf" and "nan", hence the test for a finite
        // value.
        if (error != std::errc() || !std::isfinite(d)) return false;
        p = next;
    }
    return true;
}

} // namespace

int ImportCarnetPdt(CKestDoc& doc, const std::string& path) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XFieldBookFile file;
    if (!file.Open(fieldBook, path)) return 0;
    XFieldBookImport import(fieldBook, path);
    XDamagedLines damaged;
    XAppServices* app = GetAppServices();
    std::string line;
    while (file.NextLine(line)) {
        import.Step(file);
        int whole[2];
        double reals[4];
        if (!ScanPdt(line, whole, reals)) {
            damaged.Add("Erreur de format", file.LineNumber());
            // Any answer but OK leaves at once, without calling import.Finish. On OK only this
            // line is lost, and its damage entry stays in the final report.
            if (AskFieldBook(Format("Erreur de format ligne %d, Voulez-vous continuer l'importation?",
                                    file.LineNumber()),
                             kFieldBookOkCancel) != kIdOk)
                return 0;
            continue;
        }
        auto v = std::make_unique<CVisee>();
        v->m_strStation = Format("St%d", whole[0]);
        // Numbers above 10000 designate stations: 10025 becomes "St25", in the same form as the
        // station name above, while 10000 itself stays the point "10000".
        v->m_strPoint = whole[1] <= 10000 ? Format("%d", whole[1]) : Format("St%d", whole[1] - 10000);
        v->m_dAz = reals[0];
        v->m_dDz = reals[1];
        v->m_dDsp = reals[2];
        v->m_dHp = reals[3];
        v->m_nFlags |= CVisee::kWithDistance;
        // The distance bit is set before this check, and the check comes before the sight is
        // added. The status text also reads v first, since AddVisee may take it over.
        RefuseAbsurdMeasures(*v, damaged, file.LineNumber());
        if (app)
            app->SetStatusText(Format("Ligne %d, Station %s", file.LineNumber(), v->m_strStation.c_str()));
        fieldBook.AddVisee(v, -1);
    }
    return import.Finish(damaged);
}
