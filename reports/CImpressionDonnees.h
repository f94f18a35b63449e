// What the data printing prints: the print kinds with their models, and the
// feeding of each kind's records into a report job, one section per record.
//
// The feed binds records to the job's dictionary categories and emits the
// kind's sections; without a job it only tells an observer, so that the
// choice and order of records can be checked on their own.
#pragma once

#include "document/CHeader.h"
#include "fieldbook/CVisee.h"
#include "reports/engine/XReport.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CKestDoc;
class CStationVavo;

struct XPrintKindInfo {
    const char* extension;
    const char* title;
    const char* defaultModel;
    unsigned templateId;
};
// Kinds 0 to 11; kind 0 for a number outside.
const XPrintKindInfo& PrintKindInfo(int kind);

// The model files of a kind in the configuration folder, sorted.
std::vector<std::string> ListReportModels(int kind);

class XDataPrintFeed {
public:
    explicit XDataPrintFeed(XReportJob* job) : m_job(job) {}
    template <class T> void Bind(const char* category, T* object) {
        if (m_job) m_job->GetDico().SetCategory(category, object);
        m_bound[category] = object;
    }
    bool Emit(int section);
    // A section where the variable of that name takes the text for this
    // printing.
    bool EmitWith(int section, const std::string& name, const std::string& value);
    // The same with several variables at once.
    bool EmitWith(int section, const std::vector<std::pair<std::string, std::string>>& texts);
    // The objects bound when a section is emitted, by category.
    std::function<void(int section, const std::map<std::string, const void*>& bound)> m_onEmit;

private:
    XReportJob* m_job;
    std::map<std::string, const void*> m_bound;
};

struct XDataPrintRequest {
    int kind = 0;
    std::string listText = "-";
    std::vector<std::string> stations; // kind 6, in list order
    int tabStops = 8;                  // kind 3: the pad's tab width in characters
};

// The site record as the prints show it: the reference of the site's
// information, and the site's file name as its name when it has none.
CHeader PrintedSiteRecord(const CKestDoc& doc);

// The coordinates of the survey's points with which the results print
// ends: a blank line, a title, the column heads and one fixed-width line a
// point (name, code, X, Y, Z to the millimetre, station); none for a survey
// that located nothing.
std::vector<std::string> SurveyPointLines(const CKestDoc& doc);

// Binds the empty records and feeds the kind's records.
void FeedDataPrint(CKestDoc& doc, const XDataPrintRequest& request, XDataPrintFeed& feed);
// False for a kind that has nothing to print in the document: shares
// without a row (kind 7), a rule book without rules (8) or without results
// (9), and statistics (10), whose records are not kept yet; an empty report
// is then never made. True for the other kinds.
bool HasDataPrintRecords(const CKestDoc& doc, int kind);

// The stake-out observation of a point from a station: bearing, distances
// and the elevation angle (100 gon straight above); DSP is the slope
// distance.
void ComputeImplantation(const CStationVavo& station, const std::string& point, double x, double y, double z,
                         CVisee& out);

// The title of a codification print: the library's name, three blanks and
// its reference scale.
std::string CodificationPrintTitle(const CKestDoc& doc);

// Prints the kind to its model: false when the model cannot be loaded.
bool RunDataPrint(CKestDoc& doc, const XDataPrintRequest& request, const std::string& model,
                  const std::string& title, int copies, bool preview);

// Starts the report designer ("Morvalent", found on the PATH) on the
// designer file; false with the message shown.
bool LaunchReportDesigner(const std::string& designerFile);
