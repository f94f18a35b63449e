// Sokkia SDR field books: fixed-column records, the short form of the SDR2x
// and SDR5x headers (four-digit point numbers, ten-character numbers) or the
// long form of the others (sixteen characters).
#include "fielddata/FieldBookFile.h"
#include "fielddata/FieldBookReaders.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/text/Text.h"
#include "settings/InstrumentSections.h"

#include <cmath>
#include <numbers>

using platform::text::Format;
using platform::text::ToDouble;
using platform::text::Trim;

namespace {

struct XSdrLayout {
    bool shortForm = false;
    bool northingFirst = true;
};

std::string Name(std::string_view line, std::size_t begin, std::size_t end, bool shortForm) {
    std::string_view field = Trim(ColumnField(line, begin, end));
    if (!shortForm) return FieldText(field);
    return std::to_string(platform::text::ToLong(field));
}

double Number(std::string_view line, std::size_t begin, std::size_t end) {
    return ToDouble(ColumnField(line, begin, end));
}

// A measured value of a record: read, left blank (nothing measured, as the
// distance of a sight of angles only), or holding something else than a
// number (unreadable); nothing is read unless it is a number.
enum class XMeasure { kRead, kBlank, kUnreadable };
XMeasure Measure(std::string_view line, std::size_t begin, std::size_t end, double& value) {
    const std::string_view field = ColumnField(line, begin, end);
    if (Trim(field).empty()) return XMeasure::kBlank;
    return ReadMeasure(field, value) ? XMeasure::kRead : XMeasure::kUnreadable;
}

// Numbers stand right in their columns: a numeric field that holds
// something but does not reach its last column (or that the line cuts) is
// the sign of a record that lost a field, whose next fields sit shifted
// into its columns (a code read as an angle).
bool Aligned(std::string_view line, std::size_t begin, std::size_t end) {
    if (begin >= line.size()) return true; // blank: cut where blanks were
    const std::string_view field = line.substr(begin, std::min(end, line.size()) - begin);
    if (Trim(field).empty()) return true;
    return end <= line.size() && field.back() != ' ' && field.back() != '\t';
}

// Whether each of the numeric fields [begin, end) of a record stands right.
bool Whole(std::string_view line, std::initializer_list<std::pair<std::size_t, std::size_t>> fields) {
    for (auto [begin, end] : fields)
        if (!Aligned(line, begin, end)) return false;
    return true;
}

// The unit the header names, when it is not the one the field book is read
// in: the file cannot be taken, since its values would be filed unconverted.
std::string HeaderUnitError(std::string_view line, int number) {
    if (line.size() <= 40 || line[40] != '2')
        return Format("Fichier SDR invalide: Seuls les grades sont pris en compte ligne %d", number);
    if (line.size() <= 41 || line[41] != '1')
        return Format("Fichier SDR invalide: Seuls les mètres sont pris en compte ligne %d", number);
    return {};
}

class XSdrReader {
public:
    XSdrReader(XDocFieldBook& doc, XDamagedLines& damaged) : m_doc(doc), m_damaged(damaged) {
        ReadKeySOKKIA(m_nPostNote);
    }

