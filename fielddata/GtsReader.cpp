// Topcon GTS output: records of a kind character and fixed-column numbers
// with their unit letters, joined and cut at '_' in the raw layout; or the
// column layout of whole words.
#include "fielddata/FieldBookFile.h"
#include "fielddata/FieldBookReaders.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using platform::text::Format;
using platform::text::ToDouble;

namespace {

// Angles here are in gon, 400 to the full circle and 100 to the right angle, while the standard
// trigonometric functions take radians: multiply by this before sin, and divide the result of atan
// by it.
constexpr double kGonToRad = std::numbers::pi / 200;

// Reads the columns from begin up to, but not including, end. The digits carry no decimal point,
// so the divisor sets it: "1234567" with 1e4 gives 123.4567. A record that stops before begin
// gives 0, where substr would throw, and one that stops inside the field is read as far as it
// goes.
double Field(std::string_view r, std::size_t begin, std::size_t end, double divisor) {
    if (begin >= r.size()) return 0;
    return ToDouble(r.substr(begin, std::min(end, r.size()) - begin)) / divisor;
}
double From(std::string_view r, std::size_t begin, double divisor) {
    return begin >= r.size() ? 0 : ToDouble(r.substr(begin)) / divisor;
}
// A column past the end counts as a missing unit, so a short record fails the check instead of
// being read out of bounds.
bool At(std::string_view r, std::size_t column, char unit) {
    return column < r.size() && r[column] == unit;
}

// Cleared together when a point record comes in, so that the measurement records after it decide
// the kind of the sight.
constexpr std::uint32_t kKindBits = CVisee::kAnglesOnly | CVisee::kDecoderState | CVisee::kWithDistance;

// kAnglesOnly and kWithDistance exclude each other: this function and Complete set one and clear
// the other.
void AnglesOnly(CVisee& v) {
    v.m_nFlags |= CVisee::kAnglesOnly;
    v.m_nFlags &= ~std::uint32_t{CVisee::kWithDistance};
}
// Store the zenith angle and the slope distance before the call, because ComputeDh runs at once on
// the stored values.
void Complete(CVisee& v) {
    v.m_nFlags &= ~std::uint32_t{CVisee::kAnglesOnly};
    v.m_nFlags |= CVisee::kWithDistance;
    v.ComputeDh();
}
// Brings a second-face reading back to the first face. A zenith of 299.5 with a horizontal angle
// of 250 becomes 100.5 and 450, then 50. A zenith up to 200 is left alone, so a second call
// changes nothing.
void Face(CVisee& v) {
    if (v.m_dDz <= 200) return;
    v.m_dDz = 400 - v.m_dDz;
    v.m_dAz += 200;
    if (v.m_dAz > 400) v.m_dAz -= 400;
    v.m_strAttrib[0] = "Cercle à gauche";
}
// Slope is horizontal distance over the sine of the zenith angle. With a sine of exactly 0, as for
// an unset angle, the horizontal distance is returned as it is rather than divided by zero.
double SlopeFromHorizontal(const CVisee& v) {
    const double s = std::sin(v.m_dDz * kGonToRad);
    return s != 0 ? v.m_dDh / s : v.m_dDh;
}

// Moves a sight by an offset given in hundredths of the distance unit, so 250 means 2.5. Codes 1
// and 3 turn the direction down or up, 2 and 4 lengthen or shorten the line, 5 and 6 lower or
// raise m_dHp. Without both a zenith angle and a slope distance nothing is changed.
void ApplyOffset(CVisee& v, int code, double value) {
    if (code == 0 || value == 0 || v.m_dDz == 0 || v.m_dDsp == 0) return;
    // The sideways codes work on the horizontal distance, which must match the present slope
    // distance before the triangle is solved.
    v.ComputeDh();
    const double d = value / 100;
    const double z = std::sin(v.GetDzCorrige() * kGonToRad);
    // The offset stands at a right angle to the line. With a horizontal distance of 4 and an
    // offset of 3 the direction turns by atan(3/4), about 40.97 gon, and the new horizontal
    // distance is 4 / cos(a) = 5, which z then turns into a slope distance.
    auto sideways = [&](double sign) {
        if (v.m_dDh == 0 || z == 0) return;
        const double a = std::atan(d / v.m_dDh);
        v.m_dAz += sign * a / kGonToRad;
        // fmod keeps the sign, so a negative direction still needs a full circle added: 10 - 40.97
        // gives -30.97, then 369.03.
        v.m_dAz = std::fmod(v.m_dAz, 400.0);
        if (v.m_dAz < 0) v.m_dAz += 400;
        v.m_dDsp = v.m_dDh / std::cos(a) / z;
    };
    switch (code) {
    case 1:
        sideways(-1);
        break;
    case 2:
        // The offset is measured horizontally, so it is divided by the sine before it joins the
        // slope distance.
        if (z != 0) v.m_dDsp += d / z;
        break;
    case 3:
        sideways(1);
        break;
    case 4:
        if (z != 0) v.m_dDsp -= d / z;
        break;
    case 5:
        v.m_dHp -= d;
        break;
    case 6:
        v.m_dHp += d;
        break;
    default:
        break;
    }
    // The slope distance may have changed above, so the horizontal distance is worked out again
    // from it.
    v.ComputeDh();
}

// The unit checks of a measurement record; the message of the first failure.
const char* UnitCheck(std::string_view r, char kind) {
    static const char* const kGrads = "Vous devez configurer votre appareil en grades";
    static const char* const kMetres = "Vous devez configurer votre appareil en mètres";
    // One letter in any of the listed columns is enough, which lets a number be one or two digits
    // longer.
    auto m = [&](std::initializer_list<std::size_t> cols) {
        return std::any_of(cols.begin(), cols.end(), [&](std::size_t c) { return At(r, c, 'm'); });
    };
    auto g = [&](std::initializer_list<std::size_t> cols) {
        return std::any_of(cols.begin(), cols.end(), [&](std::size_t c) { return At(r, c, 'g'); });
    };
    switch (kind) {
    case '\'':
        return g({25}) ? nullptr : kGrads;
    case '(':
    case '*':
        // Metres are tested before grads, so a record that fails both reports the metres.
        return !m({12}) ? kMetres : g({30}) ? nullptr : kGrads;
    case '/':
        return !m({35}) ? kMetres : g({45}) ? nullptr : kGrads;
    case '<':
        return g({22}) ? nullptr : kGrads;
    case '?':
    case 'R':
        return !m({11}) ? kMetres : g({27}) ? nullptr : kGrads;
    case 'D':
        return m({13}) ? nullptr : kMetres;
    case 'U':
        return !m({29}) ? kMetres : g({38}) ? nullptr : kGrads;
    case 'a':
    case 'b':
        return g({9, 10}) ? nullptr : kGrads;
    case 'c':
        return m({10, 11}) ? nullptr : kMetres;
    case 'd':
        return m({10, 11, 12}) ? nullptr : kMetres;
    case 'f':
    case 'g':
    case 'h':
        return m({11, 12}) ? nullptr : kMetres;
    default:
        // Kinds without a unit letter, such as 'x', 'y' and 'z', pass here, and so do unknown
        // kinds, which Measurement then answers with 0.
        return nullptr;
    }
}

// The length a measurement record must reach to hold its last unit column:
// a shorter record was cut and nothing of it is read.
std::size_t MinimumLength(std::string_view r, char kind) {
    // The value is the last unit column plus one: '(' has its 'g' in column 30 and needs 31
    // characters. Where several columns are allowed, the nearest one counts. Keep these numbers in
    // step with UnitCheck.
    switch (kind) {
    case 'Q':
        return r.size() > 1 && r[1] == '+' ? 30 : 25;
    case '\'':
        return 26;
    case '(':
    case '*':
        return 31;
    case '/':
        return 46;
    case '<':
        return 23;
    case '?':
    case 'R':
        return 28;
    case 'D':
        return 14;
    case 'U':
        return 39;
    case 'a':
    case 'b':
        return 10;
    case 'c':
    case 'd':
        return 11;
    case 'f':
    case 'g':
    case 'h':
        return 12;
    case 'x':
    case 'y':
    case 'z':
        // These kinds have no unit column; three characters leave at least one for the number,
        // which starts in column 2.
        return 3;
    default:
        return 0;
    }
}

// The records of a zenith and a horizontal angle, with or without a distance
// before them: their columns and divisors.
struct XAngleRecord {
    char kind;
    char distance; // 0 none, 's' slope, 'h' horizontal
    // The distance runs from d0 up to, but not including, d1.
    std::size_t d0, d1;
    double dDiv;
    // The two angles touch: the zenith angle fills z0 to z1 and the horizontal angle z1 to a1,
    // both with the divisor aDiv.
    std::size_t z0, z1, a1;
    double aDiv;
};
constexpr XAngleRecord kAngleRecords[] = {
    {'\'', 0, 0, 0, 1, 2, 10, 19, 1e5},      {'(', 's', 2, 12, 1e4, 13, 21, 30, 1e5},
    {'*', 'h', 2, 12, 1e4, 13, 21, 30, 1e5}, {'<', 0, 0, 0, 1, 2, 9, 17, 1e4},
    {'?', 's', 2, 11, 1e3, 12, 19, 27, 1e4}, {'R', 'h', 2, 11, 1e3, 12, 19, 27, 1e4},
};

// Fills the sight from one table row. Face comes before the slope distance is derived, because a
// zenith above 200 has a negative sine and would give a negative distance.
int AngleRecord(std::string_view r, const XAngleRecord& k, CVisee& v) {
    if (k.distance == 's') v.m_dDsp = Field(r, k.d0, k.d1, k.dDiv);
    if (k.distance == 'h') v.m_dDh = Field(r, k.d0, k.d1, k.dDiv);
    v.m_dDz = Field(r, k.z0, k.z1, k.aDiv);
    v.m_dAz = Field(r, k.z1, k.a1, k.aDiv);
    Face(v);
    if (!k.distance) {
        AnglesOnly(v);
        return 6;
    }
    if (k.distance == 'h') v.m_dDsp = SlopeFromHorizontal(v);
    Complete(v);
    return 14;
}

// Returns bits for what was read: 2 horizontal angle, 4 zenith angle, 8 distance, 16 plane
// coordinates, 32 height. So 6 is both angles, 14 is both with a distance, 48 is a full set of
// coordinates, and 0 means nothing was taken.
int Measurement(std::string_view r, char kind, CVisee& v) {
    for (const XAngleRecord& k : kAngleRecords)
        if (k.kind == kind) return AngleRecord(r, k, v);
    switch (kind) {
    case '/':
    case 'U': {
        const bool fine = kind == '/';
        const double div = fine ? 1e4 : 1e3;
        v.m_dXpt = Field(r, 2, fine ? 13 : 11, div);
        v.m_dYpt = Field(r, fine ? 13 : 11, fine ? 24 : 20, div);
        v.m_dZpt = Field(r, fine ? 24 : 20, fine ? 35 : 29, div);
        // The angle starts one column after the coordinates end, since the 'm' stands between
        // them: column 35 in '/' and column 29 in 'U'.
        v.m_dAz = fine ? Field(r, 36, 45, 1e5) : Field(r, 30, 38, 1e4);
        v.m_nFlags |= CVisee::kAnglesOnly | CVisee::kKnownXY | CVisee::kKnownZ;
        v.m_nFlags &= ~std::uint32_t{CVisee::kWithDistance};
        return 48;
    }
    case 'D':
        v.m_dDsp = Field(r, 2, 13, 1e3);
        MarkDistanceMeasured(v);
        return 8;
    case 'a':
        v.m_dAz = From(r, 2, 1e4);
        v.m_nFlags &= ~std::uint32_t{CVisee::kAnglesOnly};
        return 2;
    case 'b':
        v.m_dDz = From(r, 2, 1e4);
        return 4;
    case 'c':
        v.m_dDsp = From(r, 2, 1e3);
        Complete(v);
        return 8;
    case 'd': {
        // A horizontal distance needs the zenith angle to become a slope distance, so a 'b' record
        // or another one with that angle must come first; otherwise nothing is stored and the
        // result is 0.
        const double s = std::sin(v.m_dDz * kGonToRad);
        if (v.m_dDz == 0 || s == 0) return 0;
        v.m_dDsp = From(r, 2, 1e3) / s;
        Complete(v);
        return 8;
    }
    case 'f':
    case 'x':
        // The letters cross over: 'f' and 'x' fill m_dYpt, 'g' and 'y' fill m_dXpt. Either one
        // alone sets kKnownXY.
        v.m_dYpt = From(r, 2, 1e3);
        v.m_nFlags |= CVisee::kKnownXY;
        return 16;
    case 'g':
    case 'y':
        v.m_dXpt = From(r, 2, 1e3);
        v.m_nFlags |= CVisee::kKnownXY;
        return 16;
    case 'h':
    case 'z':
        v.m_dZpt = From(r, 2, 1e3);
        v.m_nFlags |= CVisee::kKnownZ;
        return 32;
    default:
        return 0;
    }
}

// 'Q' records: angles, or slope distance, angles and horizontal distance.
int QRecord(std::string_view r, CVisee& v, bool& formatError) {
    if (r.size() > 1 && r[1] == '+') {
        const double s = Field(r, 2, 11, 1e4);
        v.m_dDz = Field(r, 12, 20, 1e5);
        v.m_dAz = Field(r, 20, 29, 1e5);
        const double d = Field(r, 30, 41, 1e4);
        Face(v);
        if (s != 0) {
            v.m_dDsp = s;
            v.ComputeDh();
            // The same columns serve two forms. If the horizontal distance computed from s agrees
            // with d, s was the slope distance; if not, s is taken as horizontal and d as the
            // height difference.
            if (std::fabs(v.m_dDh - d) > 0.00001) {
                // Horizontal distance and height difference instead.
                v.m_dDh = s;
                const double sine = std::sin(v.m_dDz * kGonToRad);
                if (sine != 0) v.m_dDsp = v.m_dDh / sine;
                // Proof of the second reading by Pythagoras: a horizontal distance of 4 and a
                // height difference of 3 must give a slope of 5, within 0.01. If neither reading
                // fits, the record is a format error.
                if (std::fabs(v.m_dDsp - std::sqrt(v.m_dDh * v.m_dDh + d * d)) > 0.01) {
                    formatError = true;
                    return 0;
                }
                v.ComputeDh();
            }
        }
        // Tests the sight and not s, so a slope distance stored by an earlier record still makes
        // it a sight with distance.
        if (v.m_dDsp == 0) {
            AnglesOnly(v);
            return 6;
        }
        v.m_nFlags &= ~std::uint32_t{CVisee::kAnglesOnly};
        v.m_nFlags |= CVisee::kWithDistance;
        return 14;
    }
    v.m_dDz = Field(r, 1, 9, 1e5);
    v.m_dAz = Field(r, 9, 18, 1e5);
    Face(v);
    // A horizontal distance already held by the sight is combined with the zenith angle just read.
    if (v.m_dDh != 0) {
        v.m_dDsp = SlopeFromHorizontal(v);
        Complete(v);
        return 14;
    }
    AnglesOnly(v);
    return 6;
}

} // namespace

