// The XML job file of the numbered-word data collectors, read line by line:
// each record start tag and each element stands on a line of its own.
#include "fielddata/FieldBookFile.h"
#include "fielddata/FieldBookReaders.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/text/Text.h"

namespace {

bool Holds(std::string_view line, std::string_view text) {
    return line.find(text) != std::string_view::npos;
}

// The text between the first '>' and the next '<'; false when empty or missing.
bool ElementValue(std::string_view line, std::string& value) {
    const std::size_t open = line.find('>');
    if (open == std::string_view::npos) return false;
    const std::size_t close = line.find('<', open + 1);
    if (close == std::string_view::npos) return false;
    std::string_view raw = line.substr(open + 1, close - open - 1);
    if (raw.empty()) return false;
    value.clear();
    for (std::size_t i = 0; i < raw.size();) {
        if (raw.compare(i, 6, "&quot;") == 0) {
            value += '"';
            i += 6;
        } else {
            value += raw[i++];
        }
    }
    return true;
}

int Digits(std::string_view line, std::size_t at, std::size_t count) {
    int n = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = line[i];
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// "TimeStamp=\"YYYY-MM-DDThh:mm:ss"; an impossible date is marked invalid.
platform::DateTime TimeStamp(std::string_view line, std::size_t p) {
    platform::DateTime date;
    date.m_status = platform::DateTime::Invalid;
    if (line.size() <= p + 30) return date;
    const int year = Digits(line, p + 11, 4), month = Digits(line, p + 16, 2), day = Digits(line, p + 19, 2);
    const int hour = Digits(line, p + 22, 2), minute = Digits(line, p + 25, 2),
              second = Digits(line, p + 28, 2);
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 100 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return date;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) return date;
    return platform::DateTime::FromParts(year, month, day, hour, minute, second);
}

class XJobXmlReader {
public:
    XJobXmlReader(XDocFieldBook& doc, XFieldBookFile& file, XDamagedLines& damaged)
        : m_doc(doc), m_file(file), m_damaged(damaged) {}

    void Run(XFieldBookImport& import) {
        std::string line;
        while (Next(line)) {
            import.Step(m_file);
            const std::size_t stamp = line.find("TimeStamp=");
            if (Holds(line, "<StationRecord ")) {
                if (stamp != std::string::npos) StationRecord(line, stamp);
            } else if (Holds(line, "<PointRecord ")) {
                if (stamp != std::string::npos) PointRecord(line, stamp);
            } else if (Holds(line, "<TargetRecord ")) {
                TargetRecord();
            }
        }
    }

private:
    // The next line that can be read; a damaged one is named and passed over.
    bool Next(std::string& line) {
        while (m_file.NextLine(line, false)) {
            // A cut line is seen as the record it leaves open.
            if (!m_file.RefuseDamaged(m_damaged, false)) return true;
        }
        return false;
    }
    // The rest of a record up to its closing tag; false, and the record
    // named, when the file ends first.
    bool Body(std::string& line, std::string_view close, int start) {
        if (Next(line) && !Holds(line, close)) return true;
        if (!Holds(line, close)) {
            if (m_nIncomplete != start) m_damaged.Add("Enregistrement incomplet, refusé", start);
            m_nIncomplete = start;
        }
        return false;
    }
    // A number of an element: false, and the line named, when it is none.
    // An element of blanks holds no value, as an empty one.
    bool Number(const std::string& value, double& number) {
        if (ReadMeasure(value, number)) return true;
        if (platform::text::Trim(value).empty()) return false;
        m_damaged.Add("Valeur illisible, non mesurée", m_file.LineNumber());
        return false;
    }

    void StationRecord(const std::string& start, std::size_t stamp) {
        auto station = std::make_unique<CStationVavo>(&m_doc);
        station->m_date = TimeStamp(start, stamp);
        bool named = false, height = false;
        std::string line, value;
        const int first = m_file.LineNumber();
        m_nIncomplete = 0;
        while (Body(line, "</StationRecord>", first)) {
            if (Holds(line, "<StationName>") && ElementValue(line, value)) {
                station->m_strNumSt = value;
                named = true;
            } else if (Holds(line, "<TheodoliteHeight>") && ElementValue(line, value)) {
                height = Number(value, station->m_dHt);
            }
        }
        m_station.clear();
        m_bStation = false;
        if (!named || !height || m_nIncomplete == first) return;
        m_station = station->m_strNumSt;
        m_bStation = true;
        m_doc.AddStation(station, -1, false);
    }

