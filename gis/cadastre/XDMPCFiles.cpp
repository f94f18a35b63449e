// The DA file and the points file of a cadastral modification document.
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XCadastreDocument.h"
#include "gis/cadastre/XDMPC.h"
#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"
#include "settings/ExportSections.h"
#include "settings/XDate.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <system_error>

using platform::text::Format;

namespace {

// Gives the export's failures one look: an information box with an OK button.
void Inform(const std::string& text) {
    XShowMessage(kMbOk | kMbIconInformation, text);
}

std::string Record(const std::string& name, double x, double y) {
    // Numbers are padded with zeros to ten characters, so 1234.5 becomes 0001234.50; a longer
    // number is not cut.
    return Format("01;%s;%010.2lf;%010.2lf;00;000.00\r\n", name.c_str(), x, y);
}

// Grads clockwise from north, in [0, 400).
double Orientation(double rotation) {
    // The rotation is in radians, counter-clockwise from the x axis. Its sense is turned round and
    // a quarter turn (100 grads) added: 0 gives 500, then 100, which is east; pi/2 gives 400, then
    // 0, which is north.
    double g = 400 - rotation * 200 / std::numbers::pi + 100;
    g = std::fmod(g, 400.0);
    // fmod keeps the sign of its first operand: a rotation of 3 pi gives -100 here and becomes
    // 300.
    if (g < 0) g += 400;
    // Two decimals are written: what rounds to 400.00 is north.
    if (g >= 399.995) g = 0;
    return g;
}

// A part of the DA file name must stay inside the chosen folder and be a
// name every file system takes.
bool IsPlainNamePart(const std::string& part) {
    // Read as unsigned, the bytes of accented letters are not taken for control characters. An
    // empty part passes.
    for (unsigned char c : part)
        if (c < 0x20 || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    return true;
}

bool WriteWhole(const std::filesystem::path& file, const std::string& text) {
    // The conversion to the Windows code page stands inside the try as well, so a standard
    // exception from either step ends as a message and false.
    try {
        platform::ReplaceFileContents(file, platform::text::ToCp1252(text));
        return true;
    } catch (const std::exception&) {
        Inform(Format("Impossible de créer le fichier %s", file.string().c_str()));
        return false;
    }
}

} // namespace

// Both files take their surveyed points from this list, so they hold the same points in the same
// order: first the field contours of the daughters, then the attachment points. A point shared by
// two daughters is kept once, at its first place; points are compared by address, not by name.
std::vector<CVisee*> XDMPC::GetSurveyedPoints(const XCadastreDocument& doc) const {
    std::vector<CVisee*> list;
    auto add = [&](CVisee* visee) {
        if (visee && std::find(list.begin(), list.end(), visee) == list.end()) list.push_back(visee);
    };
    for (const auto& mere : m_arrParcellesMeres)
        for (const auto& fille : mere->m_arrFilles)
            if (fille->m_pContourTerrain)
                for (const auto& link : fille->m_pContourTerrain->Links())
                    add(link->m_pVisee);
    for (const auto& point : m_arrPointsCalage)
        add(doc.FindVisee(point->m_strPointTerrain));
    return list;
}

bool XDMPC::WriteDA(std::string& text, const XCadastreDocument& doc, const DAHooks& hooks) const {
    std::string identification;
    ReadKeyDMPC(identification);
    // The stored text is offered first and the hook may change it. A missing hook, a refusal or an
    // empty answer stops here, before the stored key is rewritten.
    if (!hooks.askIdentification || !hooks.askIdentification(identification) || identification.empty()) {
        Inform("Vous devez renseigner le nom de votre cabinet");
        return false;
    }
    WriteKeyDMPC(identification);
    std::size_t from = 0;
    // One comment is written per line of the identification, so that none spans two lines. The end
    // is tested after writing, which keeps a last line that has no newline; a text ending with a
    // newline therefore adds an empty comment.
    for (;;) {
        const std::size_t end = identification.find('\n', from);
        std::string line = identification.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (end != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
        text += "/* " + line + " */\r\n";
        if (end == std::string::npos) break;
        from = end + 1;
    }
    XDate today;
    today.SetToday();
    int day = 0, month = 0, year = 0;
    today.GetDate(day, month, year);
    text += Format("/* Le %d/%d/%d */\r\n", day, month, year);
    text += Format("/* Commune de %s */\r\n", m_strCommune.c_str());
    text += Format("/* Section %s */\r\n", m_strSection.c_str());

    for (const auto& point : m_arrPointsCalage) {
        text += "PTRATTA\r\n";
        double x = 0, y = 0;
        // The cadastral point may be a name or coordinates, and the hook turns it into x and y.
        // One point it cannot place gives up the whole DA text.
        if (!hooks.pointXY || !hooks.pointXY(x, y, point->m_strPointCadastre)) return false;
        text += Record(point->m_strPointCadastre, x, y);
    }
    // Structure points are coordinates without a name, so they are numbered s1, s2 and so on in
    // list order.
    int number = 0;
    for (const XCoord& point : m_arrPointsStructure)
        text += "PTSTRUC\r\n" + Record(Format("s%d", ++number), point.x, point.y);
    for (const CVisee* visee : GetSurveyedPoints(doc)) {
        // Surveyed points are held in field coordinates; the Helmert transformation brings them
        // into the system of the cadastral points. WritePoints writes the same points
        // untransformed.
        double x = visee->m_dXpt, y = visee->m_dYpt;
        m_helmert.Convert(visee->m_dXpt, visee->m_dYpt, &x, &y);
        text += "PTSTRUC\r\n" + Record(visee->m_strPoint, x, y);
    }

    // Sorting the members into two lists first lets the lines come before the texts, whatever
    // their order in the document. Entities of other kinds are left out.
    std::vector<const XPolyline*> lines;
    std::vector<const XText*> texts;
    for (const XEntity* member : m_members) {
        if (const auto* line = dynamic_cast<const XPolyline*>(member))
            lines.push_back(line);
        else if (const auto* label = dynamic_cast<const XText*>(member))
            texts.push_back(label);
    }
    // A corner shared by several lines is one new point. Coordinates must be exactly equal, and
    // the first vertex met at a position gives the point its name.
    std::vector<const XVertex*> distinct;
    for (const XPolyline* line : lines)
        for (const auto& v : line->GetVertexList())
            if (std::none_of(distinct.begin(), distinct.end(),
                             [&](const XVertex* d) { return d->m_x == v->m_x && d->m_y == v->m_y; }))
                distinct.push_back(v.get());
    // An unnamed vertex takes the last name met, with a counter that restarts at each named
    // vertex. Before the first name, its place in the list serves: unnamed, A, unnamed, unnamed
    // gives 1, A, A-1, A-2.
    std::string base;
    int counter = 0;
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        const XVertex& v = *distinct[i];
        std::string name;
        if (!v.m_name.empty()) {
            name = base = v.m_name;
            counter = 0;
        } else {
            ++counter;
            name = base.empty() ? Format("%d", static_cast<int>(i + 1)) : Format("%s-%d", base.c_str(), counter);
        }
        text += "PTNOUV\r\n" + Record(name, v.m_x, v.m_y);
    }
    // Lines repeat the coordinates instead of naming the points; the same two decimals as in the
    // PTNOUV records make them agree.
    for (const XPolyline* line : lines) {
        text += "LNCONST\r\n";
        for (const auto& v : line->GetVertexList())
            text += Format("01;%010.2lf;%010.2lf\r\n", v->m_x, v->m_y);
    }
    for (const XText* label : texts)
        text += Format("TXT\r\n01;%s;%010.2lf;%010.2lf;%.2lf\r\n", label->m_text.c_str(), label->m_position[0],
                       label->m_position[1], Orientation(label->m_rotation));
    text += "EOF\r\n";
    return true;
}

// Plain field coordinates, without the Helmert transformation or zero padding.
bool XDMPC::WritePoints(std::string& text, const XCadastreDocument& doc) const {
    for (const CVisee* visee : GetSurveyedPoints(doc))
        text += Format("%s %.2lf %.2lf\r\n", visee->m_strPoint.c_str(), visee->m_dXpt, visee->m_dYpt);
    text += "EOF\r\n";
    return true;
}

bool XDMPC::ExportFichiersDA(const XCadastreDocument& doc, const DAHooks& hooks) const {
    if (m_arrParcellesMeres.empty()) {
        Inform("Vous devez renseigner au moins une parcelle mère avant de pouvoir exporter les fichiers");
        return false;
    }
    std::string folder;
    if (!hooks.chooseFolder || !hooks.chooseFolder(folder)) return false;
    const XParcelle& first = *m_arrParcellesMeres.front();
    if (!IsPlainNamePart(m_strNomCommune) || !IsPlainNamePart(first.m_strSection) ||
        !IsPlainNamePart(first.m_strNumero)) {
        Inform("La commune, la section et le numéro de la première parcelle mère forment le nom du fichier DA : "
               "ils ne doivent contenir aucun des caractères \\ / : * ? \" < > |");
        return false;
    }
    // Section AB and number 12 in commune X give XAB12_DA.txt and XAB12_Points.txt. The other
    // mothers play no part in the name.
    const std::string stem = m_strNomCommune + first.m_strSection + first.m_strNumero;
    const std::filesystem::path base(folder);
    const std::filesystem::path daFile = base / (stem + "_DA.txt");
    const std::filesystem::path pointsFile = base / (stem + "_Points.txt");

    std::string da;
    bool daWritten = false;
    // WriteDA may fail with its text half built, so the text reaches the disk only on success. The
    // points file is still attempted after a failure, and the result is true only when both files
    // were written.
    if (WriteDA(da, doc, hooks))
        daWritten = WriteWhole(daFile, da);
    else
        Inform(Format("Le fichier DA %s n'a pas été écrit", daFile.string().c_str()));
    std::string points;
    WritePoints(points, doc);
    const bool pointsWritten = WriteWhole(pointsFile, points);
    return daWritten && pointsWritten;
}
