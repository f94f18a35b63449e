#include "document/ExternalPointTable.h"

#include "compute/CStationVavo.h"
#include "document/XDocFieldBook.h"
#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "fieldbook/CVisee.h"
#include "grids/data/CDataSet.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <charconv>
#include <cmath>
#include <unordered_set>

using kst::document::kIconQuestionYesNo;
using kst::document::TellUser;

namespace {

constexpr std::uint32_t kAlreadyThere = 54270;
constexpr std::uint32_t kViseeProgress = 52133;
constexpr std::uint32_t kStationProgress = 52121;
constexpr std::uint32_t kNotANumber = 59480;
constexpr int kYes = 6;

constexpr std::uint32_t kNumberAsNumber = kPtNumberShort | kPtNumberLong;

// A name a numeric number column can hold: digits only, within 32 bits.
bool AsNumber(const std::string& name, std::int32_t& number) {
    if (name.empty()) return false;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    return error == std::errc() && end == name.data() + name.size();
}

// The record of a point name, read into the data set; false when the table
// has none or the name cannot be one of its numbers.
bool FindRecord(CDataSet& set, const std::string& name) {
    std::int32_t number = 0;
    if ((set.m_nTypeFlags & kNumberAsNumber) && !(set.m_nTypeFlags & kPtNumberText) &&
        !AsNumber(name, number))
        return false;
    set.SetNumberFilter(name);
    return set.Open() && !set.IsEOF();
}

void Fill(CDataSet& set, const std::string& name, double x, double y, double z) {
    set.m_strNumero = name;
    std::int32_t number = 0;
    AsNumber(name, number);
    set.m_nNumero = set.m_lNumero = number;
    const auto put = [](double value, std::string& text, float& single, double& real) {
        text = platform::text::Format("%.3lf", value);
        single = static_cast<float>(value);
        real = value;
    };
    put(x, set.m_strX, set.m_fX, set.m_dX);
    put(y, set.m_strY, set.m_fY, set.m_dY);
    put(z, set.m_strZ, set.m_fZ, set.m_dZ);
}

void Fill(CDataSet& set, const CVisee& visee) {
    Fill(set, visee.m_strPoint, visee.m_dXpt, visee.m_dYpt, visee.m_dZpt);
}

// A coordinate the table holds as the text "nan" or "inf" is no number: the
// point keeps its own, and the report says so.
bool Finite(XDocFieldBook& doc, const CDataSet& set, const std::string& name, bool planimetry, bool altimetry) {
    if ((!planimetry || (std::isfinite(set.m_dX) && std::isfinite(set.m_dY))) &&
        (!altimetry || std::isfinite(set.m_dZ)))
        return true;
    doc.PrintReportText(-1,
                        platform::text::Format("Point %s: la table externe donne une coordonnée qui n'est "
                                               "pas un nombre, le point n'est pas mis à jour\n",
                                               name.c_str()));
    return false;
}

bool HasZ(const CDataSet& set) {
    return (set.m_nTypeFlags & (kPtZText | kPtZSingle | kPtZDouble)) != 0;
}

bool HasXY(const CDataSet& set) {
    return (set.m_nTypeFlags & (kPtXText | kPtXSingle | kPtXDouble)) &&
           (set.m_nTypeFlags & (kPtYText | kPtYSingle | kPtYDouble));
}

// The progress of the update, closed when it goes.
class Progress {
public:
    explicit Progress(std::size_t total) : m_app(GetAppServices()), m_total(total) {
        if (m_app) m_app->BeginProgress("Visée xxxxx        ");
    }
    ~Progress() {
        if (m_app) m_app->EndProgress();
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void Step(std::uint32_t text, const std::string& name) {
        ++m_done;
        if (m_app)
            m_app->StepProgress(static_cast<int>(m_done * 100 / (m_total ? m_total : 1)),
                                FillText(GetString(text), {name}));
    }

private:
    XAppServices* m_app;
    std::size_t m_total;
    std::size_t m_done = 0;
};

} // namespace

int ExportViseesToExternalTable(const std::vector<CVisee*>& visees, CDataSet& set) {
    int written = 0;
    for (const CVisee* visee : visees) {
        if (!visee) continue;
        std::int32_t number = 0;
        // A numeric number column cannot hold a name that is no number.
        if (!(set.m_nTypeFlags & kPtNumberText) && !AsNumber(visee->m_strPoint, number)) continue;
        if (FindRecord(set, visee->m_strPoint)) {
            if (TellUser(FillText(GetString(kAlreadyThere), {visee->m_strPoint}), kIconQuestionYesNo) != kYes)
                continue;
            set.Edit();
        } else {
            set.AddNew();
        }
        Fill(set, *visee);
        if (set.Update()) ++written;
    }
    set.ClearFilter();
    return written;
}

bool ExportStationsToExternalTable(XDocFieldBook& doc, const std::vector<CStationVavo*>& stations, CDataSet& set,
                                   int& written) {
    written = 0;
    Progress progress(stations.size());
    bool whole = true;
    for (const CStationVavo* station : stations) {
        if (!station) continue;
        const std::string& name = station->m_strNumSt;
        progress.Step(kStationProgress, name);
        std::int32_t number = 0;
        if (!(set.m_nTypeFlags & kPtNumberText) && !AsNumber(name, number)) {
            doc.PrintReportText(-1, FillText(GetString(kNotANumber), {name}) + "\n");
            continue;
        }
        set.SetNumberFilter(name);
        if (!set.Open()) {
            whole = false;
            break;
        }
        if (!set.IsEOF()) {
            if (TellUser(FillText(GetString(kAlreadyThere), {name}), kIconQuestionYesNo) != kYes) continue;
            set.Edit();
        } else {
            set.AddNew();
        }
        Fill(set, name, station->m_dXst, station->m_dYst, station->m_dZst);
        if (!set.Update()) {
            whole = false;
            break;
        }
        ++written;
    }
    set.ClearFilter();
    return whole;
}

int UpdateFromExternalTable(XDocFieldBook& doc, const std::vector<CVisee*>& visees, CDataSet& set, bool planimetry,
                            bool altimetry) {
    planimetry = planimetry && HasXY(set);
    altimetry = altimetry && HasZ(set);
    int changed = 0;
    std::unordered_set<std::string> stations;
    for (std::size_t i = 0, n = doc.GetStationCount(); i < n; ++i)
        if (const CStationVavo* station = doc.GetStationAt(i)) stations.insert(station->m_strNumSt);
    Progress progress(visees.size() + doc.GetStationCount());
    for (CVisee* visee : visees) {
        if (!visee) continue;
        progress.Step(kViseeProgress, visee->m_strPoint);
        if (stations.count(visee->m_strPoint) || !FindRecord(set, visee->m_strPoint)) continue;
        if (!Finite(doc, set, visee->m_strPoint, planimetry, altimetry)) continue;
        if (planimetry) {
            visee->m_dXpt = set.m_dX;
            visee->m_dYpt = set.m_dY;
            visee->m_nFlags |= CVisee::kKnownXY;
        }
        if (altimetry) {
            visee->m_dZpt = set.m_dZ;
            if (visee->m_dZpt != 0.0) visee->m_nFlags |= CVisee::kKnownZ;
        }
        visee->UpdateExtents();
        visee->UpdateMirror();
        doc.MarkDataModified();
        ++changed;
    }
    for (std::size_t i = 0, n = doc.GetStationCount(); i < n; ++i) {
        CStationVavo* station = doc.GetStationAt(i);
        if (!station) continue;
        progress.Step(kStationProgress, station->m_strNumSt);
        if (!FindRecord(set, station->m_strNumSt)) continue;
        if (!Finite(doc, set, station->m_strNumSt, planimetry, altimetry)) continue;
        if (planimetry) {
            station->m_dXst = set.m_dX;
            station->m_dYst = set.m_dY;
            station->m_nFlags |= CStationVavo::kKnownXY;
        }
        if (altimetry) {
            station->m_dZst = set.m_dZ;
            if (station->m_dZst != 0.0) station->m_nFlags |= CStationVavo::kKnownZ;
        }
        doc.UpdateDrawing(*station);
        doc.MarkDataModified();
        ++changed;
    }
    set.ClearFilter();
    return changed;
}
