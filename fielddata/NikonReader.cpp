// Nikon field books: numbered comma records, two-letter comma records and
// tab records, which may be mixed in one file; and the DR2 field book.
#include "fielddata/FieldBookFile.h"
#include "fielddata/FieldBookReaders.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/text/Text.h"

#include <cctype>
#include <cmath>
#include <numbers>

using platform::text::Format;
using platform::text::ToDouble;

namespace {

// Empty fields are kept so that positions stay fixed: "a,,b" gives three fields with an empty one
// in the middle. Even an empty line gives one field, so f[0] can be read without a test.
std::vector<std::string> Split(std::string_view line, char separator) {
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (true) {
        const std::size_t end = line.find(separator, pos);
        fields.emplace_back(
            platform::text::Trim(line.substr(pos, end == std::string_view::npos ? end : end - pos)));
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return fields;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}
bool StartsWithDigit(std::string_view text) {
    // isdigit is undefined for negative values other than EOF, which accented bytes would be where
    // char is signed; hence the cast.
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
}

// Reads one line at a time and files what it holds straight into the field book. The lines must
// come in file order, because each sight takes the name of the last station read. The document and
// the list of damaged lines are held by reference and must outlive the reader.
class XNikonReader {
public:
    XNikonReader(XDocFieldBook& doc, XDamagedLines& damaged) : m_doc(doc), m_damaged(damaged) {}

    void Line(const std::string& line, int number) {
        m_nLine = number;
        // The order of the tests decides the format: a line that begins with a digit and holds a
        // comma is a numbered record even if it also holds tabs, and a tab then wins over the
        // two-letter form. What remains with fewer than five characters is passed over.
        if (StartsWithDigit(line) && line.find(',') != std::string::npos)
            Numbered(Split(line, ','));
        else if (line.find('\t') != std::string::npos)
            Tabbed(line, Split(line, '\t'));
        else if (line.size() >= 5)
            TwoLetter(line, Split(line, ','));
    }

private:
    // Has to be called before a field is read by its index; a short record is named with its line
    // number and then dropped by the caller.
    bool Enough(const std::vector<std::string>& f, std::size_t needed) {
        if (f.size() >= needed) return true;
        m_damaged.Add(Format("Erreur de format ligne %d", m_nLine));
        return false;
    }

    // A number of the record; a field that holds something else than a
    // number is not read (0, the value of nothing measured) and the line is
    // named once.
    double Value(const std::string& field) {
        double value = 0;
        if (field.empty() || ReadMeasure(field, value)) return value;
        if (m_nUnreadLine != m_nLine) m_damaged.Add("Valeur illisible, non mesurée", m_nLine);
        m_nUnreadLine = m_nLine;
        return 0;
    }

    void Station(const std::string& name, const std::string& height) {
        auto station = std::make_unique<CStationVavo>(&m_doc);
        station->m_strNumSt = name;
        station->m_dHt = Value(height);
        // Kept by name apart from the station object, because Sight links the following sights to
        // it through this name.
        m_station = name;
        m_doc.AddStation(station, -1, false);
    }

    std::unique_ptr<CVisee> Sight(const std::string& point) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = point;
        v->m_strStation = m_station;
        return v;
    }

    void Known(const std::string& point, const std::string& x, const std::string& y, const std::string& z,
               const std::string& code, bool withStation) {
        auto v = Sight(point);
        if (!withStation) v->m_strStation.clear();
        v->m_dXpt = Value(x);
        v->m_dYpt = Value(y);
        v->m_dZpt = Value(z);
        v->m_strCode = code;
        v->m_nFlags |= CVisee::kKnownXY | CVisee::kKnownZ;
        m_doc.AddVisee(v, -1);
    }

    // The order is prism height, distance, horizontal angle, zenith angle, whatever the order in
    // the record. All four are doubles, so a swap in a call would compile; each caller puts its
    // own fields into this order.
    void Measured(const std::string& point, double hp, double dsp, double az, double dz,
                  const std::string& code) {
        auto v = Sight(point);
        v->m_dHp = hp;
        v->m_dDsp = dsp;
        v->m_dAz = az;
        v->m_dDz = dz;
        v->m_strCode = code;
        // A distance comes with its zenith angle: one of 0 is none.
        RefuseAbsurdMeasures(*v, m_damaged, m_nLine, dsp > 0);
        m_doc.AddVisee(v, -1);
    }

    void Numbered(const std::vector<std::string>& f) {
        if (!Enough(f, 4)) return;
        // Field 2 tells two layouts apart. In "12,1000.5,2000.25,35.1,BORNE" it is a number, so
        // the record is a known point with X 1000.5, Y 2000.25 and Z 35.1. Otherwise field 1 is
        // the record kind and field 2 the unit.
        if (StartsWithDigit(f[2])) {
            if (Enough(f, 5)) Known(f[0], f[1], f[2], f[3], f[4], true);
            return;
        }
        const long kind = platform::text::ToLong(f[1]);
        // Gives the least number of fields for each kind, one more than the highest index read for
        // kind 2. A result of 0 marks a kind that is not imported, which is skipped without being
        // reported.
        const std::size_t needed = kind == 0 ? 9 : kind == 2 ? 10 : (kind == 3 || kind == 4) ? 9 : 0;
        if (needed == 0) return;
        if (!Enough(f, needed)) return;
        // The unit is checked before any value is read, so a record in other units is reported and
        // leaves nothing in the book.
        if (!StartsWith(f[2], "MG")) {
            m_damaged.Add(Format("Unité invalide ligne %d", m_nLine));
            return;
        }
        if (kind == 0)
            Station(f[3], f[5]);
        else if (kind == 2)
            Measured(f[3], Value(f[8]), Value(f[5]), Value(f[6]), Value(f[7]), f[4]);
        else
            Known(f[3], f[5], f[6], f[7], f[4], true);
    }

    void TwoLetter(const std::string& line, const std::vector<std::string>& f) {
        if (f.size() < 2) return;
        const std::string& k = f[0];
        if (StartsWith(k, "CO")) {
            // The text begins after the two letters and the comma: "CO,abc" prints "abc".
            m_doc.PrintReportText(-1, line.substr(std::min<std::size_t>(3, line.size())) + "\n");
        } else if (StartsWith(k, "*")) {
            m_doc.PrintReportText(-1, line + "\n");
        } else if (StartsWith(k, "UC") || StartsWith(k, "UP") || StartsWith(k, "MC") || StartsWith(k, "MP") ||
                   StartsWith(k, "CC") || StartsWith(k, "RE")) {
            if (Enough(f, 7)) Known(f[1], f[3], f[4], f[5], f[6], true);
        } else if (StartsWith(k, "ST")) {
            if (Enough(f, 6)) Station(f[1], f[5]);
        } else if (StartsWith(k, "CP")) {
            // CP and SO hold the same measures at the same places; SS has them one field earlier
            // because it lacks the field that is skipped here.
            if (Enough(f, 9)) Measured(f[1], Value(f[3]), Value(f[4]), Value(f[5]), Value(f[6]), f[8]);
        } else if (StartsWith(k, "SS")) {
            if (Enough(f, 8)) Measured(f[1], Value(f[2]), Value(f[3]), Value(f[4]), Value(f[5]), f[7]);
        } else if (StartsWith(k, "SO")) {
            if (Enough(f, 9)) Measured(f[1], Value(f[3]), Value(f[4]), Value(f[5]), Value(f[6]), {});
        } else if (StartsWith(k, "F1") || StartsWith(k, "F2")) {
            // Their fields hold no prism height: none is taken.
            if (Enough(f, 6)) Measured(f[1], 0, Value(f[2]), Value(f[3]), Value(f[4]), {});
        }
    }

    void Tabbed(const std::string& line, const std::vector<std::string>& f) {
        if (!Enough(f, 3)) return;
        // A line that begins with a tab has an empty first field; it gets a null type, which no
        // case matches, so it is ignored.
        const char k = f[0].empty() ? '\0' : f[0][0];
        switch (k) {
        case '0':
        case 'B':
        case 'S':
        case 'D':
            m_doc.PrintReportText(-1, line + "\n");
            break;
        case '1':
            Station(f[1], f[2]);
            break;
        case '2':
        case '6': {
            auto v = Sight(f[1]);
            v->m_dAz = Value(f[2]);
            // These records hold a horizontal angle alone, so no zenith angle is expected and its
            // zero must not count as a bad measure.
            RefuseAbsurdMeasures(*v, m_damaged, m_nLine, false);
            m_doc.AddVisee(v, -1);
            break;
        }
        case '3':
        case '4':
            if (Enough(f, 7)) Measured(f[1], Value(f[5]), Value(f[4]), Value(f[2]), Value(f[3]), f[6]);
            break;
        case '7':
        case '8':
            if (Enough(f, 7)) {
                const double dz = Value(f[3]), h = Value(f[4]);
                // The record gives a horizontal distance while Measured takes the slope one, so it
                // is divided by the sine of the zenith angle in gons: 70.71 at 50 gons gives about
                // 100. With the sine near zero or negative the division would blow up or change
                // the sign, so the distance is kept as it is.
                const double sine = std::sin(dz * std::numbers::pi / 200);
                Measured(f[1], Value(f[5]), sine > 0.00001 ? h / sine : h, Value(f[2]), dz, f[6]);
            }
            break;
        case 'A':
            // Known points of this type belong to no station, so the station name is cleared for
            // them and for no other record.
            if (Enough(f, 6)) Known(f[1], f[2], f[3], f[4], f[5], false);
            break;
        default:
            break;
        }
    }

    XDocFieldBook& m_doc;
    XDamagedLines& m_damaged;
    std::string m_station;
    int m_nLine = 0;
    // The last line reported for an unreadable value; comparing it with m_nLine keeps a record
    // with several bad fields to one message.
    int m_nUnreadLine = 0;
};

} // namespace

