// The text interchange form of a site: three sections of one-line records,
// observations, stations and computations, in Windows-1252.
#include "document/CKestDoc.h"

#include "document/DocumentMessages.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace {

using kst::document::FillText;
using kst::document::kIconError;
using kst::document::kIconInformation;
// The form's line buffer: a longer line is read as several lines, and no
// record longer than this is written.
constexpr std::size_t kLineBuffer = 512;

void Tell(const std::string& text, unsigned int icon) {
    kst::document::TellUser(text, icon);
}

// Lines as a 512-byte line buffer reads them, converted to the program's text.
class LineReader {
public:
    explicit LineReader(std::istream& in) : m_in(in) {}
    bool Next(std::string& line) {
        std::string bytes;
        int c;
        while (bytes.size() < kLineBuffer - 1 && (c = m_in.get()) != EOF) {
            bytes += static_cast<char>(c);
            if (c == '\n') break;
        }
        if (bytes.empty()) return false;
        ++m_count;
        while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r'))
            bytes.pop_back();
        line = platform::text::FromCp1252(bytes);
        return true;
    }
    int Count() const { return m_count; }

private:
    std::istream& m_in;
    int m_count = 0;
};

bool StartsWith(const std::string& line, const char* prefix) {
    return line.rfind(prefix, 0) == 0;
}

} // namespace

int CKestDoc::ReadWriteText(const std::string& path, int mode) {
    if (mode != 0) {
        std::ostringstream out;
        bool refused = false;
        auto record = [&](std::string line) {
            std::string bytes = platform::text::ToCp1252(line);
            if (bytes.size() > kLineBuffer - 1) {
                Tell(FillText(GetString(54168), {line.substr(0, 60)}), kIconInformation);
                refused = true;
                return;
            }
            if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
            out << bytes << "\r\n";
        };
        record("### VISEES 1");
        for (CVisee* v : m_arrVisees.Items())
            record(v->WriteTextLine());
        record("@@@");
        record("### STATIONS 1");
        for (CStationVavo* s : m_arrStations.Items())
            record(s->WriteText());
        record("@@@");
        record("### CALCULS 1");
        for (CCalculVavo* c : m_arrCalculs.Items())
            record(c->WriteText());
        record("@@@");
        try {
            // The same atomic replacement as the archive.
            platform::Archive bytes;
            bytes.WriteBytes(out.str());
            bytes.SaveTo(path);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kestrane: %s: %s\n", path.c_str(), e.what());
            Tell(GetString(54165), kIconInformation);
            return 0;
        }
        return refused ? 0 : 1;
    }

    // Each line is filed as one observation: the drawing follows once, at the end.
    DrawingDeferral deferral(*this);
    std::ifstream in(path, std::ios::binary);
    LineReader lines(in);
    std::string line;
    auto fail = [&](unsigned id, unsigned icon) {
        Tell(id == 53457 ? FillText(GetString(id), {std::to_string(lines.Count())}) : GetString(id), icon);
        return 0;
    };
    auto seek = [&](const char* prefix) {
        while (lines.Next(line))
            if (StartsWith(line, prefix)) return true;
        return false;
    };

    if (!seek("### VIS")) return fail(54160, kIconError);
    const std::ptrdiff_t stationsBefore = m_arrStations.GetCount();
    while (lines.Next(line) && !StartsWith(line, "@@@")) {
        auto visee = std::make_unique<CVisee>();
        visee->SetDocument(this);
        if (!visee->ReadTextLine(line)) return fail(53457, kIconInformation);
        AddVisee(visee, -1);
    }
    // Filing the sightings made a blank station for each station they name;
    // the section of stations holds those stations themselves, which take the
    // blanks' place (a blank the section does not name stays, for its
    // sightings).
    std::unordered_map<std::string, CStationVavo*> blanks;
    for (std::ptrdiff_t i = stationsBefore; i < m_arrStations.GetCount(); ++i)
        blanks.emplace(m_arrStations.GetAt(i)->m_strNumSt, m_arrStations.GetAt(i));
    if (!seek("### STA")) return fail(54161, kIconError);
    while (lines.Next(line) && !StartsWith(line, "@@@")) {
        auto station = std::make_unique<CStationVavo>(this);
        if (!station->ReadText(line)) return fail(53457, kIconInformation);
        if (auto blank = blanks.find(station->m_strNumSt); blank != blanks.end()) {
            m_arrStations.Remove(blank->second);
            blanks.erase(blank);
        }
        m_arrStations.Add(std::move(station));
    }
    if (!seek("### CAL")) return fail(54162, kIconError);
    while (lines.Next(line) && !StartsWith(line, "@@@")) {
        auto calcul = std::make_unique<CCalculVavo>(static_cast<CStationDocument*>(this));
        if (!calcul->ReadText(line)) return fail(53457, kIconInformation);
        m_arrCalculs.Add(std::move(calcul));
    }
    return 1;
}

bool CKestDoc::OpenSiteFile(const std::string& given) {
    std::string path = given;
    if (!PrepareSiteOpening(path)) return false;
    char head[4] = {};
    {
        std::ifstream in(path, std::ios::binary);
        in.read(head, sizeof head);
    }
    if (head[0] == '#' && head[1] == '#' && head[2] == '#') {
        try {
            if (ReadWriteText(path, 0) == 1) {
                SetOpenedPath(path);
                return true;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kestrane: %s: %s\n", path.c_str(), e.what());
            Tell(FillText(GetString(54166), {path}), kIconError);
        }
        // A site read in part must not be saved over the whole file.
        DeleteContents();
        return false;
    }
    return ReadSiteFile(path);
}
