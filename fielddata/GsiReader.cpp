// Leica GSI: lines of 16-character (GSI8) or 24-character (GSI16, the line
// starting with '*') words, each a word index, a unit digit, a sign and its
// data. The code words take their meaning from the LEICA settings.
#include "fielddata/FieldBookFile.h"
#include "fielddata/FieldBookReaders.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/text/Text.h"
#include "settings/FieldTabletSections.h"

#include <cctype>
#include <cmath>
#include <numbers>

using platform::text::Format;
using platform::text::ToDouble;

namespace {

constexpr double kGonToRad = std::numbers::pi / 200;

struct XLeicaCodes {
    std::string station, prismHeight, tempPrismHeight, offset, addedDistance;
    static XLeicaCodes Read() {
        XLeicaCodes c;
        ReadKeyLEICA(c.station, c.prismHeight, c.tempPrismHeight, c.offset, c.addedDistance);
        return c;
    }
};

struct XGsiWord {
    int index = 0;
    char unit = 0;
    double sign = 1;
    std::string_view text; // the data as bytes, leading zeros removed
    bool complete = true;  // the word holds all its data characters
    bool digits = true;    // its data is decimal digits only
};

// Calls onWord for every word of the line (the file's bytes: a word is cut
// by its width before any of its text is converted); false when the line
// has none.
template <class OnWord> bool ForEachGsiWord(std::string_view line, OnWord&& onWord) {
    std::size_t length = 16;
    if (!line.empty() && line[0] == '*') {
        line.remove_prefix(1);
        length = 24;
    }
    if (line.size() < 6) return false;
    bool aligned = true;
    for (std::size_t pos = 0; pos + 5 < line.size(); pos += length) {
        std::string_view word = line.substr(pos, length);
        XGsiWord w;
        w.index = -1;
        if (aligned && word.size() >= 2 && std::isdigit(static_cast<unsigned char>(word[0])) &&
            std::isdigit(static_cast<unsigned char>(word[1])))
            w.index = (word[0] - '0') * 10 + (word[1] - '0');
        w.unit = word[5];
        w.sign = word.size() > 6 && word[6] == '-' ? -1.0 : 1.0;
        // The last word of a line may lack its separating blank; a word of
        // full width that does not end with it was cut short, and the words
        // after it are out of step: none of them can be read.
        w.complete = aligned && word.size() + 1 >= length;
        if (word.size() == length && word.back() != ' ') aligned = false;
        if (!aligned) w.complete = false;
        std::string_view data = word.size() > 7 ? word.substr(7, length - 8) : std::string_view{};
        for (char c : data)
            if (!std::isdigit(static_cast<unsigned char>(c))) w.digits = false;
        if (data.empty()) w.digits = false;
        while (!data.empty() && data.front() == '0')
            data.remove_prefix(1);
        w.text = platform::text::Trim(data);
        if (!onWord(w)) break;
    }
    return true;
}

// The words whose number is a measure, converted by the unit digit.
bool IsMeasureWord(int index) {
    return index == 21 || index == 22 || index == 31 || index == 32 || index == 58 ||
           (index >= 81 && index <= 88);
}

bool KnownUnit(char unit) {
    return (unit >= '0' && unit <= '8') || unit == '.';
}

// A word whose number cannot be read in full: a cut word, or a measure
// whose data is not digits. Nothing of it is filed.
bool Unreadable(const XGsiWord& w) {
    return !w.complete || (IsMeasureWord(w.index) && !w.digits);
}

// The words without which the line means nothing: the point, and the
// station's coordinates and height. Such a line is refused whole.
bool Essential(int index) {
    return index == 11 || (index >= 84 && index <= 86) || index == 88;
}

// The unreadable words of a line, by index; and whether the line is refused.
struct XGsiDamage {
    std::uint64_t low = 0, high = 0; // bits of the word indexes 0 to 99
    bool rest = false;               // words out of step, of no known index
    bool refused = false;
    bool Has(int index) const {
        if (index < 0 || index > 127) return false;
        return ((index < 64 ? low >> index : high >> (index - 64)) & 1u) != 0;
    }
    bool Any() const { return low != 0 || high != 0 || rest; }
    std::string Words() const {
        std::string text;
        for (int i = 0; i < 100; ++i)
            if (Has(i)) text += (text.empty() ? "Mot " : ", ") + Format("%02d", i);
        if (rest) text += text.empty() ? "Mots" : " et mots suivants";
        return text + " illisible(s)";
    }
};

XGsiDamage DamageOf(std::string_view line) {
    XGsiDamage d;
    ForEachGsiWord(line, [&](const XGsiWord& w) {
        if (!Unreadable(w)) return true;
        if (w.index < 0) {
            d.rest = true;
            return true;
        }
        (w.index < 64 ? d.low : d.high) |= std::uint64_t{1} << (w.index < 64 ? w.index : w.index - 64);
        if (Essential(w.index)) d.refused = true;
        return true;
    });
    return d;
}

// The word's number converted by its unit digit; data is its text read as
// a number (ToDouble(w.text)).
double Converted(const XGsiWord& w, double data) {
    const double n = data * w.sign;
    switch (w.unit) {
    case '0':
        return n / 1000;
    case '1':
        return n * 0.3048 / 1000;
    case '2':
    case '7':
    case '8':
        return n / 100000;
    case '3':
        return n / 360 * 400 / 100000;
    case '6':
        return n / 10000;
    default:
        return n;
    }
}

enum class Meaning { None, PrismHeight, TempPrismHeight, Offset, AddedDistance };

int Decode(CKestDoc& doc, std::string_view line, CStationVavo*& station, std::unique_ptr<CVisee>& visee,
           double& prismHeight, bool fileMode, const XLeicaCodes& codes, const XGsiDamage& damage) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    int result = 0;
    bool stationLine = false;
    double h = 0, e = 0, n = 0, z = 0, added = 0;
    std::string stationName;
    Meaning meaning = Meaning::None;
    auto current = [&]() -> CVisee& {
        if (!visee) visee = std::make_unique<CVisee>();
        return *visee;
    };
    auto stationOfSight = [&] {
        if (visee && station) visee->m_strStation = station->m_strNumSt;
    };
    auto appendCode = [&](const XGsiWord& w) { current().m_strCode += FieldText(w.text); };
    auto matches = [&](const std::string& code, std::string_view text) {
        return !code.empty() && code == FieldText(text);
    };
    // An angle pair with a word that could not be read is no angle measure.
    const bool anglesRead = !damage.Has(21) && !damage.Has(22);

