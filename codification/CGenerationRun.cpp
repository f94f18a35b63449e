/*
 * Puts off the costly work of codes while a run is open and does it once at the end. Nesting
 * depth, run number and the waiting list are function statics shared by all runs, without a lock.
 * Defer merges work bits into a code's single entry, and the outermost destructor empties the
 * list. The entries hold plain pointers, so Forget must be called before a waiting code is
 * deleted.
 */
#include "codification/CGenerationRun.h"

#include "codification/CCode.h"
#include "codification/CCodeGenerationState.h"
#include "codification/objects/XCode.h"
#include "surfaces/entities/XPolyline.h"

#include <algorithm>
#include <vector>

namespace {

struct Waiting {
    CCode* code;
    unsigned work;
};

unsigned& Serial() {
    static unsigned serial = 0;
    return serial;
}

int& Depth() {
    static int depth = 0;
    return depth;
}

std::vector<Waiting>& Codes() {
    static std::vector<Waiting> codes;
    return codes;
}

} // namespace

CGenerationRun::CGenerationRun() {
    // Only the outermost run takes a number, and a wrap to 0 is skipped because Current returns 0
    // for "no run".
    if (Depth()++ == 0 && ++Serial() == 0) ++Serial();
}

CGenerationRun::~CGenerationRun() {
    // Depth is already 0 while the list is emptied, so Defer refuses and work started from here is
    // done at once.
    if (--Depth() > 0) return;
    // Building the offsets of one code may file nodes of another: each is
    // taken off the list before its work is done.
    while (!Codes().empty()) {
        const Waiting waiting = Codes().front();
        Codes().erase(Codes().begin());
        CCode& code = *waiting.code;
        if (!code.m_pCode || code.m_bFinished) continue;
        // In the order the last node would have done them.
        if (waiting.work & kDatabase)
            if (XPolyline* line = code.m_pGeneration ? code.m_pGeneration->polyline : nullptr;
                line && !line->m_idDwg.IsNull())
                line->UpdateDwgEntity();
        if (waiting.work & kOffsets) code.BuildDeports(false);
    }
}

unsigned CGenerationRun::Current() {
    return Depth() > 0 ? Serial() : 0;
}

bool CGenerationRun::Defer(CCode* code, Work work) {
    if (Depth() <= 0 || !code) return false;
    auto it =
        std::find_if(Codes().begin(), Codes().end(), [code](const Waiting& w) { return w.code == code; });
    if (it == Codes().end())
        Codes().push_back({code, static_cast<unsigned>(work)});
    else
        it->work |= work;
    return true;
}

void CGenerationRun::Forget(const CCode* code) {
    std::erase_if(Codes(), [code](const Waiting& w) { return w.code == code; });
}
