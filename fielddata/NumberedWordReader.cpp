// The numbered-word field book: words "label=value", the label telling what
// the value is, records opened by a station (2) or a point (5) label and
// closed by the next one.
#include "fielddata/FieldBookFile.h"
#include "fielddata/FieldBookReaders.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/text/Text.h"

#include <cctype>

using platform::text::Format;

namespace {

constexpr std::size_t kNameChars = 19;

// The first characters of a name (characters, not bytes).
std::string LeftChars(std::string_view text, std::size_t count) {
    // NextCodePoint moves pos past one whole character, so the cut never falls inside a multi-byte
    // one. With a count of 2, "Été" ends at byte 3, because the É takes two bytes; a shorter text
    // comes back whole.
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < text.size(); ++n)
        platform::text::NextCodePoint(text, pos);
    return std::string(text.substr(0, pos));
}

// The words of one line, as the data collectors write them: a value runs
// up to the blank before the digits of the next label.
template <class OnWord> void ForEachWord(std::string_view line, OnWord&& onWord) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t eq = line.find('=', pos);
        if (eq == std::string_view::npos) return;
        const long label = platform::text::ToLong(line.substr(pos, eq - pos));
        // A negative label gives up the rest of the line; the words already passed to onWord
        // stand.
        if (label < 0) return;
        const std::size_t start = eq + 1;
        std::size_t end = line.size();
        std::size_t next = line.size();
        // An '=' opens the next word only if the digits before it follow a blank; any other
        // belongs to the value. In "5=12 A 7=100.25" the second '=' leads back to the 7 after a
        // blank, so label 5 gets "12 A" and the scan resumes at the 7. In "4=A1=B" the digit
        // follows a letter, so the value is "A1=B".
        for (std::size_t j = line.find('=', start); j != std::string_view::npos; j = line.find('=', j + 1)) {
            std::size_t k = j;
            while (k > start && std::isdigit(static_cast<unsigned char>(line[k - 1])))
                --k;
            if (k > start && (line[k - 1] == ' ' || line[k - 1] == '\t')) {
                end = k - 1;
                next = k;
                break;
            }
        }
        std::string_view value = line.substr(start, end - start);
        while (!value.empty() && value.back() == ' ')
            value.remove_suffix(1);
        onWord(label, value);
        pos = next;
    }
}

enum class Record { None, Station, Point };

// The labels whose value is a number.
bool NumberLabel(long label) {
    switch (label) {
    case 3:
    case 6:
    case 7:
    case 8:
    case 9:
    case 101:
    case 11:
    case 17:
    case 18:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
        return true;
    default:
        return false;
    }
}

// Gathers words into one open record and files it when the next 2 or 5 arrives, or at End. Sight
// words go straight into m_visee, while station name, instrument height and notes wait in members.
// Labels must therefore come in file order: a sight takes the station current when it is closed,
// and a second-face reading is averaged with the first-face value already stored.
class XNumberedWordReader {
public:
    XNumberedWordReader(XDocFieldBook& doc, XDamagedLines& damaged, const XFieldBookFile& file)
        : m_doc(doc), m_damaged(damaged), m_file(file) {}