    const bool any = ForEachGsiWord(line, [&](const XGsiWord& w) {
        if (Unreadable(w)) return true;
        const double data = ToDouble(w.text);
        const double number = Converted(w, data);
        switch (w.index) {
        case 11: {
            if (fileMode) {
                if (visee) {
                    if (station) visee->m_strStation = station->m_strNumSt;
                    fieldBook.AddVisee(visee, -1);
                }
                visee = std::make_unique<CVisee>();
            }
            CVisee& v = current();
            v.m_strPoint = FieldText(w.text);
            v.m_dHp = prismHeight;
            if (!v.m_strPoint.empty()) result |= 1;
            break;
        }
        case 21:
            current().m_dAz = number;
            if (anglesRead) MarkAngleMeasured(current());
            result |= 2;
            break;
        case 22:
            current().m_dDz = number;
            result |= 4;
            break;
        case 31:
            if (number != 0) {
                current().m_dDsp = number;
                MarkDistanceMeasured(current());
                result |= 8;
            }
            break;
        case 32:
            if (number != 0) {
                CVisee& v = current();
                const double d = number + added;
                added = 0;
                v.m_dDh = d;
                v.m_dDsp = v.m_dDz != 0 ? d / std::sin(v.m_dDz * kGonToRad) : d;
                MarkDistanceMeasured(v);
                result |= 8;
            }
            break;
        case 41:
            if (matches(codes.station, w.text)) {
                stationLine = true;
                stationOfSight();
            } else if (matches(codes.prismHeight, w.text)) {
                meaning = Meaning::PrismHeight;
            } else if (matches(codes.tempPrismHeight, w.text)) {
                meaning = Meaning::TempPrismHeight;
            } else if (matches(codes.offset, w.text)) {
                meaning = Meaning::Offset;
            } else if (matches(codes.addedDistance, w.text)) {
                meaning = Meaning::AddedDistance;
            } else {
                appendCode(w);
            }
            break;
        case 42:
            if (stationLine) {
                stationName = FieldText(w.text);
            } else if (meaning == Meaning::PrismHeight) {
                prismHeight = data / 1000;
                current().m_dHp = prismHeight;
            } else if (meaning == Meaning::TempPrismHeight) {
                current().m_dHp = data / 1000;
            } else if (meaning == Meaning::Offset) {
                const double offset = data / 1000 * w.sign;
                CVisee& v = current();
                if (offset != 0) {
                    if (v.m_dDsp != 0 && v.m_dDz != 0) v.ComputeDh();
                    if (v.m_dDh != 0) v.m_dAz += offset / v.m_dDh * 200 / std::numbers::pi;
                }
            } else if (meaning == Meaning::AddedDistance) {
                added = data / 1000 * w.sign;
                CVisee& v = current();
                if (v.m_dDz != 0) {
                    v.m_dDsp += added / std::sin(v.m_dDz * kGonToRad);
                    v.ComputeDh();
                    added = 0;
                }
            } else {
                appendCode(w);
            }
            break;
        case 43:
            if (stationLine)
                h = data / 1000;
            else
                appendCode(w);
            break;
        case 58:
            current().m_dDsp += number / 10000;
            break;
        case 81:
            current().m_dXpt = number;
            break;
        case 82:
            current().m_dYpt = number;
            break;
        case 83:
            current().m_dZpt = number;
            break;
        case 84:
        case 85:
        case 86:
            (w.index == 84 ? e : w.index == 85 ? n : z) = number;
            stationOfSight();
            if (visee) stationName = visee->m_strPoint;
            stationLine = true;
            break;
        case 87:
            current().m_dHp = number;
            break;
        case 88:
            if (!(result & 14)) {
                stationOfSight();
                if (visee) stationName = visee->m_strPoint;
                h = number;
                stationLine = true;
            }
            break;
        default:
            if ((w.index >= 44 && w.index <= 49) || (w.index >= 71 && w.index <= 79))
                if (!stationLine) appendCode(w);
            break;
        }
        return true;
    });
    if (!any) return 0;
    if (!stationLine) return result;