// Decodes one record and carries the result over through station, visee and state, so pass the
// same three for a whole run, in record order. In file mode station and point records create or
// find objects in the field book; otherwise they alter the ones the caller gave. Returns 64 for a
// station, 1 for a point, the bits of Measurement for measures, and 0 for the rest or a refusal.
int DecodeGtsRecord(CKestDoc& doc, std::string_view r, CStationVavo*& station, CVisee*& visee,
                    XGtsState& state, bool fileMode, std::string* unitError) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    // Drops one character standing before a 'Q', so that the columns count from the 'Q'.
    if (r.size() > 1 && r[1] == 'Q') r.remove_prefix(1);
    if (r.empty()) return 0;
    int result = 0;
    bool targetRecord = false;
    const char first = r[0];
    if (first == '\'') {
        const std::string name = FieldText(platform::text::Trim(r.substr(1)));
        if (fileMode) {
            // A station already in the book is taken up again under its name, not added twice.
            station = fieldBook.FindStationByName(name);
            if (!station) {
                auto made = std::make_unique<CStationVavo>(&fieldBook);
                made->m_strNumSt = name;
                CStationVavo* raw = made.get();
                // AddStation takes the owning pointer, hence the raw one kept beforehand. If it
                // refuses the new station, the one in the book under that name is used.
                station = fieldBook.AddStation(made, -1, false) ? raw : fieldBook.FindStationByName(name);
            }
        }
        if (station) station->m_strNumSt = name;
        result = 64;
    } else if (first == ')') {
        if (station) station->m_dHt = From(r, 1, 1);
    } else if (first == '*') {
        // A '*' in the first column extends the code of the current sight; the distance record of
        // the same letter has a blank before it.
        if (visee) visee->m_strCode += FieldText(r.substr(1));
    } else if (first == '+') {
        std::string_view text = r.substr(1);
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        const std::size_t blank = text.find(' ');
        std::string_view pointBytes = text.substr(0, blank);
        std::string code;
        if (blank != std::string_view::npos) code = FieldText(platform::text::Trim(text.substr(blank)));
        // An offset belongs to its own point, so one left over from the point before is dropped.
        state.offsetCode = 0;
        // An offset may precede the point name: "3250-17" gives code 3, value 250 and point "17".
        // The length test covers the access to index 4.
        if (pointBytes.size() >= 5 && (pointBytes[3] == '-' || pointBytes[4] == '-')) {
            const std::size_t dash = pointBytes[3] == '-' ? 3 : 4;
            state.offsetCode = pointBytes[0] - '0';
            state.offsetValue = ToDouble(pointBytes.substr(1, dash - 1));
            pointBytes = pointBytes.substr(dash + 1);
        }
        const std::string point = FieldText(pointBytes);
        if (fileMode) {
            auto made = std::make_unique<CVisee>();
            made->m_strPoint = point;
            made->m_strCode = code;
            if (station) made->m_strStation = station->m_strNumSt;
            CVisee* kept = nullptr;
            fieldBook.AddVisee(made, -1, 0, &kept);
            visee = kept;
        } else if (visee) {
            visee->m_strPoint = point;
            visee->m_strCode = code;
            if (station) visee->m_strStation = station->m_strNumSt;
        }
        if (visee) visee->m_nFlags &= ~kKindBits;
        result = 1;
    } else if (first == ',') {
        // Kept in state as well as in the current sight, so that later points take the same height
        // until another ',' record comes.
        state.targetHeight = From(r, 1, 1);
        if (visee) visee->m_dHp = state.targetHeight;
        targetRecord = true;
    } else if (first == 'Q' || first == ' ') {
        const char kind = first == 'Q' ? 'Q' : (r.size() > 1 ? r[1] : '\0');
        const char* failed = nullptr;
        // The length is checked before the units, so a cut record is reported as incomplete and
        // not as a wrong instrument setting.
        if (r.size() < MinimumLength(r, kind)) {
            // With unitError given the message goes back to the caller, as the file import needs
            // to name the line; without it the user sees a message box.
            if (unitError)
                *unitError = "Enregistrement incomplet";
            else
                AskFieldBook("Enregistrement incomplet", kMbIconInformation);
            return 0;
        }
        if (kind == 'Q')
            failed = r.size() > 1 && r[1] == '+'
                         ? (!At(r, 11, 'm')   ? "Vous devez configurer votre appareil en mètres"
                            : !At(r, 29, 'g') ? "Vous devez configurer votre appareil en grades"
                                              : nullptr)
                         : (At(r, 24, 'g') ? nullptr : "Vous devez configurer votre appareil en grades");
        else
            failed = UnitCheck(r, kind);
        if (failed) {
            if (unitError)
                *unitError = failed;
            else
                AskFieldBook(failed, kMbIconInformation);
            // Leaves before the common steps below, so a pending offset stays pending.
            return 0;
        }
        if (visee) {
            bool formatError = false;
            result = kind == 'Q' ? QRecord(r, *visee, formatError) : Measurement(r, kind, *visee);
            if (formatError && unitError) *unitError = "Erreur de format";
        }
    }
    if (visee) {
        // The angle and the distance can come in separate records, so the offset waits until the
        // sight holds both. Clearing the code afterwards keeps the next record from applying it
        // again.
        if (state.offsetCode != 0 && state.offsetValue != 0 && visee->m_dDz != 0 && visee->m_dDsp != 0) {
            ApplyOffset(*visee, state.offsetCode, state.offsetValue);
            state.offsetCode = 0;
        }
        // A height of 0 counts as not set and takes the last target height. This already happens
        // at the point record.
        if (!targetRecord && visee->m_dHp == 0) visee->m_dHp = state.targetHeight;
        if (fileMode) visee->UpdateMirror();
    }
    return result;
}

