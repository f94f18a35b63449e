/*
 * Prints a quote by binding it and one reusable line to the report's dictionary, then copying each
 * line into that object and printing the section its kind selects. Masks are computed before the
 * loop because an article's section depends on its masked flag.
 */
#include "building/ui/CMetresPrint.h"

#include "building/quantities/CPiece.h"
#include "document/CHeader.h"
#include "reports/engine/XReport.h"

// The tests run in order and the first match decides the section.
int DevisSectionCode(const CArticle& line) {
    if (line.IsKind(CArticle::kBitArticle)) return line.m_bMasque ? ':' : '2';
    if (line.IsKind(CArticle::kBitTexte)) return '3';
    if (line.IsKind(CArticle::kBitGlossaire)) return '5';
    if (line.IsKind(CArticle::kBitSousTotal) || line.IsKind(CArticle::kBitSousTotalMasquant)) return '8';
    if (line.IsKind(CArticle::kBitTotal)) return '9';
    return 0;
}

void PrintDevisLines(CPiece& quote, const CHeader* dossier, XReportJob& job) {
    XDico& dico = job.GetDico();
    if (dossier) dico.SetCategory("DOSSIER", const_cast<CHeader*>(dossier));
    dico.SetCategory("PIECE", &quote);
    // Bound once before the loop: overwriting its fields changes what the next section prints
    // without another binding.
    CArticle scratch;
    dico.SetCategory("LIGNE", &scratch);
    quote.ComputeMasks();
    for (const auto& line : quote.m_lignes) {
        const int code = DevisSectionCode(*line);
        // A line without a known kind is skipped and prints nothing.
        if (code == 0) continue;
        scratch.m_strCode = line->m_strCode;
        scratch.m_strLibelle = line->m_strLibelle;
        scratch.m_strUnite = line->m_strUnite;
        scratch.m_dQuantite = line->m_dQuantite;
        scratch.m_dPrixUnitaire = line->m_dPrixUnitaire;
        scratch.m_dTauxTva = line->m_dTauxTva;
        scratch.m_dTva = line->m_dTva;
        scratch.m_dNetHt = line->m_dNetHt;
        scratch.m_dNetTtc = line->m_dNetTtc;
        job.PrintSection(code);
    }
    // The scratch line goes with this call: no binding may outlive it.
    dico.SetCategory("LIGNE", static_cast<CArticle*>(nullptr));
}