    // A word whose number cannot be read is not taken (the value stays
    // unmeasured, its measurement bit clear); false for it.
    bool Word(long label, std::string_view value) {
        double number = 0;
        // A number word left empty was not measured (the distance of a
        // sight of angles only): it is passed over, and is no damage. An
        // empty zenith angle is: the angles of the sight are not whole.
        if (NumberLabel(label)) m_nValueLine = m_file.LineNumber();
        if (NumberLabel(label) && platform::text::Trim(value).empty()) {
            if (label != 8) return true;
            m_bAnglesDamaged = true;
            return false;
        }
        // Read once: the switch below takes the number the check read.
        if (NumberLabel(label) && !ReadMeasure(value, number)) return false;
        CVisee& v = *m_visee;
        switch (label) {
        case 2:
            // The old record must be closed before m_station or m_point changes, since closing it
            // uses both. Close may also replace m_visee, so v must not be used after it in this
            // case or in case 5.
            Close(true);
            m_station = LeftChars(value, kNameChars);
            m_record = Record::Station;
            break;
        case 3:
            m_dHt = number;
            break;
        case 4:
            v.m_strCode = std::string(value);
            break;
        case 5:
            Close(true);
            m_point = LeftChars(value, kNameChars);
            m_record = Record::Point;
            break;
        case 6:
            v.m_dHp = number;
            break;
        case 7:
            v.m_dAz = number;
            MarkAngleMeasured(v);
            break;
        case 8:
            v.m_dDz = number;
            m_bZenithRead = true;
            break;
        case 9:
        case 101:
            v.m_dDsp = number;
            MarkDistanceMeasured(v);
            break;
        case 11:
            v.m_dDh = number;
            break;
        case 17:
            SecondFaceHorizontal(number);
            break;
        case 18: {
            const double r = number;
            m_doc.PrintReport(-1, "Visée: %s, Collimation verticale: %.4lf\n", m_point.c_str(),
                              400 - r - v.m_dDz);
            // The second-face zenith is brought back to the first face as 400 - r, then averaged.
            // With 100.0020 stored and r = 299.9990, the other face gives 100.0010: the report
            // shows -0.0010 and the sight keeps 100.0015.
            v.m_dDz = (400 - r + v.m_dDz) / 2;
            break;
        }
        case 37:
            v.m_dYpt = number;
            // Coordinates carried by the sight are stored but not held as known, so the bit is
            // cleared. Label 37 fills Y and 38 fills X; 40 and 41 follow the same order, Y gap
            // then X gap.
            v.m_nFlags &= ~std::uint32_t{CVisee::kKnownXY};
            break;
        case 38:
            v.m_dXpt = number;
            v.m_nFlags &= ~std::uint32_t{CVisee::kKnownXY};
            break;
        case 39:
            v.m_dZpt = number;
            v.m_nFlags &= ~std::uint32_t{CVisee::kKnownZ};
            break;
        case 40:
            m_dDelta2 = number;
            m_bStakeOut = true;
            break;
        case 41:
            m_dDelta1 = number;
            m_bStakeOut = true;
            break;
        case 51:
            v.m_strAttrib[0] = std::string(value);
            break;
        case 52:
            v.m_strAttrib[1] = std::string(value);
            break;
        case 62:
            if (m_record == Record::Station) m_bReference = true;
            break;
        case 80:
        case 90:
        case 99:
        case 100:
            m_notes += value;
            break;
        default:
            break;
        }
        return true;
    }

    // The end of the file closes the open record without its questions.
    void End() { Close(false); }

private:
    void SecondFaceHorizontal(double r) {
        CVisee& v = *m_visee;
        if (v.m_nFlags & (CVisee::kAnglesOnly | CVisee::kWithDistance)) {
            // The second face points half a turn away, so 200 is added and the result brought back
            // within 0 to 400. For r = 250.0010, h goes from 450.0010 to 50.0010; with 50.0030
            // stored the mean is 50.0020.
            double h = r + 200;
            if (h > 400) h -= 400;
            if (h < 0) h += 400;
            m_doc.PrintReport(-1, "Visée: %s, Collimation horizontale: %.4lf\n", m_point.c_str(),
                              h - v.m_dAz);
            v.m_dAz = (h + v.m_dAz) / 2;
        }
        MarkAngleMeasured(v);
    }

    // Before the first 2 or 5, m_record is None and nothing is filed. The angle flags are cleared
    // only after the record is closed, because ClosePoint still needs them.
    void Close(bool inFile) {
        if (m_record == Record::Station)
            CloseStation(inFile);
        else if (m_record == Record::Point)
            ClosePoint(inFile);
        m_bAnglesDamaged = false;
        m_bZenithRead = false;
        if (inFile) m_notes.clear();
    }

    void CloseStation(bool inFile) {
        auto station = std::make_unique<CStationVavo>(&m_doc);
        station->m_strNumSt = m_station;
        station->m_dHt = m_dHt;
        if (inFile && m_bReference) {
            m_bReference = false;
            if (const CStationVavo* existing = m_doc.FindStationByName(m_station)) {
                // The suffix goes on m_station itself, so the sights that follow attach to the
                // copy: a reference to an existing "S1" becomes "S1I" with the coordinates of
                // "S1".
                m_station += "I";
                station->m_nFlags |= 1 | 2 | 4 | 8 | 16 | 0x40;
                station->m_dXst = station->m_dX0st = existing->m_dXst;
                station->m_dYst = station->m_dY0st = existing->m_dYst;
                station->m_dZst = station->m_dZ0st = existing->m_dZst;
                station->m_dV0 = 0;
            }
        }
        station->m_strNumSt = m_station;
        // Unless the answer is OK the new station is dropped, but m_station keeps its name, so the
        // following sights still attach to that name.
        if (inFile && m_doc.FindStationByName(m_station) &&
            AskFieldBook(
                Format("La station %s existe déjà: Voulez-vous l'ajouter à nouveau?", m_station.c_str()),
                kFieldBookOkCancel) != kIdOk)
            return;
        m_doc.AddStation(station, -1, false);
    }

