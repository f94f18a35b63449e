#include "fielddata/FieldBookImportCommands.h"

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
    const int result = command.reader(doc, *path);
    // Whatever the reader answered: what it could read is in the field book.
    if (command.check && kst::document::DocumentOptions().m_bVerifierCarnet) doc.VerifierCarnet(false);
    return result;
}
