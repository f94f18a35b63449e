// Zeiss REC field books: an identification block and three value blocks at
// fixed columns, each block a key ("Hz", "SD", "X" ...) and its number.
#include "fielddata/FieldBookFile.h"
#include "fielddata/FieldBookReaders.h"

#include "document/DocumentMessages.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/text/Text.h"
#include "settings/InstrumentSections.h"
#include "settings/XGeneralOptions.h"

#include <cmath>
#include <numbers>

using platform::text::Format;
using platform::text::ToDouble;

XRecState::XRecState() = default;
XRecState::~XRecState() = default;

namespace {

constexpr double kGonToRad = std::numbers::pi / 200;
constexpr const char* kColumnsInvalid = "Le paramétrage du numéro de point dans les préférences est invalide";

struct XZeissColumns {
    std::int32_t numeroDe = 0, numeroA = 0, codeDe = 0, codeA = 0, hpDe = 0, hpA = 0;
    std::int32_t tabulation = 0, tab[5] = {0, 0, 0, 0, 0};
    static XZeissColumns Read() {
        XZeissColumns c;
        ReadKeyZEISS(c.numeroDe, c.numeroA, c.codeDe, c.codeA, c.hpDe, c.hpA, c.tabulation, c.tab[0],
                     c.tab[1], c.tab[2], c.tab[3], c.tab[4]);
        return c;
    }
};

// The text from begin to end (inclusive) of the block, when it lies in it.
bool Slice(std::string_view block, std::int32_t begin, std::int32_t end, std::string_view& out) {
    if (begin < 0 || begin >= end + 1 || begin >= static_cast<std::int32_t>(block.size())) return false;
    out = block.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end + 1 - begin));
    return true;
}

void AfterDistance(CVisee& v) {
    v.m_nFlags &= ~std::uint32_t{CVisee::kAnglesOnly};
    v.m_nFlags |= CVisee::kWithDistance;
}

// The number at the start of text, blanks before it skipped and the unit
// after it ignored; false when no number is there.
bool LeadingNumber(std::string_view text, double& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::size_t end = i;
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.'))
        ++end;
    return ReadMeasure(text.substr(i, end - i), value);
}

bool KnownKey(char a, char b) {
    return (a == 'H' && (b == 'z' || b == 'D')) || (a == 'V' && (b == '1' || b == '2' || b == '4')) ||
           (a == 'S' && b == 'D') || a == 'D' || a == 'E' || a == 'h' || a == 'X' || a == 'x' || a == 'Y' ||
           a == 'y' || a == 'Z' || a == 'z';
}

// One value block; 1 when its key was known. A known key whose number cannot
// be read stores nothing and sets unreadable.
int ValueBlock(std::string_view block, CVisee& v, bool& unreadable) {
    if (block.size() < 2) return 0;
    const char a = block[0], b = block[1];
    if (!KnownKey(a, b)) return 0;
    const bool oneLetter = !(a == 'H' || a == 'V' || (a == 'S' && b == 'D'));
    double number = 0;
    const std::string_view rest = block.substr(oneLetter ? 1 : 2);
    if (!LeadingNumber(rest, number)) {
        // A key over blanks is a value not measured (the distance of a
        // sight of angles only), not a damage.
        if (platform::text::Trim(rest).empty()) return 0;
        unreadable = true;
        return 0;
    }
    const double two = number, one = number;
    const double feet = block.find("ft") != std::string_view::npos ? 0.3048 : 1.0;
    if (a == 'H' && b == 'z') {
        v.m_dAz = two;
    } else if (a == 'V' && (b == '1' || b == '2')) {
        v.m_dDz = two;
    } else if (a == 'V' && b == '4') {
        v.m_dDz = two == 0 ? 0 : std::atan(two) * 200 / std::numbers::pi;
    } else if ((a == 'S' && b == 'D') || a == 'D') {
        v.m_dDsp = a == 'D' ? one : two;
        if (v.m_dDz == 0) v.m_dDz = 100;
        v.ComputeDh();
        AfterDistance(v);
    } else if ((a == 'H' && b == 'D') || a == 'E') {
        v.m_dDh = a == 'E' ? one : two;
        if (v.m_dDz == 0) v.m_dDz = 100;
        v.m_dDsp = v.m_dDh / std::sin(v.m_dDz * kGonToRad);
        v.ComputeDh();
        AfterDistance(v);
    } else if (a == 'h') {
        const double dv = one;
        if (v.m_dDh != 0 && dv != 0) {
            const double angle = std::atan2(dv, v.m_dDh);
            v.m_dDz = 100 - angle * 200 / std::numbers::pi;
            v.m_dDsp = v.m_dDh > 0 && angle != 0 ? v.m_dDh / std::cos(angle) : v.m_dDh;
            v.ComputeDh();
        }
        AfterDistance(v);
    } else if (a == 'X' || a == 'x') {
        v.m_dXpt = one * feet;
        v.m_nFlags |= CVisee::kKnownXY;
    } else if (a == 'Y' || a == 'y') {
        v.m_dYpt = one * feet;
        v.m_nFlags |= CVisee::kKnownXY;
    } else if (a == 'Z' || a == 'z') {
        v.m_dZpt = one * feet;
        v.m_nFlags |= CVisee::kKnownZ;
    } else {
        return 0;
    }
    return 1;
}

