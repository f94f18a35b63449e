/*
 * Turns sights, and on request the field book's stations, into fixed-column SDR coordinate
 * records, in a short form (four-digit numbers) or a long one (sixteen-character names). Both
 * exports build the whole text in memory, header first, and hand it over in one replacing write,
 * so a refused name ends the short export before the target file is touched. Y is written before X
 * in both forms, as the header announces. Failures are told to the user here, and the caller gets
 * 0.
 */
#include "fielddata/FieldBookExports.h"
#include "fielddata/FieldBookFile.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"

#include <cctype>

using platform::text::Format;

namespace {

// The number of a name made of one to four digits, -1 for any other.
long FourDigitNumber(std::string_view name) {
    name = platform::text::Trim(name);
    // A sign or a letter refuses the name: "7" gives 7, while "-7" and "12A" give -1.
    if (name.empty() || name.size() > 4) return -1;
    for (char c : name)
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    return platform::text::ToLong(name);
}

bool Refuse(const char* kind, const std::string& name) {
    AskFieldBook(
        Format("%s %s: le format SDR2x n'accepte que des numéros de quatre chiffres au plus, rien n'a été "
               "exporté",
               kind, name.c_str()),
        kMbIconError);
    return false;
}

bool Write(const std::string& path, const std::string& text) {
    if (platform::WriteFileReplacing(path, platform::text::ToCp1252(text))) return true;
    AskFieldBook(Format("Erreur lors de l'écriture du fichier %s", path.c_str()), kMbIconError);
    return false;
}

std::string Header(const CKestDoc& doc, const char* version) {
    const XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    // The version must stay five characters long: the '1' that then falls at index 44 is what
    // SdrReader.cpp reads as Y first.
    return Format("00ED%s    V03-017000001-Apr-00 00:00 111111\n", version) +
           Format("10NM%15s\n", fieldBook.m_header.m_strReference.c_str());
}

std::string Long(const std::string& name, double first, double second, double height) {
    std::string line(68, ' ');
    line.replace(0, 4, "08TV");
    const std::string cut = name.substr(0, 16);
    line.replace(4, cut.size(), cut);
    // Three sixteen-column numbers fill 20 to 68; the cut keeps the record at 68 characters when a
    // value is wider.
    line.replace(20, 48, Format("%16.3lf%16.3lf%16.3lf", first, second, height).substr(0, 48));
    return line + "\n";
}

} // namespace

int ExportSdr2x(CKestDoc& doc, const std::string& path, const std::vector<CVisee*>& sights,
                bool withStations) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    std::string text = Header(doc, "SDR2x");
    for (const CVisee* v : sights) {
        const long number = FourDigitNumber(v->m_strPoint);
        if (number < 0) return Refuse("Point", v->m_strPoint);
        // Point 7 begins "08TV0007"; the empty last field leaves sixteen blanks in the code's
        // columns.
        text += Format("08TV%04ld%10.3lf%10.3lf%10.3lf%16s\n", number, v->m_dYpt, v->m_dXpt, v->m_dZpt, "");
    }
    if (withStations)
        for (const CStationVavo* s : fieldBook.m_arrStations.Items()) {
            const long number = FourDigitNumber(s->m_strNumSt);
            if (number < 0) return Refuse("Station", s->m_strNumSt);
            text +=
                Format("08TV%4ld%10.3lf%10.3lf%10.3lf%16s\n", number, s->m_dYst, s->m_dXst, s->m_dZst, "");
        }
    return Write(path, text) ? 1 : 0;
}

int ExportSdr33(CKestDoc& doc, const std::string& path, const std::vector<CVisee*>& sights,
                bool withStations) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    std::string text = Header(doc, "SDR33");
    for (const CVisee* v : sights)
        text += Long(v->m_strPoint, v->m_dYpt, v->m_dXpt, v->m_dZpt);
    if (withStations)
        for (const CStationVavo* s : fieldBook.m_arrStations.Items())
            text += Long(s->m_strNumSt, s->m_dYst, s->m_dXst, s->m_dZst);
    return Write(path, text) ? 1 : 0;
}