namespace {

// Splits at runs of blanks and tabs and yields no empty words. The words are views into line and
// last only as long as its bytes.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
            ++pos;
        if (pos > start) words.push_back(line.substr(start, pos - start));
    }
    return words;
}

void ColumnLayout(CKestDoc& doc, XFieldBookFile& file, XFieldBookImport& import, XDamagedLines& damaged) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    CStationVavo* station = nullptr;
    std::string_view line;
    while (file.NextBytes(line, false)) {
        import.Step(file);
        if (file.RefuseDamaged(damaged)) continue;
        const std::vector<std::string_view> w = Words(line);
        if (w.empty()) continue;
        auto word = [&](std::size_t i) { return i < w.size() ? w[i] : std::string_view{}; };
        // The station, the point, the horizontal distance, the two angles and
        // the target height: a line without all of them is not filed.
        double dh = 0, az = 0, dz = 0, hp = 0;
        if (w.size() < 6 || !ReadMeasure(w[2], dh) || !ReadMeasure(w[3], az) || !ReadMeasure(w[4], dz) ||
            !ReadMeasure(w[5], hp)) {
            damaged.Add("Erreur de format", file.LineNumber());
            continue;
        }
        auto v = std::make_unique<CVisee>();
        // "0" in the first column means the station of the lines above goes on; anything else
        // opens a station.
        const bool stationLine = w[0] != "0";
        if (stationLine) {
            auto made = std::make_unique<CStationVavo>(&fieldBook);
            made->m_strNumSt = FieldText(w[0]);
            CStationVavo* raw = made.get();
            station =
                fieldBook.AddStation(made, -1, false) ? raw : fieldBook.FindStationByName(FieldText(w[0]));
        }
        v->m_strPoint = FieldText(word(1));
        if (station) v->m_strStation = station->m_strNumSt;
        v->m_dDh = dh;
        v->m_dAz = az;
        v->m_dDz = dz;
        const double sine = std::sin(v->m_dDz * kGonToRad);
        // A test for zero would not do: at 200 gon the computed sine is a tiny value, not 0, and
        // the distance would become huge. Such a line is reported and keeps its horizontal
        // distance as slope distance.
        if (sine > 0.00001) {
            v->m_dDsp = v->m_dDh / sine;
        } else {
            damaged.Add("Problème sur la distance suivant la pente", file.LineNumber());
            v->m_dDsp = v->m_dDh;
        }
        v->m_dHp = hp;
        // The columns after the sixth shift: a station line has the instrument height, the code
        // and the offset, other lines start with the code.
        std::size_t next = 6;
        if (stationLine && station) station->m_dHt = ToDouble(word(next++));
        v->m_strCode = FieldText(word(next++));
        const std::string_view offset = word(next);
        // Done before filing, because AddVisee takes over the pointer; from there on only kept is
        // used.
        RefuseAbsurdMeasures(*v, damaged, file.LineNumber(), true);
        CVisee* kept = nullptr;
        fieldBook.AddVisee(v, -1, 0, &kept);
        // The offset word is one digit of code and three of value: "1050" is code 1 with 50
        // hundredths, 0.5.
        if (kept && offset.size() == 4) {
            ApplyOffset(*kept, offset[0] - '0', ToDouble(offset.substr(1)));
            kept->UpdateMirror();
        }
    }
}

} // namespace