    void ClosePoint(bool inFile) {
        if (inFile && m_bStakeOut) {
            m_bStakeOut = false;
            m_doc.PrintReport(-1, "Implantation point %s: Écart en X %.3lf, Écart en Y %.3lf\n",
                              m_point.c_str(), m_dDelta1, m_dDelta2);
            return;
        }
        m_visee->m_strStation = m_station;
        m_visee->m_strPoint = m_point;
        if (inFile) m_visee->m_strCode += m_notes;
        CVisee& v = *m_visee;
        if (m_bAnglesDamaged) {
            // Named where it was read; the direction alone is no measure of the sight.
            v.m_dAz = v.m_dDz = 0;
            // A distance outlives damaged angles. With labels 7 and 9 read but 8 empty, both
            // angles become 0 and the three bits are cleared, then kDecoderState alone is set
            // again; m_dDsp is not touched.
            const bool distance = v.m_nFlags & (CVisee::kDecoderState | CVisee::kWithDistance);
            v.m_nFlags &= ~std::uint32_t{CVisee::kAnglesOnly | CVisee::kDecoderState | CVisee::kWithDistance};
            if (distance) v.m_nFlags |= CVisee::kDecoderState;
        }
        m_bAnglesDamaged = false;
        // This check comes once the bits are settled and before the sight is handed to the
        // document. It gets the line of the last number word, as the record is closed from a later
        // line.
        RefuseAbsurdMeasures(v, m_damaged, m_nValueLine, m_bZenithRead);
        m_doc.AddVisee(m_visee, -1);
        // Word dereferences m_visee without a test, so a new sight must stand ready at once, even
        // for words that come before the next 5.
        m_visee = std::make_unique<CVisee>();
    }

    XDocFieldBook& m_doc;
    XDamagedLines& m_damaged;
    const XFieldBookFile& m_file;
    bool m_bAnglesDamaged = false;
    bool m_bZenithRead = false;
    int m_nValueLine = 0; // the line of the open record's last number
    // Sights met before any station label are attached to this name.
    std::string m_station = "ST1";
    std::string m_point;
    Record m_record = Record::None;
    double m_dHt = 0;
    std::string m_notes;
    bool m_bReference = false;
    bool m_bStakeOut = false;
    double m_dDelta1 = 0, m_dDelta2 = 0;
    std::unique_ptr<CVisee> m_visee = std::make_unique<CVisee>();
};

} // namespace

int ImportCarnetGeotronics(CKestDoc& doc, const std::string& path) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XFieldBookFile file;
    if (!file.Open(fieldBook, path)) return 0;
    std::string line;
    // The test for XML uses up the first line, so the loop below handles line before asking for
    // another. An XML file goes to its own importer before any import object is built here.
    if (file.NextLine(line) && line.rfind("<?xml", 0) == 0) return ImportJobXml(doc, path);
    XFieldBookImport import(fieldBook, path);
    XDamagedLines damaged;
    XNumberedWordReader reader(fieldBook, damaged, file);
    if (file.LineNumber() > 0) {
        do {
            import.Step(file);
            // In a do-while, continue goes to the condition, so the next line is still fetched.
            if (file.RefuseDamaged(damaged)) continue;
            std::string unread;
            ForEachWord(line, [&](long label, std::string_view value) {
                // Refused labels are gathered so that a line gives one damage entry: if 7 and 9
                // are refused, the text reads "7=, 9=".
                if (!reader.Word(label, value))
                    unread += (unread.empty() ? "" : ", ") + Format("%ld=", label);
            });
            if (!unread.empty())
                damaged.Add("Valeur illisible " + unread + ", non mesurée", file.LineNumber());
        } while (file.NextLine(line));
    }
    // No label follows the last record, so without this call it would never be filed.
    reader.End();
    return import.Finish(damaged);
}