    void TargetRecord() {
        std::string line, value;
        const int first = m_file.LineNumber();
        while (Body(line, "</TargetRecord>", first)) {
            if (Holds(line, "<PrismConstant>") && ElementValue(line, value))
                Number(value, m_dPrismConstant);
            else if (Holds(line, "<TargetHeight>") && ElementValue(line, value))
                Number(value, m_dTargetHeight);
        }
    }

    void PointRecord(const std::string& start, std::size_t stamp) {
        auto visee = std::make_unique<CVisee>();
        visee->m_date = TimeStamp(start, stamp);
        std::string line, value;
        const int first = m_file.LineNumber();
        m_nIncomplete = 0;
        double number = 0;
        bool zenithRead = false;
        while (Body(line, "</PointRecord>", first)) {
            if (Holds(line, "<Stakeout>")) {
                while (Body(line, "</Stakeout>", first))
                    if (Holds(line, "<Name>") && ElementValue(line, value) &&
                        (visee->m_strPoint == value || visee->m_strPoint.empty()))
                        visee->m_strPoint = value + "I";
                continue;
            }
            if (!ElementValue(line, value)) continue;
            if (Holds(line, "<Name>")) {
                visee->m_strPoint = value;
            } else if (Holds(line, "<Code>")) {
                visee->m_strCode = value;
            } else if (Holds(line, "<HorizontalCircle>")) {
                if (!Number(value, number)) continue;
                visee->m_dAz = number * 200 / 180;
                MarkAngleMeasured(*visee);
            } else if (Holds(line, "<VerticalCircle>")) {
                if (Number(value, number)) {
                    visee->m_dDz = number * 200 / 180;
                    zenithRead = true;
                }
            } else if (Holds(line, "<EDMDistance>")) {
                if (!Number(value, number)) continue;
                visee->m_dDsp = number + m_dPrismConstant;
                MarkDistanceMeasured(*visee);
            } else if (Holds(line, "<North>")) {
                Number(value, visee->m_dYpt);
            } else if (Holds(line, "<East>")) {
                Number(value, visee->m_dXpt);
            } else if (Holds(line, "<Elevation>")) {
                Number(value, visee->m_dZpt);
            }
        }
        // A record the file cut short is not filed.
        if (m_nIncomplete == first) return;
        if (m_bStation) visee->m_strStation = m_station;
        visee->m_dHp = m_dTargetHeight;
        RefuseAbsurdMeasures(*visee, m_damaged, first, zenithRead);
        m_doc.AddVisee(visee, -1);
    }

    XDocFieldBook& m_doc;
    XFieldBookFile& m_file;
    XDamagedLines& m_damaged;
    int m_nIncomplete = 0; // the first line of the record the file cut short
    std::string m_station;
    bool m_bStation = false;
    double m_dTargetHeight = 0;
    double m_dPrismConstant = 0;
};

// An XML file is UTF-8 unless its declaration names another encoding; one
// that says UTF-8 but is not valid UTF-8 is read as Windows-1252 all the same.
void ChooseEncoding(XFieldBookFile& file) {
    std::string first;
    if (!file.NextLine(first, false)) return;
    file.Rewind();
    const std::size_t at = first.find("encoding=");
    if (at != std::string::npos) {
        if (at + 10 > first.size()) return;
        const std::string_view name = std::string_view(first).substr(at + 10, 5);
        if (!platform::text::EqualsNoCase(name, "UTF-8")) return;
    }
    file.TakeUtf8();
}

} // namespace

int ImportJobXml(CKestDoc& doc, const std::string& path) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XFieldBookFile file;
    if (!file.Open(fieldBook, path)) return 0;
    ChooseEncoding(file);
    XFieldBookImport import(fieldBook, path);
    XDamagedLines damaged;
    XJobXmlReader(fieldBook, file, damaged).Run(import);
    return import.Finish(damaged);
}