int ImportCarnetTopcon(CKestDoc& doc, const std::string& path) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XFieldBookFile file;
    if (!file.Open(fieldBook, path)) return 0;
    XFieldBookImport import(fieldBook, path);
    XDamagedLines damaged;
    std::string_view line;
    if (!file.NextBytes(line, false)) return import.Finish(damaged);
    // The length of the first line tells the layouts apart: under 40 characters means columns of
    // words.
    if (line.size() < 40) {
        for (int skipped = 0; skipped < 3 && file.NextBytes(line, false); ++skipped) {
        }
        // This is the fifth line, after the first and three skipped. The length test stands first
        // so that the two column tests stay inside the line.
        if (!file.NextBytes(line, false) || line.size() < 37 || line[5] != '1' || line[11] != '2') {
            AskFieldBook(Format("Fichier %s refusé: Format de fichier invalide ligne %d", path.c_str(), 5),
                         kMbIconInformation);
            return import.Refuse();
        }
        ColumnLayout(doc, file, import, damaged);
        return import.Finish(damaged);
    }
    // The raw layout: every line joined, the text cut at each '_'.
    std::string text;
    std::vector<std::pair<std::size_t, int>> starts; // offset in text of each line, its number
    do {
        import.Step(file);
        // A damaged line takes no part: the records of the others are read.
        if (file.RefuseDamaged(damaged, false)) continue;
        std::string_view piece = line;
        // A line may start with the control character 0x02; it is removed and at most 128
        // characters after it are kept.
        if (!piece.empty() && piece.front() == '\x02') {
            piece.remove_prefix(1);
            piece = piece.substr(0, 128);
        }
        // Noted before the text grows, so the offset is where this line begins.
        starts.emplace_back(text.size(), file.LineNumber());
        text += piece;
        // A piece one short of 128 characters gets a blank at its end, so that the fixed columns
        // of a record running on into the next line stay in place.
        if (piece.size() == 127) text += ' ';
    } while (file.NextBytes(line, false));
    auto lineOf = [&](std::size_t offset) {
        auto it = std::upper_bound(starts.begin(), starts.end(), std::make_pair(offset, 0x7fffffff));
        return it == starts.begin() ? 1 : std::prev(it)->second;
    };
    XGtsState state;
    CStationVavo* station = nullptr;
    CVisee* visee = nullptr;
    // Text before the first '_' belongs to no record and is passed over; the last record runs to
    // the end of the text.
    std::size_t pos = text.find('_');
    while (pos != std::string::npos) {
        const std::size_t begin = pos + 1;
        pos = text.find('_', begin);
        const std::string_view record =
            std::string_view(text).substr(begin, (pos == std::string::npos ? text.size() : pos) - begin);
        std::string error;
        DecodeGtsRecord(doc, record, station, visee, state, true, &error);
        if (!error.empty()) damaged.Add(error, lineOf(begin));
        // The sight is filed at its point record; its measures come after.
        if (visee && RefuseAbsurdMeasures(*visee, damaged, lineOf(begin))) visee->UpdateMirror();
    }
    return import.Finish(damaged);
}