// The five column numbers of a line: the prefix end, the ends of the
// identification block and of the three value blocks (the minimum length);
// false when the Tabulation settings do not make a layout.
bool LineColumns(std::string_view line, const XZeissColumns& c, std::int32_t (&cols)[5]) {
    const std::int32_t other[5] = {7, 35, 50, 66, 78};
    std::copy(std::begin(other), std::end(other), cols);
    if (c.tabulation) {
        std::copy(std::begin(c.tab), std::end(c.tab), cols);
    } else if (line.rfind("For R4", 0) == 0) {
        const std::int32_t r4[5] = {6, 17, 37, 57, 77};
        std::copy(std::begin(r4), std::end(r4), cols);
    } else if (line.rfind("For M5", 0) == 0) {
        const std::int32_t m5[5] = {16, 48, 71, 94, 117};
        std::copy(std::begin(m5), std::end(m5), cols);
    }
    for (int i = 0; i < 5; ++i)
        if (cols[i] < 0 || (i > 0 && cols[i] <= cols[i - 1])) return false;
    return true;
}

std::string_view Block(std::string_view line, std::int32_t from, std::int32_t to) {
    return line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(std::max(to - from, 0)));
}

bool PointColumnsFit(std::string_view id, const XZeissColumns& c) {
    const std::int32_t length = static_cast<std::int32_t>(id.size());
    return c.numeroDe < c.numeroA + 1 && c.numeroDe >= 0 && c.numeroDe < length &&
           c.numeroA + 1 <= length + 1;
}

bool Blank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '|';
}

