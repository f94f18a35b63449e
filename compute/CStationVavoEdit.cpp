// Renaming, editing and deleting a station without leaving observations,
// formulas or resumed set-ups pointing at a name that is gone.
#include "compute/CCalculFormule.h"
#include "compute/CCalculVavo.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>

namespace {

// ApplyEditOnce compares stations through this mask, so a change in the other flags alone is not
// carried to linked stations.
constexpr std::uint16_t kKnownBits =
    CStationVavo::kKnownXY | CStationVavo::kKnownZ | CStationVavo::kDecimetricGps;

// Both ends are tested separately, because the station may be the set-up of some observations and
// the sighted point of others.
void RenameInObservations(CStationDocument& doc, const std::string& from, const std::string& to) {
    for (std::size_t i = 0, n = doc.GetViseeCount(); i < n; ++i) {
        CVisee* v = doc.GetViseeAt(i);
        if (!v) continue;
        if (v->m_strStation == from) v->m_strStation = to;
        if (v->m_strPoint == from) v->m_strPoint = to;
    }
}

} // namespace

// Without a document only the name changes. With one, observations, formulas and resumed names are
// rewritten while m_strNumSt still holds the old name, which is replaced last. No check for a
// duplicate is made here, unlike in ApplyEditOnce.
void CStationVavo::Rename(const std::string& newName) {
    if (!m_pDocument) {
        m_strNumSt = newName;
        return;
    }
    CStationDocument& doc = *m_pDocument;
    const std::string old = m_strNumSt;
    doc.FixStationReprises();
    RenameInObservations(doc, old, newName);
    // Each formula is rewritten with its own separator, so the name is replaced as a field and not
    // as a piece of text.
    for (std::size_t i = 0, n = doc.GetCalculCount(); i < n; ++i)
        if (CCalculVavo* c = doc.GetCalculAt(i))
            c->m_strFormule = RenameFormulaField(c->m_strFormule, c->GetSeparator(), old, newName);
    for (std::size_t i = 0, n = doc.GetStationCount(); i < n; ++i)
        if (CStationVavo* s = doc.GetStationAt(i); s && s->m_strReprise == old) s->m_strReprise = newName;
    m_strNumSt = newName;
    doc.MarkDataModified();
}

// Expects this station to hold the edited values already and before to hold the previous ones. The
// visited list lives for one edit and is shared by the whole recursion.
void CStationVavo::ApplyEdit(const CStationVavo& before) {
    std::vector<const CStationVavo*> visited;
    ApplyEditOnce(before, visited);
}

void CStationVavo::TakeKnownState(const CStationVavo& from) {
    for (int bit : {0, 1, 5})
        Set(bit, from.Is(bit));
}

