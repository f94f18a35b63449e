/*
 * Writes sights as numbered lines of space-separated words and reads such lines back, the second
 * word giving the kind of line. The export goes through the sights twice: first for station lines
 * with their observations, then for point coordinates. The import relies on that order, since an
 * observation belongs to the last station line above it. Merge bits passed along with a sight tell
 * which of its values the line really gave. After the last line, sights whose point is a station
 * take the coordinates they lack from it.
 */
#include "fielddata/FieldBookExchange.h"
#include "fielddata/FieldBookFile.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/text/Text.h"

#include <algorithm>

using platform::text::Format;
using platform::text::ToDouble;

namespace {

constexpr double kMissing = -999999;

// Runs of blanks count as one cut, so no word is empty and a value left out moves the later ones
// forward. '\r' is a blank too, which keeps a Windows line end off the last word.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r')
            ++j;
        if (j > i) words.emplace_back(line, i, j - i);
        i = j;
    }
    return words;
}

// Exact comparison works because a double holds this whole number exactly, so the same value read
// from text is equal to it.
bool IsMissing(double value) {
    return value == kMissing;
}

} // namespace

int ExportFennock(CKestDoc& doc, const std::string& path, const std::vector<CVisee*>& sights) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    std::string text;
    int n = 0;
    std::string written;
    bool any = false;
    for (const CVisee* v : sights) {
        // The flag tells "no station written yet" from a station whose name is empty. A station
        // line comes again whenever the station changes, even back to an earlier one.
        if (!any || written != v->m_strStation)
            if (const CStationVavo* s = fieldBook.FindStation(v->m_strStation)) {
                text += Format("%06d Station %s %.4lf %.5lf %s\n", ++n, s->m_strNumSt.c_str(), s->m_dHt,
                               s->m_dV0, s->m_strCode.c_str());
                written = s->m_strNumSt;
                any = true;
            }
        const bool reference = fieldBook.FindStation(v->m_strPoint) != nullptr;
        std::string code = v->m_strCode;
        // The import cuts at spaces and takes one word as the code, so "A B" is written as "A_B".
        if (!reference) std::replace(code.begin(), code.end(), ' ', '_');
        text += Format("%06d %s %s %.4lf %.5lf %.5lf %.4lf %s\n", ++n, reference ? "Reference" : "Mesure",
                       v->m_strPoint.c_str(), v->m_dHp, v->m_dAz, v->GetDzCorrige(), v->m_dDsp, code.c_str());
    }
    for (const CVisee* v : sights) {
        const bool xy = v->m_nFlags & CVisee::kKnownXY, z = v->m_nFlags & CVisee::kKnownZ;
        if (!v->IsGPS() && !xy && !z) continue;
        // 1 stands for known XY, 2 for known Z and 3 for both, as the import reads them. A GPS
        // sight is always 3.
        const int kind = v->IsGPS() || (xy && z) ? 3 : xy ? 1 : 2;
        text += Format("%06d Point %s %d %.4lf %.4lf %.4lf %s\n", ++n, v->m_strPoint.c_str(), kind, v->m_dXpt,
                       v->m_dYpt, v->m_dZpt, v->m_strCode.c_str());
    }
    return WriteFieldBookExport(path, text, false);
}