// Why a line long enough for its layout does not follow the stored one, or
// nothing when it does: the point columns outside the identification block
// or cutting through a word, a value block that does not start with a key.
std::string Misfit(std::string_view line, const XZeissColumns& c) {
    std::int32_t cols[5];
    if (!LineColumns(line, c, cols)) return "les tabulations ne se suivent pas";
    if (static_cast<std::int32_t>(line.size()) < cols[4]) return {};
    const std::string_view id = Block(line, cols[0] + 1, cols[1]);
    if (!PointColumnsFit(id, c)) return "les colonnes du numéro de point sortent du bloc d'identification";
    const auto de = static_cast<std::size_t>(c.numeroDe), a = static_cast<std::size_t>(c.numeroA);
    const bool cutBefore = de > 0 && !Blank(id[de - 1]) && !Blank(id[de]);
    const bool cutAfter = a + 1 < id.size() && !Blank(id[a]) && !Blank(id[a + 1]);
    if (cutBefore || cutAfter)
        return Format("le numéro de point coupe le texte \"%s\"",
                      FieldText(platform::text::Trim(id)).c_str());
    for (int i = 1; i < 4; ++i) {
        const std::string_view block = Block(line, cols[i] + 1, cols[i + 1]);
        if (platform::text::Trim(block).empty()) continue;
        const char k = block.empty() ? ' ' : block[0];
        if (!((k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z')))
            return Format("le bloc de valeurs %d ne commence pas par une clé", i);
    }
    return {};
}

int Decode(CKestDoc& doc, std::string_view line, XRecState& s, bool fileMode, const XZeissColumns& c,
           const std::string& stationCode, std::string* columnError, bool* unreadable = nullptr) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    std::int32_t cols[5];
    if (!LineColumns(line, c, cols)) return 0;
    if (static_cast<std::int32_t>(line.size()) < cols[4]) return 0;
    const std::string_view id = Block(line, cols[0] + 1, cols[1]);
    if (!PointColumnsFit(id, c)) {
        if (columnError)
            *columnError = kColumnsInvalid;
        else
            AskFieldBook(kColumnsInvalid, kMbIconError);
        return -1;
    }
    std::string_view nameField;
    Slice(id, c.numeroDe, c.numeroA, nameField);
    const std::string name = FieldText(platform::text::Trim(nameField));
    int result = name.empty() ? 0 : 1;

    if (!s.visee || (((!name.empty() && name != s.previousPoint)) && s.valueCount != 0)) {
        if (fileMode && s.visee) fieldBook.AddVisee(s.visee, -1);
        if (fileMode || !s.visee) s.visee = std::make_unique<CVisee>();
        s.valueCount = 0;
        s.visee->m_strStation = s.stationName;
        s.visee->m_dHp = 0;
        s.visee->m_nFlags &=
            ~std::uint32_t{CVisee::kAnglesOnly | CVisee::kWithDistance | CVisee::kDecoderState};
    }
    CVisee& v = *s.visee;
    if (!name.empty()) {
        s.previousPoint = name;
        v.m_strPoint = name;
    }
    std::string_view field;
    if (Slice(id, c.codeDe, c.codeA, field)) {
        if (result)
            v.m_strCode = FieldText(field);
        else
            v.m_strCode += FieldText(field);
        v.m_strCode = std::string(platform::text::Trim(v.m_strCode));
    }
    if (Slice(id, c.hpDe, c.hpA, field)) v.m_dHp = ToDouble(field);
    bool lost = false;
    for (int i = 1; i < 4; ++i)
        s.valueCount += ValueBlock(Block(line, cols[i] + 1, cols[i + 1]), v, lost);
    if (lost && unreadable) *unreadable = true;

    if (!stationCode.empty() && v.m_strCode == stationCode) {
        if (fileMode) {
            auto station = std::make_unique<CStationVavo>(&fieldBook);
            station->m_strNumSt = v.m_strPoint;
            station->m_dHt = v.m_dHp;
            s.stationName = station->m_strNumSt;
            CStationVavo* raw = station.get();
            s.station =
                fieldBook.AddStation(station, -1, false) ? raw : fieldBook.FindStationByName(s.stationName);
            s.visee.reset();
        } else {
            if (s.station) {
                s.station->m_strNumSt = v.m_strPoint;
                s.station->m_dHt = v.m_dHp;
            }
            s.stationName = v.m_strPoint;
        }
        result |= 64;
    }
    return result;
}

} // namespace

int DecodeRecLine(CKestDoc& doc, std::string_view line, XRecState& state, bool fileMode,
                  std::string* columnError) {
    return Decode(doc, line, state, fileMode, XZeissColumns::Read(),
                  kst::document::DocumentOptions().m_szCodeStation, columnError);
}

int ImportCarnetZeiss(CKestDoc& doc, const std::string& path) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XFieldBookFile file;
    if (!file.Open(fieldBook, path)) return 0;
    XFieldBookImport import(fieldBook, path);
    XDamagedLines damaged;
    const XZeissColumns columns = XZeissColumns::Read();
    const std::string stationCode = kst::document::DocumentOptions().m_szCodeStation;
    // A file of another layout would be filed as junk: it is refused whole,
    // before anything of it is taken, naming its first line that does not fit.
    std::string_view line;
    int firstShort = 0;
    bool anyFits = false;
    while (file.NextBytes(line)) {
        if (platform::text::Trim(line).empty()) continue;
        std::string why = Misfit(line, columns);
        std::int32_t cols[5];
        const bool laidOut = LineColumns(line, columns, cols);
        if (why.empty() && laidOut && static_cast<std::int32_t>(line.size()) < cols[4]) {
            if (firstShort == 0) firstShort = file.LineNumber();
            continue;
        }
        if (why.empty()) {
            anyFits = true;
            continue;
        }
        AskFieldBook(
            Format("Fichier %s refusé: la ligne %d ne suit pas la disposition des colonnes ZEISS (%s).\n"
                   "Rien n'a été importé. La disposition se règle dans les options, Appareils de "
                   "mesures, ZEISS (.\\Initialisation\\ZEISS\\NumeroDe à Tab5).",
                   path.c_str(), file.LineNumber(), why.c_str()),
            kMbIconError);
        return import.Refuse();
    }
    if (!anyFits && firstShort != 0) {
        AskFieldBook(
            Format("Fichier %s refusé: la ligne %d est plus courte que la disposition des colonnes "
                   "ZEISS.\nRien n'a été importé. La disposition se règle dans les options, Appareils "
                   "de mesures, ZEISS (.\\Initialisation\\ZEISS\\Tabulation, Tab1 à Tab5).",
                   path.c_str(), firstShort),
            kMbIconError);
        return import.Refuse();
    }
    file.Rewind();
    XRecState state;
    while (file.NextBytes(line)) {
        import.Step(file);
        if (platform::text::Trim(line).empty() || file.RefuseDamaged(damaged, false)) continue;
        std::int32_t cols[5];
        if (LineColumns(line, columns, cols) && static_cast<std::int32_t>(line.size()) < cols[4]) {
            damaged.Add(file.LineCut()
                            ? "Dernière ligne coupée, refusée"
                            : Format("Ligne plus courte que la disposition ZEISS (%d colonnes)", cols[4]),
                        file.LineNumber());
            continue;
        }
        bool unreadable = false;
        Decode(doc, line, state, true, columns, stationCode, nullptr, &unreadable);
        if (unreadable) damaged.Add("Valeur illisible, non mesurée", file.LineNumber());
        // The sight the line measured, before a later line files it.
        if (state.visee) RefuseAbsurdMeasures(*state.visee, damaged, file.LineNumber());
    }
    if (state.visee && state.valueCount != 0) fieldBook.AddVisee(state.visee, -1);
    return import.Finish(damaged);
}
