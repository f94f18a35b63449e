#include "view/TraverseRecompute.h"

#include "compute/CCalculVavo.h"
#include "compute/CPolygonale.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "document/XAppServices.h"
#include "fieldbook/CVisee.h"
#include "settings/XGeneralOptions.h"

#include <map>
#include <memory>
#include <set>
#include <string>

int RecomputeTraverse(CCalculVavo& record, bool& regenerate, const XTraversePasses& passes) {
    regenerate = false;
    if (!passes.adjust) return 0;
    XAppServices* app = GetAppServices();
    const bool compensate = !app || app->GetOptions().m_bCompensationPolygonale != 0;
    const double threshold = app ? app->GetOptions().m_dSeuilRegenerationDessin : 0.03;
    auto displacement = [&] { return passes.displacement ? passes.displacement(record) : 0.0; };

    int status = passes.adjust(record);
    const double before = displacement();
    if (status == 1 && compensate && passes.secondPass) {
        std::vector<CVisee*> work;
        status = passes.secondPass(record, work);
        if (status == 1 && compensate && passes.compute) status = passes.compute(record);
    }
    regenerate = before > threshold || displacement() > threshold;

    // A measure the observation lacks cannot stay marked on its reciprocal.
    if (passes.reciprocals)
        for (const auto& [visee, reciprocal] : passes.reciprocals(record)) {
            if (!visee || !reciprocal) continue;
            const std::pair<std::uint32_t, std::uint32_t> rules[] = {{0x1, 0x8}, {0x4, 0x40}, {0x2, 0x10}};
            for (const auto& [own, theirs] : rules)
                if (!(visee->m_nFlags & own) && (reciprocal->m_nFlags & theirs)) {
                    reciprocal->m_nFlags &= ~theirs;
                    reciprocal->UpdateMirror();
                }
        }
    if (passes.clear) passes.clear(record);
    return status;
}

XTraversePasses LotTraversePasses() {
    // What one recomputation carries from its first pass to the emptying.
    struct Run {
        CalculRunJournal journal;
        std::vector<CStationVavo*> stations;
        bool done = false;
    };
    auto run = std::make_shared<Run>();
    XTraversePasses passes;
    passes.adjust = [run](CCalculVavo& record) {
        *run = Run{};
        CStationDocument* document = record.GetDocument();
        if (!document) return static_cast<int>(kCalculFailed);
        record.GetPolygonale().m_nOption = document->GetViseeOptions().m_bErreurCalculApproche ? 1 : 0;
        run->journal.KeepAllStations(*document);
        const int status = record.PrepareLot();
        for (const auto& v : record.GetSommets())
            if (v->m_pStation) run->journal.KeepViseesFrom(*document, v->m_pStation->m_strNumSt);
        return status;
    };
    passes.secondPass = [run](CCalculVavo& record, std::vector<CVisee*>&) {
        return record.CalculLot(run->stations, 0);
    };
    passes.compute = [run](CCalculVavo& record) {
        int status = kCalculDone;
        if (record.m_wFlags & CCalculVavo::kAltimetrie) status = record.CalculLotZ(run->stations, 0);
        if (status == kCalculDone && record.GetDocument()) {
            ApplyComputedStations(*record.GetDocument(), run->stations,
                                  !(record.m_wFlags & CCalculVavo::kPasDePointsDeDetail));
            run->done = true;
        }
        return status;
    };
    passes.displacement = [](const CCalculVavo& record) { return record.GetPolygonale().m_dLargestChange; };
    passes.reciprocals = [](CCalculVavo& record) {
        std::vector<std::pair<CVisee*, CVisee*>> pairs;
        const CStationDocument* document = record.GetDocument();
        if (!document) return pairs;
        std::set<std::string> names;
        for (const auto& v : record.GetSommets())
            if (v->m_pStation) names.insert(v->m_pStation->m_strNumSt);
        // The first observation of each station onto each other station.
        std::map<std::pair<std::string, std::string>, CVisee*> first;
        std::vector<CVisee*> legs;
        for (std::size_t i = 0, n = document->GetViseeCount(); i < n; ++i) {
            CVisee* o = document->GetViseeAt(i);
            if (!o || !names.count(o->m_strStation) || !names.count(o->m_strPoint)) continue;
            legs.push_back(o);
            first.emplace(std::pair{o->m_strStation, o->m_strPoint}, o);
        }
        for (CVisee* o : legs)
            if (const auto it = first.find({o->m_strPoint, o->m_strStation}); it != first.end())
                pairs.emplace_back(o, it->second);
        return pairs;
    };
    passes.clear = [run](CCalculVavo& record) {
        if (!run->done && record.GetDocument()) run->journal.Restore(*record.GetDocument());
        record.GetPolygonale().RemoveAll();
        record.ClearWork();
        *run = Run{};
    };
    return passes;
}
