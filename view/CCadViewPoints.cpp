/*
 * Creates known points and sightings in the field book from dialog answers, and hands picks and
 * keys to the view's parts. Both creation methods first ask GetNextPointName for a free name as
 * the proposal, then run a dialog hook, and touch the field book only when that hook returns true.
 * Whatever the outcome, they end by switching back to the selection tool. A pick or key goes to
 * the parts in list order, and the first part that returns true keeps the later ones from being
 * asked.
 */
#include "view/CCadView.h"

#include "compute/CStationVavo.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "view/CDrawTool.h"

#include <memory>
#include <string_view>
#include <unordered_set>

XTraversePasses CCadView::s_traversePasses = LotTraversePasses();

// The leading :: is needed: inside the class the member's own name hides the free function of the
// same name.
int CCadView::RecomputeTraverse(CCalculVavo& record, bool& regenerate) {
    return ::RecomputeTraverse(record, regenerate, s_traversePasses);
}

// Raises the number at the end of a name by one: "A9" gives "A10", "P007" gives "P8", and "P",
// which has no number, gives "P1".
std::string NextPointName(const std::string& name) {
    std::size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    // The number is counted up as text, so that it may have any length;
    // like a printed number it has no leading zeros.
    std::string number = name.substr(digits);
    number.erase(0, number.find_first_not_of('0'));
    if (number.empty()) number = "0";
    std::size_t i = number.size();
    while (i > 0 && number[i - 1] == '9')
        number[--i] = '0';
    if (i == 0)
        number.insert(number.begin(), '1');
    else
        ++number[i - 1];
    return name.substr(0, digits) + number;
}

void CCadView::GetNextPointName(std::string& out) {
    if (m_pDocument) {
        // One set of the names taken per call: a long run of taken names
        // costs one look-up each.
        std::unordered_set<std::string_view> taken;
        // The set holds views into the stored names, not copies, so the field book must not change
        // until the search below is over.
        for (std::size_t i = 0; i < FieldBookOf(m_pDocument)->GetStationCount(); ++i)
            if (const CStationVavo* s = FieldBookOf(m_pDocument)->GetStationAt(i))
                taken.insert(s->m_strNumSt);
        for (std::size_t i = 0; i < FieldBookOf(m_pDocument)->GetViseeCount(); ++i)
            if (const CVisee* v = FieldBookOf(m_pDocument)->GetViseeAt(i)) taken.insert(v->m_strPoint);
        // The search moves m_strNumpt itself, so the next call starts from the name found here. A
        // free name is not used up by asking: it is proposed again until a station or sighting
        // bears it.
        while (taken.count(m_strNumpt))
            m_strNumpt = NextPointName(m_strNumpt);
    }
    out = m_strNumpt;
}

CVisee* CCadView::CreerPointConnu(double x, double y, double z) {
    XKnownPointAnswer answer;
    GetNextPointName(answer.point);
    CVisee* target = nullptr;
    if (m_pDocument && m_runKnownPointDialog && m_runKnownPointDialog(answer)) {
        // Only an answer that asks for an update looks for an existing sighting; if none has that
        // name, a new one is made as usual.
        const std::ptrdiff_t found =
            answer.update ? FieldBookOf(m_pDocument)->FindViseeIndex(answer.point) : -1;
        std::unique_ptr<CVisee> made;
        if (found >= 0) {
            target = FieldBookOf(m_pDocument)->GetViseeAt(static_cast<std::size_t>(found));
        } else {
            made = std::make_unique<CVisee>();
            made->SetDocument(FieldBookOf(m_pDocument));
            target = made.get();
        }
        target->m_strPoint = answer.point;
        target->m_strCode = answer.code;
        target->m_dXpt = x;
        target->m_dYpt = y;
        target->m_nFlags |= CVisee::kKnownXY;
        // A sighting already in the book is mirrored at once; a new one has to wait until AddVisee
        // has filed it.
        if (!made) target->UpdateMirror();
        // An altitude of exactly 0.0 counts as not known, even when the answer says it is known.
        if (answer.knownZ && z != 0.0) {
            target->m_dZpt = z;
            target->m_nFlags |= CVisee::kKnownZ;
            if (!made) target->UpdateMirror();
        }
        if (made) {
            CVisee* kept = nullptr;
            FieldBookOf(m_pDocument)->AddVisee(made, -1, 0, &kept);
            if (kept) target = kept;
            if (target) target->UpdateMirror();
        }
        if (m_bNumptPoint) Invalidate(false);
    }
    CDrawTool::SelectTool(CDrawTool::kSelection);
    return target;
}

CVisee* CCadView::CreerVisee(const double world[3]) {
    XSightingAnswer answer;
    // The last station of the book is proposed; without stations the answer keeps its initial
    // value.
    if (m_pDocument && FieldBookOf(m_pDocument)->GetStationCount() > 0)
        if (const CStationVavo* last =
                FieldBookOf(m_pDocument)->GetStationAt(FieldBookOf(m_pDocument)->GetStationCount() - 1))
            answer.station = last->m_strNumSt;
    GetNextPointName(answer.point);
    CVisee* made = nullptr;
    if (m_pDocument && m_runSightingDialog && m_runSightingDialog(answer)) {
        made = FieldBookOf(m_pDocument)
                   ->AddViseeFromCoord(world[0], world[1], world[2], answer.station, answer.point,
                                       answer.code, answer.update, answer.knownZ);
        if (made && m_bNumptVisee) Invalidate(false);
    }
    CDrawTool::SelectTool(CDrawTool::kSelection);
    return made;
}

bool CCadView::FindPointAt(const double point[3]) {
    for (const auto& part : m_parts)
        if (part->StakeOutPoint(point)) return true;
    return false;
}

bool CCadView::OnCommandLineKey(unsigned key, const std::string& commandText) {
    for (const auto& part : m_parts)
        if (part->OnCommandLineKey(key, commandText)) return true;
    return false;
}

bool CCadView::Implanter(XEntity* entity, const double picked[3], int kind) {
    for (const auto& part : m_parts)
        if (part->StakeOutEntity(entity, picked, kind)) return true;
    return false;
}