int ImportCarnetNikon(CKestDoc& doc, const std::string& path) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XFieldBookFile file;
    if (!file.Open(fieldBook, path)) return 0;
    XFieldBookImport import(fieldBook, path);
    XDamagedLines damaged;
    // The reader keeps a reference to damaged, which is therefore declared before it and is still
    // there for Finish.
    XNikonReader reader(fieldBook, damaged);
    std::string line;
    while (file.NextLine(line)) {
        import.Step(file);
        // A line refused here never reaches the reader, and the import goes on with the next one.
        if (file.RefuseDamaged(damaged)) continue;
        reader.Line(line, file.LineNumber());
    }
    return import.Finish(damaged);
}

int ImportCarnetNikonDr2(CKestDoc& doc, const std::string& path) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XFieldBookFile file;
    if (!file.Open(fieldBook, path)) return 0;
    XFieldBookImport import(fieldBook, path);
    XDamagedLines damaged;
    std::string station;
    std::string_view line;
    while (file.NextBytes(line)) {
        import.Step(file);
        if (file.RefuseDamaged(damaged)) continue;
        // The record type stands at a byte position: the line is cut in its
        // bytes and each field converted after.
        const std::size_t comma = line.find(',');
        // The two bytes before the comma are not part of the name, so they must exist. In "ST1
        // 2,1500" the comma is at 5, the type "2" at 4 and the name is the first three bytes,
        // "ST1".
        if (comma == std::string::npos || comma < 2) continue;
        const char type = line[comma - 1];
        if (type != '2' && type != '3') continue;
        const std::string name = FieldText(platform::text::Trim(line.substr(0, comma - 2)));
        const std::vector<std::string> f = Split(line.substr(comma + 1), ',');
        double n[5] = {0, 0, 0, 0, 0};
        // A station needs just its height. A sight needs five fields, of which the first is the
        // code: the loop below starts at 1 for it, and n[0] stays unused.
        const std::size_t needed = type == '2' ? 1u : 5u;
        bool readable = f.size() >= needed;
        // A field left empty was not measured (the distance of a sight of
        // angles only): it stays 0. Only a field holding something else
        // than a number makes the line unreadable.
        for (std::size_t i = type == '2' ? 0 : 1; readable && i < needed; ++i)
            readable = f[i].empty() || ReadMeasure(f[i], n[i]);
        // One unreadable number drops the whole line here, whereas XNikonReader reads it as 0 and
        // keeps the record.
        if (!readable) {
            damaged.Add("Erreur de format", file.LineNumber());
            continue;
        }
        if (type == '2') {
            auto s = std::make_unique<CStationVavo>(&fieldBook);
            s->m_strNumSt = name;
            // Heights are in thousandths, so 1500 gives 1.5; the distance of a sight further down
            // is taken as it stands.
            s->m_dHt = n[0] / 1000;
            station = name;
            fieldBook.AddStation(s, -1, false);
        } else {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = station;
            v->m_strPoint = name;
            v->m_strCode = FieldText(f[0]);
            v->m_dHp = n[1] / 1000;
            v->m_dDsp = n[2];
            v->m_dAz = n[3];
            v->m_dDz = n[4];
            // A zenith angle is expected when its field holds something, even without a distance.
            // The size test above guarantees that f[4] exists.
            RefuseAbsurdMeasures(*v, damaged, file.LineNumber(), !f[4].empty());
            fieldBook.AddVisee(v, -1);
        }
    }
    return import.Finish(damaged);
}
