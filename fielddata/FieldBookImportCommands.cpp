#include "fielddata/FieldBookImportCommands.h"

#include "fielddata/FieldBookFile.h"
#include "fielddata/FieldBookReaders.h"

#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "settings/XGeneralOptions.h"

const std::vector<XFieldBookImportCommand>& FieldBookImportCommands() {
    static const std::vector<XFieldBookImportCommand> commands{
        {"Format SOKKIA...", "Importe un carnet au format SOKKIA", "sokkia", "*.*", "SOKKIA (*.*)|*.*||",
         ImportCarnetSokkia},
        {"Format TrimBle...", "Importe un carnet au format AGA", "aga", "*.aga;*.job;*.jxl",
         "Kest (*.aga)|*.*||", ImportCarnetGeotronics},
        {"Format LEICA...", "Importe un carnet au format LEICA", "gsi", "*.gsi", "Kest (*.gsi)|*.*||",
         ImportCarnetLeica},
        {"Format TOPCON...", "Importer un carnet au format TOPCON", "gts", "*.gts", "Kest (*.gts)|*.*||",
         ImportCarnetTopcon},
        {"Format ZEISS...", "Importer un carnet au format ZEISS", "rec", "*.rec", "Kest (*.rec)|*.*||",
         ImportCarnetZeiss},
        {"Format NIKON...", "Importation au format NIKON", "dtm", "*.dtm", "Kest (*.dtm)|*.*||",
         ImportCarnetNikon},
        {"Format NIKON DR2...", "Importation au format NIKON DR2", "dr2", "*.dr2", "Kest (*.dtm)|*.*||",
         ImportCarnetNikonDr2},
        {"Fusionner carnet PSION...", "Fusionne le carnet avec un fichier PSION", "PSION", "*.pst",
         "PSION (*.pst)|*.*||", MergeCarnetPsion, false},
    };
    return commands;
}

const XFieldBookImportCommand* FindFieldBookImportCommand(const std::string& label) {
    for (const XFieldBookImportCommand& command : FieldBookImportCommands())
        if (command.label == label) return &command;
    return nullptr;
}

int RunFieldBookImport(CKestDoc& doc, const XFieldBookImportCommand& command, const XAskImportPath& ask) {
    const std::optional<std::string> path = ask ? ask(command) : std::nullopt;
    if (!path || path->empty()) return 0;
    // One closing message tells the whole import: what the reader took and
    // refused, and what the check found.
    XFieldBookOutcome outcome;
    const int result = command.reader(doc, *path);
    // A file refused whole, or one that could not be opened, added nothing:
    // its reason was told, and a check of what was there before would only
    // seem to vouch for it.
    if (result != 1 || outcome.m_bRefused) return result;
    std::string text = outcome.m_strSummary;
    if (command.check && kst::document::DocumentOptions().m_bVerifierCarnet) {
        bool found = false;
        doc.VerifierCarnet(false, &found);
        text += std::string(text.empty() ? "" : "\n") +
                (found ? "Vérification carnet: Erreurs consignées dans le fichier résultat"
                       : "Carnet vérifié avec succès");
    }
    if (!text.empty()) kst::document::TellUser(text, kst::document::kIconInformation);
    return result;
}
