/*
 * Turns the document's records into the sections of a report job. RunDataPrint opens the job and
 * passes it to FeedDataPrint, which first binds empty records to the main categories, then binds
 * and emits the real ones according to the request's kind. A false result from an emit call means
 * the job has stopped, and the feed returns at once. Records are bound by pointer, not copied, so
 * a bound object has to stay alive as long as a section may read it. Without a job the emit calls
 * return true, so an observer sees the whole sequence.
 */
#include "reports/CImpressionDonnees.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "compute/CCalculVavo.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/SurveyPoints.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// Indexed by kind, so the order of the rows is the numbering used by the switches in FeedDataPrint
// and HasDataPrintRecords. PrintKindInfo has the last index, 11, written in its test; a row added
// here needs that bound raised as well. Kinds 0 and 1 share extension and model but differ in
// template.
constexpr XPrintKindInfo kKinds[] = {
    {"cnt", "Impression du carnet", "carnet.cnt", 656},
    {"cnt", "Impression du carnet", "carnet.cnt", 589},
    {"stn", "Impression des stations", "station.stn", 589},
    {"res", "Impression des résultats", "resultat.res", 589},
    {"clc", "Impression des calculs", "calcul.clc", 589},
    {"cdf", "Impression de la codification", "codif.cdf", 656},
    {"imp", "Impression des implantations", "implan.imp", 657},
    {"tan", "Impression des tantièmes", "tantieme.tan", 589},
    {"cdc", "Impression du cahier des charges", "ccharges.cdc", 589},
    {"rev", "Impression des résultats de vérifications", "rverif.rev", 589},
    {"stq", "Impression des statistiques", "stat.stq", 589},
    {"dmp", "Impression DMPC", "dmpc.dmp", 589},
};

// Half a circle is 200 gon, so an angle of pi/4 radians becomes 50.
constexpr double kGonPerRadian = 200.0 / M_PI;

// The observations a list text names, "-" for all of them.
std::vector<CVisee*> PointList(CKestDoc& doc, const std::string& text, CKestDoc::XPointList& list) {
    if (text == "-" || text.empty()) {
        std::vector<CVisee*> all;
        for (std::size_t i = 0; i < doc.GetViseeCount(); ++i)
            all.push_back(doc.GetViseeAt(i));
        return all;
    }
    // The list belongs to the caller, because the parse may put entities in it that the document
    // does not own. The caller releases them after the last use of the returned pointers.
    doc.ParsePointFormula(text, list);
    return list.points;
}

// Each tab gives exactly width blanks whatever its column: with width 4, "ab\tc" becomes "ab",
// four blanks and "c".
std::string ExpandTabs(const std::string& line, int width) {
    std::string out;
    for (char c : line) {
        if (c == '\t')
            out.append(static_cast<std::size_t>(width), ' ');
        else
            out += c;
    }
    return out;
}

// The share table that kind 7 prints: the document's first one.
const CTantieme* FirstShareTable(const CKestDoc& doc) {
    // Feeding and the check for records both go through this function, so they judge the same
    // table.
    return doc.m_arrTantiemes.IsEmpty() ? nullptr : doc.m_arrTantiemes[0];
}

} // namespace

const XPrintKindInfo& PrintKindInfo(int kind) {
    return kKinds[kind >= 0 && kind <= 11 ? kind : 0];
}

