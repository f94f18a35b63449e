/*
 * Writes the observations to a text file and reads them back through a format description, one
 * record per observation. The dictionary is the link: it is pointed at an observation, and the
 * format then writes or fills that observation's fields. Import either adds each record as a new
 * observation or merges it into an existing one.
 */
#include "fielddata/FieldBookExchange.h"
#include "fielddata/FieldBookFile.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "grids/data/XTextFormat.h"
#include "platform/text/Text.h"
#include "settings/XDico.h"

#include <filesystem>

using platform::text::Format;

int ExportAsciiObservations(CKestDoc& doc, XTextFormat& format) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    if (fieldBook.m_arrVisees.IsEmpty()) {
        AskFieldBook("Aucune visée dans le carnet!!", kMbIconInformation);
        return 0;
    }
    const std::string path = format.m_strDataPath;
    if (!format.OpenFile(path, false)) {
        AskFieldBook(Format("Impossible de créer le fichier %s", path.c_str()), kMbIconInformation);
        return 0;
    }
    XDico dico;
    bool good = true;
    std::string title;
    if (format.WriteTitleLine(title)) good = format.WriteText(title);
    for (CVisee* v : fieldBook.m_arrVisees.Items()) {
        if (!good) break;
        dico.SetCategory("VISEE", v);
        good = format.WriteRecord(dico, nullptr);
    }
    // The file replaces the old one only when it was written whole.
    if (!format.CloseFile() || !good) {
        AskFieldBook(Format("Impossible de créer le fichier %s", path.c_str()), kMbIconInformation);
        return 0;
    }
    return 1;
}

int ImportAsciiObservations(CKestDoc& doc, XTextFormat& format, bool merge, bool stakeOut) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    const std::string path = format.m_strDataPath;
    if (!format.OpenFile(path, true)) return 0;
    if (stakeOut) {
        auto list = std::make_unique<CListeImplantation>(std::filesystem::path(path).stem().string());
        fieldBook.SetCurListeImplantation(fieldBook.AddListeImplantation(std::move(list), true));
        fieldBook.m_bAux10 = true;
    }
    // Closes the file and clears the stake-out flag on each way out of the loop, the refused merge
    // included.
    struct Unmark {
        XDocFieldBook& fieldBook;
        XTextFormat& format;
        ~Unmark() {
            fieldBook.m_bAux10 = false;
            format.CloseFile();
        }
    } unmark{fieldBook, format};
    XDico dico;
    int result = 1;
    for (;;) {
        auto v = std::make_unique<CVisee>();
        if (merge) {
            // Placeholders that show after the read which fields the record held. A record with a
            // code but no height leaves kMergeNoHeight in place, so the merge below keeps the
            // existing height.
            v->m_dHp = kMergeNoHeight;
            v->m_strCode = kMergeNoCode;
        }
        dico.SetCategory("VISEE", v.get());
        if (!format.ReadRecord(dico)) break;
        if (!merge) {
            fieldBook.AddVisee(v, -1);
            continue;
        }
        if (CVisee* into = fieldBook.FindVisees(v->m_strStation, v->m_strPoint, false)) {
            if (v->m_strCode != kMergeNoCode) into->m_strCode = v->m_strCode;
            if (v->m_dHp != kMergeNoHeight) into->m_dHp = v->m_dHp;
            continue;
        }
        // Yes skips this record and goes on; another answer stops with result 0, but the records
        // merged before it stay merged.
        if (AskFieldBook(Format("Impossible de synchroniser la visée de %s sur %s", v->m_strStation.c_str(),
                                v->m_strPoint.c_str()),
                         kMbYesNo | kMbIconError) != kIdYes) {
            result = 0;
            break;
        }
    }
    // The dictionary still points at the observation of the last pass, which was freed when the
    // loop was left.
    dico.SetCategory(nullptr);
    fieldBook.UpdateAllViews(nullptr, 13);
    return result;
}