int ImportFennock(CKestDoc& doc, const std::string& path) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XFieldBookFile file;
    if (!file.Open(fieldBook, path)) return 0;
    XFieldBookImport import(fieldBook, path);
    XDamagedLines damaged;
    std::string current;
    std::string line;
    while (file.NextLine(line)) {
        import.Step(file);
        if (file.RefuseDamaged(damaged)) continue;
        const std::vector<std::string> w = Words(line);
        if (w.size() < 2) continue;
        const std::string& kind = w[1];
        if (kind == "Station") {
            if (w.size() < 4) continue;
            auto s = std::make_unique<CStationVavo>(&fieldBook);
            s->m_strNumSt = w[2];
            s->m_dHt = ToDouble(w[3]);
            if (w.size() > 4) s->m_dV0 = ToDouble(w[4]);
            // Kept before AddStation, after which s may no longer hold the station.
            current = s->m_strNumSt;
            fieldBook.AddStation(s, -1, true);
        } else if (kind == "Reference" || kind == "Mesure") {
            if (w.size() < 6) continue;
            auto v = std::make_unique<CVisee>();
            v->m_strStation = current;
            v->m_strPoint = w[2];
            v->m_dHp = ToDouble(w[3]);
            std::uint32_t merge = 0;
            // -1 marks an angle that was not measured, kMissing a distance. The replacement values
            // below only fill the new sight: without its merge bit, a value is not announced as
            // given.
            const double az = ToDouble(w[4]), dz = ToDouble(w[5]),
                         dsp = w.size() > 6 ? ToDouble(w[6]) : kMissing;
            v->m_dAz = az == -1 ? 0 : az;
            v->m_dDz = dz == -1 ? 100 : dz;
            v->m_dDsp = IsMissing(dsp) ? 0 : dsp;
            // The comma keeps both actions under the if; splitting them needs braces.
            if (az != -1) merge |= XDocFieldBook::kMergeAz, MarkAngleMeasured(*v);
            if (dz != -1) merge |= XDocFieldBook::kMergeDz;
            if (!IsMissing(dsp)) merge |= XDocFieldBook::kMergeDsp, MarkDistanceMeasured(*v);
            if (w.size() >= 8) {
                v->m_strCode = w[7];
                merge |= XDocFieldBook::kMergeCode;
            }
            // The flags still set after this call show which measures stood, and the merge bits
            // are cut down to match.
            if (RefuseAbsurdMeasures(*v, damaged, file.LineNumber(), dz != -1)) {
                // What was refused does not replace the sight's own measures either.
                if (!(v->m_nFlags & (CVisee::kAnglesOnly | CVisee::kWithDistance)))
                    merge &= ~std::uint32_t{XDocFieldBook::kMergeAz | XDocFieldBook::kMergeDz};
                if (!(v->m_nFlags & (CVisee::kDecoderState | CVisee::kWithDistance)))
                    merge &= ~std::uint32_t{XDocFieldBook::kMergeDsp};
            }
            fieldBook.AddVisee(v, -1, merge);
        } else if (kind == "Point") {
            if (w.size() < 7) continue;
            const int known = static_cast<int>(platform::text::ToLong(w[3]));
            const double x = ToDouble(w[4]), y = ToDouble(w[5]);
            const double z = w.size() > 6 ? ToDouble(w[6]) : kMissing;
            const std::uint16_t bits = known == 3 ? 3 : known == 1 ? 1 : known == 2 ? 2 : 0;
            if (CStationVavo* s = fieldBook.FindStation(w[2])) {
                // Only the coordinates the line gives are taken, and their bits.
                const bool xy = !IsMissing(x) && !IsMissing(y), hz = !IsMissing(z);
                // Bits are kept only for coordinates present on the line: kind 3 with Z missing
                // gives 3 & 1 = 1.
                s->m_nFlags |= bits & ((xy ? 1 : 0) | (hz ? 2 : 0));
                if (xy) s->m_dXst = x, s->m_dYst = y;
                if (hz) s->m_dZst = z;
                // Stations that share this one's base name or resume it stand on the same spot, so
                // they take the same coordinates.
                for (CStationVavo* other : fieldBook.m_arrStations.Items()) {
                    if (other == s) continue;
                    std::string base;
                    other->GetBaseName(base);
                    if (base != s->m_strNumSt && other->m_strReprise != s->m_strNumSt) continue;
                    if (xy && (s->m_nFlags & 1)) other->m_dXst = x, other->m_dYst = y, other->m_nFlags |= 1;
                    if (hz && (s->m_nFlags & 2)) other->m_dZst = z, other->m_nFlags |= 2;
                }
                continue;
            }
            // No station of that name is known so far, so the point goes in as a sight with no
            // station set.
            auto v = std::make_unique<CVisee>();
            v->m_strPoint = w[2];
            v->m_nFlags = bits;
            std::uint32_t merge = 0;
            if (!IsMissing(x) && !IsMissing(y)) {
                v->m_dXpt = x;
                v->m_dYpt = y;
                merge |= XDocFieldBook::kMergeXY;
            } else {
                v->m_nFlags &= ~std::uint32_t{CVisee::kKnownXY};
            }
            if (!IsMissing(z)) {
                v->m_dZpt = z;
                merge |= XDocFieldBook::kMergeZ;
            } else {
                v->m_nFlags &= ~std::uint32_t{CVisee::kKnownZ};
            }
            if (w.size() >= 8) v->m_strCode = w[7];
            fieldBook.AddVisee(v, -1, merge);
        }
    }
    // Has to wait for the last line, as point lines come after the observations in an export. The
    // known flags stay unset, so the copied values do not pass for the sight's own.
    for (CVisee* v : fieldBook.m_arrVisees.Items())
        if (const CStationVavo* s = fieldBook.FindStation(v->m_strPoint)) {
            if (!v->IsKnownXY()) v->m_dXpt = s->m_dXst, v->m_dYpt = s->m_dYst;
            if (!(v->m_nFlags & CVisee::kKnownZ)) v->m_dZpt = s->m_dZst;
        }
    return import.Finish(damaged);
}
