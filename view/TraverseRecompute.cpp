#include "view/TraverseRecompute.h"

#include "document/XAppServices.h"
#include "fieldbook/CVisee.h"
#include "settings/XGeneralOptions.h"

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