    void Line(std::string_view line, int number) {
        if (line.size() < 2) return;
        const std::string_view type = line.substr(0, 2);
        const bool s = m_layout.shortForm;
        auto tooShort = [&](std::size_t minimum) {
            if (line.size() >= minimum) return false;
            m_damaged.Add(Format("Enregistrement %.2s trop court ligne %d", line.data(), number));
            return true;
        };
        // A record whose numbers do not stand in their columns is not filed.
        auto shifted = [&](std::initializer_list<std::pair<std::size_t, std::size_t>> fields) {
            if (Whole(line, fields)) return false;
            m_damaged.Add(
                Format("Enregistrement %.2s décalé (un champ manque ou déborde), non mesuré ligne %d",
                       line.data(), number));
            return true;
        };
        if (type == "00") {
            if (line.size() >= 8 && (line.substr(4, 4) == "SDR2" || line.substr(4, 4) == "SDR5"))
                m_layout.shortForm = true;
            m_layout.northingFirst = line.size() > 44 && line[44] == '1';
        } else if (type == "10") {
            Job(FieldText(Trim(ColumnField(line, 4, 20))));
        } else if (type == "02") {
            if (tooShort(s ? 64 : 100)) return;
            if (s ? shifted({{8, 18}, {18, 28}, {28, 38}, {38, 48}})
                  : shifted({{20, 36}, {36, 52}, {52, 68}, {68, 84}}))
                return;
            m_note.clear();
            auto station = std::make_unique<CStationVavo>(&m_doc);
            station->m_strNumSt = Name(line, 4, s ? 8 : 20, s);
            const double first = s ? Number(line, 8, 18) : Number(line, 20, 36);
            const double second = s ? Number(line, 18, 28) : Number(line, 36, 52);
            Place(first, second, station->m_dXst, station->m_dYst);
            station->m_dX0st = station->m_dXst;
            station->m_dY0st = station->m_dYst;
            station->m_dZst = station->m_dZ0st = s ? Number(line, 28, 38) : Number(line, 52, 68);
            station->m_dHt = s ? Number(line, 38, 48) : Number(line, 68, 84);
            m_doc.AddStation(station, -1, false);
        } else if (type == "03") {
            if (tooShort(14)) return;
            m_note.clear();
            m_dTargetHeight = s ? Number(line, 4, 14) : Number(line, 4, 20);
        } else if (type == "08") {
            if (tooShort(s ? 38 : 68)) return; // the code, last, may have lost its blanks
            if (s ? shifted({{8, 18}, {18, 28}, {28, 38}}) : shifted({{20, 36}, {36, 52}, {52, 68}})) return;
            auto v = std::make_unique<CVisee>();
            v->m_strPoint = Name(line, 4, s ? 8 : 20, s);
            const double first = s ? Number(line, 8, 18) : Number(line, 20, 36);
            const double second = s ? Number(line, 18, 28) : Number(line, 36, 52);
            Place(first, second, v->m_dXpt, v->m_dYpt);
            v->m_dZpt = s ? Number(line, 28, 38) : Number(line, 52, 68);
            v->m_strCode = s ? ColumnText(line, 38, 54) : ColumnText(line, 68, 84);
            v->m_nFlags |= CVisee::kKnownXY | CVisee::kKnownZ;
            File(v);
        } else if (type == "09") {
            // The code, last, may have lost its blanks: the record is whole
            // once its horizontal angle is.
            if (line[2] == 'M' || tooShort(s ? 42 : 84)) return;
            if (s ? shifted({{12, 22}, {22, 32}, {32, 42}}) : shifted({{36, 52}, {52, 68}, {68, 84}})) return;
            auto v = std::make_unique<CVisee>();
            v->m_strStation = Name(line, 4, s ? 8 : 20, s);
            v->m_strPoint = s ? Name(line, 8, 12, s) : Name(line, 20, 36, s);
            // A value that cannot be read stays unmeasured, and the sight is
            // complete only with all three; a blank distance is a sight of
            // angles only, as the instrument measured it.
            const XMeasure dsp = s ? Measure(line, 12, 22, v->m_dDsp) : Measure(line, 36, 52, v->m_dDsp);
            const XMeasure dz = s ? Measure(line, 22, 32, v->m_dDz) : Measure(line, 52, 68, v->m_dDz);
            const XMeasure az = s ? Measure(line, 32, 42, v->m_dAz) : Measure(line, 68, 84, v->m_dAz);
            v->m_strCode = s ? ColumnText(line, 42, 58) : ColumnText(line, 84, 100);
            if (dz == XMeasure::kRead && az == XMeasure::kRead) MarkAngleMeasured(*v);
            if (dsp == XMeasure::kRead) MarkDistanceMeasured(*v);
            if (dsp == XMeasure::kUnreadable || dz != XMeasure::kRead || az != XMeasure::kRead)
                Unread(number);
            RefuseAbsurdMeasures(*v, m_damaged, number);
            File(v);
        } else if (type == "11") {
            if (tooShort(s ? 42 : 84)) return;
            if (s ? shifted({{12, 22}, {22, 32}, {32, 42}}) : shifted({{36, 52}, {52, 68}, {68, 84}})) return;
            auto v = std::make_unique<CVisee>();
            v->m_strStation = Name(line, 4, s ? 8 : 20, s);
            v->m_strPoint = s ? Name(line, 8, 12, s) : Name(line, 20, 36, s);
            const XMeasure az = s ? Measure(line, 12, 22, v->m_dAz) : Measure(line, 36, 52, v->m_dAz);
            const XMeasure dh = s ? Measure(line, 22, 32, v->m_dDh) : Measure(line, 52, 68, v->m_dDh);
            double dv = 0;
            const XMeasure height = s ? Measure(line, 32, 42, dv) : Measure(line, 68, 84, dv);
            v->m_strCode = s ? ColumnText(line, 42, 58) : ColumnText(line, 84, 100);
            const bool angle = az == XMeasure::kRead;
            if (dh == XMeasure::kRead && height == XMeasure::kRead) {
                const double a = v->m_dDh > 0 ? std::atan2(dv, v->m_dDh) : std::atan2(0.0, v->m_dDh);
                v->m_dDz = 100 - a * 200 / std::numbers::pi;
                v->m_dDsp = v->m_dDh > 0 ? v->m_dDh / std::cos(a) : 0;
                if (angle) MarkAngleMeasured(*v);
                MarkDistanceMeasured(*v);
            } else {
                // Without both the zenith cannot be derived: no distance is filed.
                v->m_dDh = 0;
                if (angle) v->m_nFlags |= CVisee::kAnglesOnly;
            }
            // Both distance fields blank: the horizontal angle alone was measured.
            const bool anglesOnly = dh == XMeasure::kBlank && height == XMeasure::kBlank;
            if (!angle || (!anglesOnly && (dh != XMeasure::kRead || height != XMeasure::kRead)))
                Unread(number);
            RefuseAbsurdMeasures(*v, m_damaged, number, false); // the zenith angle is derived
            File(v);
        } else if (type == "13" && line.substr(2, 2) == "NM") {
            const std::string note = FieldText(Trim(ColumnField(line, 4, 64)));
            if (m_nPostNote) {
                if (m_pLast) m_pLast->m_strCode += note;
            } else {
                m_note += note;
            }
        }
    }

private:
    void Unread(int number) { m_damaged.Add("Valeur illisible, non mesurée", number); }

