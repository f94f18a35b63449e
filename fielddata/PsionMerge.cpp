// PSION prism heights and codes: each line completes a sight already in the
// field book, found by its point name from where the previous line's was.
#include "fielddata/FieldBookFile.h"
#include "fielddata/FieldBookReaders.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/text/Text.h"

using platform::text::Format;

int MergeCarnetPsion(CKestDoc& doc, const std::string& path) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XFieldBookFile file;
    if (!file.Open(fieldBook, path)) return 0;
    XFieldBookImport import(fieldBook, path);
    XDamagedLines damaged;
    const bool heights =
        AskFieldBook("Voulez-vous fusionner les hauteurs prismes?", kFieldBookQuestion) == kIdYes;
    std::ptrdiff_t position = 0;
    bool force = false;
    bool unmatched = false;
    std::string line;
    std::ptrdiff_t completed = 0;
    while (file.NextLine(line, false)) {
        import.Step(file);
        if (platform::text::Trim(line).empty() || file.RefuseDamaged(damaged)) continue;
        const std::size_t a = line.find('|');
        const std::size_t b = a == std::string::npos ? a : line.find('|', a + 1);
        const std::size_t c = b == std::string::npos ? b : line.find('|', b + 1);
        if (c == std::string::npos) {
            // One bad line costs only itself.
            damaged.Add("Format de fichier invalide", file.LineNumber());
            continue;
        }
        const std::string station = line.substr(0, a);
        const std::string point = line.substr(a + 1, b - a - 1);
        double height = 0;
        if (heights && !ReadMeasure(std::string_view(line).substr(b + 1, c - b - 1), height)) {
            // A prism height that cannot be read replaces none.
            damaged.Add("Hauteur prisme illisible", file.LineNumber());
            continue;
        }
        const std::string code = line.substr(c + 1);

        const std::ptrdiff_t start = position;
        CVisee* accepted = nullptr;
        while (!accepted && position < fieldBook.m_arrVisees.GetCount()) {
            CVisee* v = fieldBook.m_arrVisees[position++];
            if (v->m_strPoint != point) continue;
            if (v->m_strStation == station) {
                force = false;
                accepted = v;
            } else if (force) {
                accepted = v;
            } else if (AskFieldBook(
                           Format("Fichier PSION nom de station incorrect sur point %s: voulez-vous forcer "
                                  "la fusion?",
                                  point.c_str()),
                           kFieldBookQuestion) == kIdYes) {
                force = true;
                accepted = v;
            }
        }
        if (accepted) {
            if (heights) accepted->m_dHp = height;
            accepted->m_strCode = code;
            accepted->UpdateMirror();
            fieldBook.MarkDataModified();
            ++completed;
            continue;
        }
        position = start;
        unmatched = true;
        if (AskFieldBook(
                Format("Impossible de synchroniser la visée de %s vers %s ligne %d, Voulez-vous continuer?",
                       station.c_str(), point.c_str(), file.LineNumber()),
                kFieldBookQuestion) != kIdYes)
            break;
    }
    if (unmatched) AskFieldBook("Toutes les visées n'ont pas été renseignées", kMbIconInformation);
    import.SetCompleted(completed);
    return import.Finish(damaged);
}
