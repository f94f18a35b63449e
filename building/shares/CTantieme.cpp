/*
 * Splits a whole-number base over the units of a table in proportion to their weighted areas, and
 * stores, declares and exports the result. Rows arrive from the archive or through AddElement,
 * which recomputes at once. ComputeShares leaves subtotals and share on the last row of each run
 * of equal LOT, and the other methods use them as they stand. After a direct change to a row or to
 * the base it has to run again. The table's two area totals are not archived, so they too need
 * such a run after reading.
 */
#include "building/shares/CTantieme.h"

#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveDocument.h"
#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>

KST_IMPLEMENT_SERIAL(CElement, "CElement", 1)
KST_IMPLEMENT_SERIAL(CTantieme, "CTantieme", 1)

void CElement::Serialize(platform::Archive& ar) {
    // Reading follows the order of writing, so a field moved or added in one branch needs the same
    // change in the other.
    if (ar.IsStoring()) {
        ar.WriteString(m_strLot);
        ar.WriteString(m_strDesignation);
        ar.WriteI32(m_nCouleur);
        ar.WriteF64(m_dSurfBrute);
        ar.WriteF64(m_dCoeff);
        ar.WriteF64(m_dSurfPond);
        ar.WriteI32(m_nTantieme);
        ar.WriteF64(m_dSTotalSurfB);
        ar.WriteF64(m_dSTotalSurfP);
        ar.WriteString(m_strBatiment);
        ar.WriteString(m_strEtage);
        return;
    }
    m_strLot = ar.ReadString();
    m_strDesignation = ar.ReadString();
    m_nCouleur = ar.ReadI32();
    m_dSurfBrute = ar.ReadF64();
    m_dCoeff = ar.ReadF64();
    m_dSurfPond = ar.ReadF64();
    m_nTantieme = ar.ReadI32();
    m_dSTotalSurfB = ar.ReadF64();
    m_dSTotalSurfP = ar.ReadF64();
    m_strBatiment.clear();
    m_strEtage.clear();
    // Older files end the row at the weighted subtotal; reading two more strings there would eat
    // into the data that follows.
    if (ar.FileVersion() >= 17) {
        m_strBatiment = ar.ReadString();
        m_strEtage = ar.ReadString();
    }
}

void CElement::BindRecord(XDico& dico, CElement* prototype) {
    dico.AddCategory("TANTIEME", prototype);
    dico.AddString("LOT", &CElement::m_strLot, 64);
    dico.AddString("DESIGNATION", &CElement::m_strDesignation, 128);
    dico.AddString("BATIMENT", &CElement::m_strBatiment, 64);
    dico.AddString("ETAGE", &CElement::m_strEtage, 64);
    dico.AddLong("COULEUR", &CElement::m_nCouleur);
    dico.AddDouble("SURFBRUTE", &CElement::m_dSurfBrute);
    dico.AddDouble("STOTALSURFB", &CElement::m_dSTotalSurfB);
    dico.AddDouble("COEFF", &CElement::m_dCoeff);
    dico.AddDouble("SURFPOND", &CElement::m_dSurfPond);
    dico.AddDouble("STOTALSURFP", &CElement::m_dSTotalSurfP);
    dico.AddLong("TANTIEME", &CElement::m_nTantieme);
}

// A unit's share stands on its last row, so after ComputeShares its other rows export 0 in the
// last column.
void CElement::AppendExportLine(std::string& text) const {
    text += platform::text::Format("%s\t%s\t%s\t%s\t%.2lf\t%.3lf\t%.2lf\t%d", m_strLot.c_str(),
                                   m_strDesignation.c_str(), m_strBatiment.c_str(), m_strEtage.c_str(),
                                   m_dSurfBrute, m_dCoeff, m_dSurfPond, m_nTantieme);
}

void CTantieme::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strName);
        ar.WriteI32(m_nBase);
        ar.WriteObjectArray(m_arrElements);
        return;
    }
    m_strName = ar.ReadString();
    m_nBase = ar.ReadI32();
    std::vector<std::unique_ptr<CElement>> rows;
    ar.ReadObjectArray(rows);
    // The other methods dereference each row untested, so null entries are dropped before the
    // table takes the rows.
    std::erase_if(rows, [](const auto& row) { return !row; });
    m_arrElements = std::move(rows);
}

void CTantieme::BindRecord(XDico& dico, CTantieme* prototype) {
    dico.AddCategory("COPROPRIETE", prototype);
    dico.AddString("NOM", &CTantieme::m_strName, 64);
    dico.AddLong("BASE", &CTantieme::m_nBase);
}