void CStationVavo::ApplyEditOnce(const CStationVavo& before, std::vector<const CStationVavo*>& visited) {
    visited.push_back(this);
    CStationDocument* doc = m_pDocument;
    // A refused edit puts back the whole previous state, not just the name.
    auto restore = [&] {
        *this = before;
        Refresh();
    };
    auto tell = [&](const std::string& text) {
        if (doc)
            doc->ShowViseeMessage(text, kMbIconInformation);
        else
            XShowMessage(kMbIconInformation, text);
    };
    // Only a station that had a name is refused an empty one. The test comes before the document
    // test, so a station outside a document obeys it too.
    if (!before.m_strNumSt.empty() && m_strNumSt.empty()) {
        tell(GetString(54307));
        restore();
        return;
    }
    if (!doc) return;
    if (m_strNumSt != before.m_strNumSt) {
        const std::string& old = before.m_strNumSt;
        // The search for a duplicate precedes the first write to other objects, so a refusal only
        // has this station to restore.
        for (std::size_t i = 0, n = doc->GetStationCount(); i < n; ++i) {
            CStationVavo* s = doc->GetStationAt(i);
            if (s && s != this && s->m_strNumSt == m_strNumSt) {
                tell(FillText(GetFormatString(26212), {m_strNumSt}));
                restore();
                return;
            }
        }
        RenameInObservations(*doc, old, m_strNumSt);
        std::string base;
        for (std::size_t i = 0, n = doc->GetStationCount(); i < n; ++i) {
            CStationVavo* s = doc->GetStationAt(i);
            // A set-up may be linked by its name alone, through GetBaseName. That name still leads
            // to the old one, so the link is written out in m_strReprise.
            if (s && s != this && (s->m_strReprise == old || s->GetBaseName(base) == old))
                s->m_strReprise = m_strNumSt;
        }
    }
    doc->ResolveStationReprises();
    if (m_strReprise != before.m_strReprise && !m_strReprise.empty())
        if (CStationVavo* r = doc->FindStationByName(m_strReprise); r && r != this) {
            // The state and coordinates are taken before the flags are compared below, so a newly
            // chosen link can itself cause the change to be carried on.
            TakeKnownState(*r);
            m_dXst = r->m_dXst;
            m_dYst = r->m_dYst;
            m_dZst = r->m_dZst;
        }
    // Equal known bits end the edit here, even when coordinates differ.
    if ((m_nFlags & kKnownBits) == (before.m_nFlags & kKnownBits)) return;

    for (std::size_t i = 0, n = doc->GetViseeCount(); i < n; ++i) {
        CVisee* v = doc->GetViseeAt(i);
        if (!v || v->m_strPoint != m_strNumSt) continue;
        v->Set(0, Is(0));
        v->Set(1, Is(1));
        // The same state sits at different places: bit 5 of a station is bit 8 of an observation.
        v->Set(8, Is(5));
        // The flags tested are those just set. A stake-out observation keeps its own plane
        // coordinates.
        if ((v->m_nFlags & (CVisee::kKnownXY | CVisee::kStakeOut)) == CVisee::kKnownXY) {
            v->m_dXpt = m_dXst;
            v->m_dYpt = m_dYst;
        }
        if (v->m_nFlags & CVisee::kKnownZ) v->m_dZpt = m_dZst;
    }
    // The other set-ups on the point take the new state; each station is
    // visited once, so two set-ups naming each other do not call back and forth.
    auto carry = [&](CStationVavo& s) {
        if (std::find(visited.begin(), visited.end(), &s) != visited.end()) return;
        if ((s.m_nFlags & kKnownBits) == (m_nFlags & kKnownBits)) return;
        // The copy must precede the changes: the recursive call compares it with the new state,
        // and without a difference it would stop before reaching further set-ups.
        CStationVavo copy(s.m_pDocument);
        copy = s;
        s.TakeKnownState(*this);
        if (Is(0)) {
            s.m_dXst = m_dXst;
            s.m_dYst = m_dYst;
        }
        if (Is(1)) s.m_dZst = m_dZst;
        s.ApplyEditOnce(copy, visited);
    };
    std::string base;
    for (std::size_t i = 0, n = doc->GetStationCount(); i < n; ++i) {
        CStationVavo* s = doc->GetStationAt(i);
        if (s && s != this && (s->GetBaseName(base) == m_strNumSt || s->m_strReprise == m_strNumSt))
            carry(*s);
    }
    // The link is also followed backwards, to the station this one resumes. An explicit
    // m_strReprise wins over the base name, which GetBaseName leaves in base.
    CStationVavo* resumed = nullptr;
    if (!m_strReprise.empty())
        resumed = doc->FindStationByName(m_strReprise);
    else if (GetBaseName(base) != m_strNumSt)
        resumed = doc->FindStationByName(base);
    if (resumed && resumed != this) carry(*resumed);
}

// Follows direct links in both directions without recursion, and overwrites both the current
// coordinates and their m_dX0st, m_dY0st and m_dZ0st counterparts.
void CStationVavo::PropagateToReprises() {
    if (!m_pDocument) return;
    for (std::size_t i = 0, n = m_pDocument->GetStationCount(); i < n; ++i) {
        CStationVavo* s = m_pDocument->GetStationAt(i);
        if (!s || s == this) continue;
        // Empty names are excluded, otherwise unnamed or unlinked stations would match each other.
        const bool linked = (!m_strNumSt.empty() && m_strNumSt == s->m_strReprise) ||
                            (!m_strReprise.empty() && m_strReprise == s->m_strNumSt);
        if (!linked) continue;
        s->m_dXst = s->m_dX0st = m_dXst;
        s->m_dYst = s->m_dY0st = m_dYst;
        s->m_dZst = s->m_dZ0st = m_dZst;
        s->Set(0, Is(0));
        s->Set(1, Is(1));
    }
}

bool CStationVavo::CanDelete() {
    if (!m_pDocument) return true;
    if (const int n = CountVisees(); n > 0) {
        const std::string question = FillText(GetFormatString(26188), {m_strNumSt, std::to_string(n)});
        if (m_pDocument->ShowViseeMessage(question, kMbYesNo | kMbIconQuestion) == kIdYes) return false;
    }
    // The current instrument station is refused whether or not it has observations.
    if (m_pDocument->IsInstrumentStation(*this)) {
        m_pDocument->ShowViseeMessage("Impossible de supprimer la station courante", kMbIconInformation);
        return false;
    }
    return true;
}