    void Place(double first, double second, double& x, double& y) const {
        if (m_layout.northingFirst) {
            y = first;
            x = second;
        } else {
            x = first;
            y = second;
        }
    }

    void File(std::unique_ptr<CVisee>& v) {
        v->m_dHp = m_dTargetHeight;
        if (!m_nPostNote && !m_note.empty()) {
            v->m_strCode += m_note;
            m_note.clear();
        }
        v->m_strStation = std::string(Trim(v->m_strStation));
        v->m_strPoint = std::string(Trim(v->m_strPoint));
        CVisee* kept = nullptr;
        m_doc.AddVisee(v, -1, 0, &kept);
        m_pLast = kept;
    }

    void Job(const std::string& job) {
        std::string& reference = m_doc.m_header.m_strReference;
        if (reference.empty()) {
            reference = job;
        } else if (reference != job &&
                   AskFieldBook(Format("Référence dossier différente: %s <> %s, Voulez-vous la remplacer",
                                       reference.c_str(), job.c_str()),
                                kFieldBookQuestion) == kIdYes) {
            reference = job;
        }
    }

    XDocFieldBook& m_doc;
    XDamagedLines& m_damaged;
    XSdrLayout m_layout;
    double m_dTargetHeight = 0;
    std::string m_note;
    CVisee* m_pLast = nullptr;
    std::int16_t m_nPostNote = 0;
};

} // namespace

int ImportCarnetSokkia(CKestDoc& doc, const std::string& path) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XFieldBookFile file;
    if (!file.Open(fieldBook, path)) return 0;
    XFieldBookImport import(fieldBook, path);
    std::string_view line;
    // Values in another unit would be filed as they stand: such a file is
    // refused whole before anything of it is taken.
    while (file.NextBytes(line))
        if (line.rfind("00", 0) == 0)
            if (std::string error = HeaderUnitError(line, file.LineNumber()); !error.empty()) {
                AskFieldBook(error, kMbIconInformation);
                return import.Refuse();
            }
    file.Rewind();
    XDamagedLines damaged;
    XSdrReader reader(fieldBook, damaged);
    while (file.NextBytes(line)) {
        import.Step(file);
        if (file.RefuseDamaged(damaged, false)) continue;
        reader.Line(line, file.LineNumber());
    }
    return import.Finish(damaged);
}