// The row must not be null, since its LOT is read at once. The returned pointer outlives the move
// because the table then owns the same object.
CElement* CTantieme::AddElement(std::unique_ptr<CElement> row) {
    CElement* added = row.get();
    auto it = std::find_if(m_arrElements.begin(), m_arrElements.end(),
                           [&](const auto& e) { return e->m_strLot == added->m_strLot; });
    if (it != m_arrElements.end()) {
        added->m_nCouleur = (*it)->m_nCouleur;
        m_arrElements.insert(it + 1, std::move(row));
    } else {
        m_arrElements.push_back(std::move(row));
    }
    ComputeShares();
    return added;
}

void CTantieme::ComputeShares() {
    m_dTotalSurfBrute = m_dTotalSurfPond = 0;
    std::vector<CElement*> heads; // from the table's last unit to its first
    const CElement* previous = nullptr;
    // Walking backwards meets the last row of a run first, so that row becomes the head and
    // gathers the areas of the rows above it. The same LOT met again beyond another unit starts a
    // separate head.
    for (auto it = m_arrElements.rbegin(); it != m_arrElements.rend(); ++it) {
        CElement& row = **it;
        row.ComputeWeightedSurface();
        row.m_nTantieme = 0;
        row.m_dSTotalSurfB = row.m_dSTotalSurfP = 0;
        if (!previous || row.m_strLot != previous->m_strLot) heads.push_back(&row);
        heads.back()->m_dSTotalSurfB += row.m_dSurfBrute;
        heads.back()->m_dSTotalSurfP += row.m_dSurfPond;
        m_dTotalSurfBrute += row.m_dSurfBrute;
        m_dTotalSurfPond += row.m_dSurfPond;
        previous = &row;
    }
    // Without a weighted total there is no proportion to divide by: the shares stay 0 and no
    // message appears.
    if (m_dTotalSurfPond == 0) return;

    // Shares are summed in 64 bits: a base near the 32-bit limit with
    // negative areas must not overflow while the sum is formed.
    auto sum = [&] {
        std::int64_t s = 0;
        for (const CElement* h : heads)
            s += h->m_nTantieme;
        return s;
    };
    for (CElement* h : heads) {
        const double quota = double(m_nBase) * h->m_dSTotalSurfP / m_dTotalSurfPond;
        // A quota beyond the 32-bit range (an area of the wrong sign far
        // beyond the total) is held at the range's end; the check below tells it.
        const double cut = std::trunc(quota);
        // The range is tested before the cast, because converting a double outside the 32-bit
        // range is undefined.
        h->m_nTantieme = !std::isfinite(cut)    ? 0
                         : cut >= 2147483647.0  ? 2147483647
                         : cut <= -2147483648.0 ? -2147483647 - 1
                                                : std::int32_t(cut);
        h->m_dRemainder = std::isfinite(cut) ? std::fabs(quota - cut) : 0.0;
    }
    const std::int64_t r = std::int64_t(m_nBase) - sum();
    // Base 1000 over three units of weighted area 50: each quota is 333.33, cut to 333, so r is 1.
    // When r equals the base the cut shares sum to 0, and no unit is adjusted.
    if (r != 0 && r != m_nBase) {
        std::list<CElement*> ordered;
        for (CElement* h : heads) {
            // Keeps the list in rising order of remainder. An equal one goes in front, and as the
            // heads run from the table's end, ties finish in table order.
            auto at = std::find_if(ordered.begin(), ordered.end(),
                                   [&](const CElement* o) { return o->m_dRemainder >= h->m_dRemainder; });
            ordered.insert(at, h);
        }
        if (r > 0) {
            std::int64_t left = r;
            // The largest remainders gain first; in the example above the last unit gets 334.
            for (auto it = ordered.rbegin(); it != ordered.rend() && left > 0; ++it, --left)
                if ((*it)->m_nTantieme < 2147483647) ++(*it)->m_nTantieme;
        } else {
            std::int64_t left = -r;
            // Cutting goes towards zero, so areas of mixed sign can push the sum past the base:
            // quotas 1100.4, -50.7 and -49.7 give 1001, and the smallest remainder takes its unit
            // from 1100 to 1099.
            for (auto it = ordered.begin(); it != ordered.end() && left > 0; ++it, --left)
                if ((*it)->m_nTantieme > -2147483647 - 1) --(*it)->m_nTantieme;
        }
    }
    if (std::int64_t(m_nBase) - sum() != 0) XShowMessage(kMbOk | kMbIconInformation, GetString(54029));
}

bool CTantieme::ExportText(const std::filesystem::path& path) const {
    std::string text;
    for (std::size_t i = 0; i < m_arrElements.size(); ++i) {
        if (i > 0) text += "\n";
        m_arrElements[i]->AppendExportLine(text);
    }
    try {
        platform::ReplaceFileContents(path, platform::text::ToCp1252(text));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrane: shares export %s: %s\n", path.string().c_str(), e.what());
        return false;
    }
    return true;
}