std::vector<std::string> ListReportModels(int kind) {
    std::vector<std::string> names;
    const std::string ext = std::string(".") + PrintKindInfo(kind).extension;
    std::error_code ec;
    // A folder that cannot be opened sets ec and yields an end iterator instead of throwing, so
    // the list is simply empty.
    for (const auto& entry : std::filesystem::directory_iterator(GetConfigFolder(), ec)) {
        const std::string name = entry.path().filename().string();
        // The strict comparison asks for at least one character before the extension: ".cnt" is
        // refused, "a.cnt" is kept. Case counts, so "a.CNT" is not listed.
        if (entry.is_regular_file(ec) && name.size() > ext.size() &&
            name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            names.push_back(name);
    }
    // Directory iteration has no defined order, hence the sort.
    std::sort(names.begin(), names.end());
    return names;
}

// The observer is told before the job prints, so it also sees the section at which the job stops.
bool XDataPrintFeed::Emit(int section) {
    if (m_onEmit) m_onEmit(section, m_bound);
    return m_job ? m_job->PrintSection(section) : true;
}

bool XDataPrintFeed::EmitWith(int section, const std::string& name, const std::string& value) {
    if (m_onEmit) {
        // The text goes into a copy of the bindings, so it holds for this section only and m_bound
        // keeps the records. The observer receives the address of the caller's string and should
        // read it during the call.
        auto bound = m_bound;
        bound[name] = &value;
        m_onEmit(section, bound);
    }
    return m_job ? m_job->PrintSection(section, name.c_str(), value.c_str()) : true;
}

bool XDataPrintFeed::EmitWith(int section, const std::vector<std::pair<std::string, std::string>>& texts) {
    if (m_onEmit) {
        auto bound = m_bound;
        // Variable names such as "VISEE.DSP" sit beside category names such as "VISEE" in the same
        // map; here a value is a std::string, not a record.
        for (const auto& [name, value] : texts)
            bound[name] = &value;
        m_onEmit(section, bound);
    }
    return m_job ? m_job->PrintSection(section, texts) : true;
}

void ComputeImplantation(const CStationVavo& station, const std::string& point, double x, double y, double z,
                         CVisee& out) {
    // Stake-out printing passes the same record for point after point, so the fields below must be
    // set on every call; a skipped one would keep the previous point's value.
    out.m_strPoint = point;
    out.m_strStation = station.m_strNumSt;
    out.m_dG = ComputeGisement(station.m_dXst, station.m_dYst, x, y);
    double az = out.m_dG + station.m_dV0;
    // Brings the angle into the range from 0 up to 400 gon: 450 becomes 50, and -30 stays -30
    // after fmod, which keeps the sign, then becomes 370.
    az = std::fmod(az, 400.0);
    if (az < 0) az += 400.0;
    out.m_dAz = az;
    const double dh = std::hypot(x - station.m_dXst, y - station.m_dYst);
    const double dz = z - station.m_dZst;
    out.m_dDh = dh;
    // m_dDz receives an angle in gon, not the height difference: with dh 10, a dz of 10 gives 50
    // and a dz of -10 gives -50. The test on dh gives the vertical case a fixed value.
    out.m_dDz = dh == 0.0 ? 100.0 : std::atan2(dz, dh) * kGonPerRadian;
    // The slope distance itself: dividing DH by a cosine breaks down
    // straight above the station.
    out.m_dDsp = std::hypot(dh, dz);
    out.m_dHp = 0.0;
}

std::string CodificationPrintTitle(const CKestDoc& doc) {
    // The scale is rounded to a whole number, so 499.7 prints as 500.
    return doc.GetCodificationName() + "   " +
           std::to_string(static_cast<long long>(std::llround(doc.GetReferenceScaleDenominator())));
}

CHeader PrintedSiteRecord(const CKestDoc& doc) {
    // Works on a copy, so the replacements below never reach the document's own header.
    CHeader printed = doc.m_header;
    // The reference the site's information gives, and the site's file name
    // for a site that was given no name of its own.
    if (!doc.m_header.m_jobTexts[0].empty()) printed.m_strReference = doc.m_header.m_jobTexts[0];
    // The stem drops the folder and the last extension: "/jobs/lot12.dat" gives "lot12". A site
    // that has never been saved has no path and keeps its empty name.
    if (printed.m_strInfo1.empty() && !doc.GetPathName().empty())
        printed.m_strInfo1 = std::filesystem::path(doc.GetPathName()).stem().string();
    return printed;
}

std::vector<std::string> SurveyPointLines(const CKestDoc& doc) {
    const std::vector<SSurveyPoint> points = CollectSurveyPoints(doc);
    if (points.empty()) return {};
    std::vector<std::string> lines = {std::string(), GetString(60135), GetString(60136)};
    // The widths pad but do not cut: a name of 14 characters pushes the rest of its line two
    // columns to the right.
    for (const SSurveyPoint& p : points)
        lines.push_back(platform::text::Format("%-12s %-14s %14.3f %14.3f %10.3f  %s", p.name.c_str(),
                                               p.code.c_str(), p.x, p.y, p.z, p.station.c_str()));
    return lines;
}

void FeedDataPrint(CKestDoc& doc, const XDataPrintRequest& request, XDataPrintFeed& feed) {
    // The report reads its dictionary again when the job ends, after this
    // feed: the records bound here live on until the next print.
    struct Records {
        CHeader site;
        CVisee visee;
        CStationVavo station;
        CCalculVavo calcul;
        CCode code;
        CDeport deport;
    };
    // Never destroyed at exit, where the records' owners may be gone.
    static Records* held = nullptr;
    // One set of records exists at a time. A job fed earlier must have ended before the next call,
    // which deletes the records that job's dictionary may still point to.
    delete held;
    held = new Records();
    held->site = PrintedSiteRecord(doc);
    CVisee& emptyVisee = held->visee;
    CStationVavo& emptyStation = held->station;
    CCalculVavo& emptyCalcul = held->calcul;
    CCode& emptyCode = held->code;
    CDeport& emptyDeport = held->deport;
    // These categories get an object before the first section, so a model that uses one the kind
    // does not feed reads an empty record.
    feed.Bind("DOSSIER", &held->site);
    feed.Bind("VISEE", &emptyVisee);
    feed.Bind("STATION", &emptyStation);
    feed.Bind("CALCUL", &emptyCalcul);
    feed.Bind("CODE", &emptyCode);
    feed.Bind("DEPORT", &emptyDeport);

    CKestDoc::XPointList list;
    // The destructor releases the parsed entities on every way out, including the many early
    // returns below. It is declared after the list, so it runs while the list still exists.
    struct Release {
        CKestDoc::XPointList& list;
        ~Release() { CKestDoc::DeleteUnattachedEntities(list); }
    } release{list};
    switch (request.kind) {
    case 0:
    case 1:
        for (CVisee* v : PointList(doc, request.listText, list)) {
            // Kind 1 keeps the sightings whose point bears the name of a station.
            if (request.kind == 1 && !doc.FindStationByName(v->m_strPoint)) continue;
            feed.Bind("VISEE", v);
            // A sighting of angles alone measured no distance: its cells stay empty.
            const bool noDistance = v->m_dDsp == 0.0 && (v->m_dAz != 0.0 || v->m_dDz != 0.0);
            // With DSP 0 and AZ 120 the two distance cells are blanked for this section; when DSP
            // and both angles are zero, the plain Emit prints the record as it stands.
            if (noDistance ? !feed.EmitWith(50, {{"VISEE.DSP", ""}, {"VISEE.DH", ""}}) : !feed.Emit(50))
                return;
        }
        break;
    case 2:
        for (std::size_t i = 0; i < doc.GetStationCount(); ++i) {
            feed.Bind("STATION", doc.GetStationAt(i));
            if (!feed.Emit(50)) return;
        }
        break;
    case 3: {
        doc.UpdateAllViews(nullptr, 33);
        std::ifstream in(doc.m_szReportFile);
        if (!in)
            XShowMessage(kMbIconError,
                         FillMessage("Impossible d'ouvrir le fichier %s", {doc.m_szReportFile}));
        // Keeps the width usable whatever the request says: 0 becomes 1 and 40 becomes 19.
        const int width = std::clamp(request.tabStops, 1, 19);
        std::string line;
        // After a failed open the stream tests false, so the loop is skipped and the feed goes on
        // to the point lines.
        while (in && std::getline(in, line)) {
            // A file with CR LF line ends leaves the CR on the line where getline splits at LF
            // alone.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The cut comes before the tabs are expanded, so the printed text can be longer: 254
            // characters with one tab at width 8 give 261.
            if (line.size() > 254) line.resize(254);
            // The line reaches the model as the variable's value for this
            // printing.
            if (!feed.EmitWith(50, "RESULTAT.LIGNE", ExpandTabs(line, width))) return;
        }
        // The results end with where the points are, whatever the log holds
        // and even without one.
        for (const std::string& point : SurveyPointLines(doc))
            if (!feed.EmitWith(50, "RESULTAT.LIGNE", point)) return;
        break;
    }
    case 4:
        for (std::size_t i = 0; i < doc.GetCalculCount(); ++i) {
            feed.Bind("CALCUL", doc.GetCalculAt(i));
            if (!feed.Emit(50)) return;
        }
        break;
    case 5: {
        std::vector<CCode*> codes;
        if (request.listText == "-" || request.listText.empty()) {
            for (std::size_t i = 0; i < doc.GetCodeCount(); ++i)
                if (CCode* c = doc.GetCodeAt(i)) codes.push_back(c);
        } else if (!doc.ParseCodeRangeList(request.listText, codes)) {
            // A list that does not parse prints nothing, not even the codes read before the error.
            break;
        }
        for (CCode* code : codes) {
            CDeport* first = code->GetDeport(0);
            feed.Bind("CODE", code);
            // The empty record replaces the deport of the code before, which would otherwise stay
            // bound and print under this code.
            feed.Bind("DEPORT", first ? first : &emptyDeport);
            bool ok = true;
            switch (code->m_nType) {
            case CCode::kPoint:
                ok = feed.Emit(50);
                break;
            case CCode::kSymbol:
                ok = feed.Emit(50) && feed.Emit(55);
                break;
            case CCode::kAlignment:
                // Section 50 is for the code and 51 follows it; the deports then come in their
                // stored order.
                ok = feed.Emit(50) && feed.Emit(51);
                for (const auto& deport : code->m_lstDeports) {
                    if (!ok) break;
                    feed.Bind("DEPORT", deport.get());
                    // The first option set decides, and the break limits a deport to one section:
                    // option 3 emits 53, and options 2 and 4 together emit 52 alone.
                    for (int option = 1; option <= 4; ++option) {
                        if (deport->TestOption(option)) {
                            ok = feed.Emit(50 + option);
                            break;
                        }
                    }
                }
                break;
            default: // macros print nothing
                break;
            }
            // Inside the switch a break leaves only the switch, so ok carries a stopped job out to
            // this test.
            if (!ok) return;
        }
        break;
    }
    case 6: {
        // The point list is parsed once and used again for each station.
        const std::vector<CVisee*> points = PointList(doc, request.listText, list);
        CVisee computed;
        for (const std::string& name : request.stations) {
            CStationVavo* station = doc.FindStationByName(name);
            // A name that matches no station is passed over without a message.
            if (!station) continue;
            feed.Bind("STATION", station);
            // Section 51 comes once per station, ahead of the section 50 of each of its points.
            if (!feed.Emit(51)) return;
            for (CVisee* p : points) {
                // A station is not staked out from itself.
                if (p->m_strPoint == station->m_strNumSt) continue;
                double x = p->m_dXpt, y = p->m_dYpt, z = p->m_dZpt;
                // A point that is also a station takes the station's coordinates in place of those
                // of the sighting.
                if (const CStationVavo* target = doc.FindStationByName(p->m_strPoint))
                    x = target->m_dXst, y = target->m_dYst, z = target->m_dZst;
                ComputeImplantation(*station, p->m_strPoint, x, y, z, computed);
                feed.Bind("VISEE", &computed);
                if (!feed.Emit(50)) return;
            }
        }
        break;
    }
    case 7:
        if (const CTantieme* table = FirstShareTable(doc))
            for (const auto& row : table->m_arrElements) {
                // Null rows are skipped here and ignored by HasDataPrintRecords, and the two must
                // stay in step.
                if (!row) continue;
                feed.Bind("COPROPRIETE", const_cast<CTantieme*>(table));
                feed.Bind("TANTIEME", row.get());
                if (!feed.Emit(50)) return;
            }
        break;
    case 8:
        feed.Bind("CAHIERDESCHARGES", &doc.m_cahierDesCharges);
        for (const auto& rule : doc.m_cahierDesCharges.m_regles) {
            feed.Bind("REGLE", rule.get());
            if (!feed.Emit(50)) return;
        }
        break;
    case 9: {
        feed.Bind("CAHIERDESCHARGES", &doc.m_cahierDesCharges);
        // Lives outside the loop, so the bound address stays the same while the record is reset
        // for each result.
        XEntityRecord entity;
        for (const auto& result : doc.m_cahierDesCharges.m_results) {
            // A result without entity prints empty entity fields, never
            // those of the result before it.
            entity = XEntityRecord();
            if (result->m_pEntity) result->m_pEntity->BindEntityRecord(nullptr, entity);
            feed.Bind("ENTITE", &entity);
            feed.Bind("REGLE", result->m_pRegle);
            if (!feed.Emit(50)) return;
        }
        break;
    }
    default:
        // Statistics and cadastral documents have no records in the
        // document yet.
        std::cerr << "kestrane: print kind " << request.kind << " has no records to print\n";
        break;
    }
}

// True from the default branch promises no records: a document without stations still gives true
// for kind 2.
bool HasDataPrintRecords(const CKestDoc& doc, int kind) {
    switch (kind) {
    case 7: {
        const CTantieme* table = FirstShareTable(doc);
        return table && std::any_of(table->m_arrElements.begin(), table->m_arrElements.end(),
                                    [](const auto& row) { return row != nullptr; });
    }
    case 8:
        return !doc.m_cahierDesCharges.m_regles.empty();
    case 9:
        return !doc.m_cahierDesCharges.m_results.empty();
    case 10:
        return false;
    default:
        return true;
    }
}

bool RunDataPrint(CKestDoc& doc, const XDataPrintRequest& request, const std::string& model,
                  const std::string& title, int copies, bool preview) {
    // The job's title is cut to its first 80 bytes.
    XReportJob job(model, title.substr(0, 80), preview, 0);
    if (!job.IsValid()) return false;
    job.SetCopies(copies, false);
    XDataPrintFeed feed(&job);
    FeedDataPrint(doc, request, feed);
    // True means that the model was loaded; a feed that stopped early or emitted nothing gives
    // true as well.
    return true;
}

bool LaunchReportDesigner(const std::string& designerFile) {
    std::error_code ec;
    // With ec the test does not throw, and a path that cannot be examined is treated as missing.
    if (!std::filesystem::exists(designerFile, ec)) {
        // Say where the file is looked for and how it comes there.
        XShowMessage(
            kMbIconError,
            FillMessage("Impossible de trouver %s\nEnregistrez ce fichier depuis le concepteur d'éditions "
                        "Morvalent dans le dossier de configuration, puis relancez la commande.",
                        {designerFile}));
        return false;
    }
    // One argument, blanks and all: no shell ever sees the path.
    if (!QProcess::startDetached("Morvalent", {QString::fromStdString("-V" + designerFile)})) {
        XShowMessage(kMbIconError,
                     "Impossible de lancer Morvalent\nInstallez le concepteur d'éditions Morvalent "
                     "et placez son programme dans un dossier du PATH.");
        return false;
    }
    // The designer runs detached: true says that it was started, and nothing here waits for it or
    // learns how it ended.
    return true;
}