    std::unique_ptr<CStationVavo> made;
    CStationVavo* target = station;
    if (fileMode) {
        made = std::make_unique<CStationVavo>(&fieldBook);
        target = made.get();
    }
    if (target) {
        target->m_strNumSt = stationName;
        target->m_dHt = h;
        target->m_dXst = target->m_dX0st = e;
        target->m_dYst = target->m_dY0st = n;
        target->m_dZst = target->m_dZ0st = z;
    }
    if (fileMode) {
        // A station of that name and height already there stands for this one.
        station = fieldBook.AddStation(made, -1, false) ? target : fieldBook.FindStationByName(stationName);
        if (!(result & 15) && visee) fieldBook.AddVisee(visee, -1);
        visee.reset();
    }
    return result | 64;
}

} // namespace

bool GsiLineHasUnknownUnit(std::string_view line) {
    bool unknown = false;
    ForEachGsiWord(line, [&](const XGsiWord& w) {
        if (IsMeasureWord(w.index) && !KnownUnit(w.unit)) unknown = true;
        return !unknown;
    });
    return unknown;
}

int DecodeGsiLine(CKestDoc& doc, std::string_view line, CStationVavo*& station,
                  std::unique_ptr<CVisee>& visee, double& prismHeight, bool fileMode) {
    if (GsiLineHasUnknownUnit(line)) return 0;
    const XGsiDamage damage = DamageOf(line);
    if (damage.refused) return 0;
    return Decode(doc, line, station, visee, prismHeight, fileMode, XLeicaCodes::Read(), damage);
}

int ImportCarnetLeica(CKestDoc& doc, const std::string& path) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XFieldBookFile file;
    if (!file.Open(fieldBook, path)) return 0;
    XFieldBookImport import(fieldBook, path);
    XDamagedLines damaged;
    const XLeicaCodes codes = XLeicaCodes::Read();
    CStationVavo* station = nullptr;
    std::unique_ptr<CVisee> visee;
    double prismHeight = 0;
    std::string_view line;
    while (file.NextBytes(line)) {
        import.Step(file);
        if (file.RefuseDamaged(damaged, false)) continue;
        if (GsiLineHasUnknownUnit(line)) {
            damaged.Add("Unité invalide", file.LineNumber());
            continue;
        }
        const XGsiDamage damage = DamageOf(line);
        if (damage.Any() && (damage.refused || file.LineCut())) {
            damaged.Add(file.LineCut() ? "Dernière ligne coupée, refusée"
                                       : damage.Words() + ", ligne refusée",
                        file.LineNumber());
            continue;
        }
        if (damage.Any()) damaged.Add(damage.Words() + ", valeur(s) non mesurée(s)", file.LineNumber());
        const int read = Decode(doc, line, station, visee, prismHeight, true, codes, damage);
        // The sight the line measured, before a later line files it; a
        // direction alone is a measure, a zenith angle of 0 read is none.
        if (visee) RefuseAbsurdMeasures(*visee, damaged, file.LineNumber(), (read & 4) != 0);
    }
    if (visee) {
        if (station) visee->m_strStation = station->m_strNumSt;
        fieldBook.AddVisee(visee, -1);
    }
    return import.Finish(damaged);
}
