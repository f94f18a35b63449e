/*
 * Holds the table of import commands and runs them: a path is asked for, the command's reader adds
 * to the document, and the field-book check may follow. During a single import an outcome object
 * collects the reader's closing text, so that it can be joined with the check's finding in one
 * box. Merging several site files takes a separate route, without a reader: each file is merged in
 * turn, then the objects and views are renewed once for the lot.
 */
#include "fielddata/FieldBookImportCommands.h"

#include "fielddata/DocumentMerge.h"
#include "fielddata/FieldBookFile.h"
#include "fielddata/FieldBookReaders.h"

#include "document/DocumentMessages.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"

// The table is built on the first call and lives until the program ends, so references and
// pointers to its entries can be kept. A trailing false marks the entries that skip the check.
const std::vector<XFieldBookImportCommand>& FieldBookImportCommands() {
    static const std::vector<XFieldBookImportCommand> commands{
        {"Format SOKKIA...", "Importe un carnet au format SOKKIA", "sokkia", "*.*", "SOKKIA (*.*)|*.*||",
         ImportCarnetSokkia},
        {"Format Trimble...", "Importe un carnet au format AGA", "aga", "*.aga;*.job;*.jxl",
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
        {"Format NMEA...", "", "nme", "*.nme", "Kest (*.nme)|*.*||", ImportCarnetNmea},
        {"Format TOPCON FS2...", "Importer carnet format TOPCON FS2", "fs2", "*.fs2", "Kest (*.fs2)|*.*||",
         ImportCarnetTopconFs2},
        {"Format Vantrel", "", "jsr", "P*.jsr", "Vantrel (*.jsr)|*.*||", ImportCarnetVantrel},
        // The angle lists' command has neither label nor prompt.
        {"", "", "pdt", "*.pdt", "Kest (*.pdt)|*.*||", ImportCarnetPdt},
        {"Fusionner données détection VIVAX", "", "DETECTION", "*.csv", "Détection (*.csv)|*.*||",
         ImportDetectionVLOC, false},
        {"Fusionner données détection RD8x", "", "DETECTION", "*.ent", "Détection (*.ent)|*.*||",
         ImportDetectionRD8X, false},
    };
    return commands;
}

// Compares the label exactly and gives the first match. An empty label finds the angle lists'
// entry, the one that has none, so it can't be used to mean "no command".
const XFieldBookImportCommand* FindFieldBookImportCommand(const std::string& label) {
    for (const XFieldBookImportCommand& command : FieldBookImportCommands())
        if (command.label == label) return &command;
    return nullptr;
}

// The command must have a reader, as it is called without a test; the one from
// KestraneMergeCommand has none and belongs to RunKestraneMerge.
int RunFieldBookImport(CKestDoc& doc, const XFieldBookImportCommand& command, const XAskImportPath& ask) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    // Without an ask function the import counts as cancelled, just as with an empty path.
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
    // Finish left its text here instead of showing it, because the outcome was alive while the
    // reader ran; it stays empty for a reader that ended without Finish.
    std::string text = outcome.m_strSummary;
    if (command.check && kst::document::DocumentOptions().m_bVerifierCarnet) {
        bool found = false;
        fieldBook.VerifierCarnet(false, &found);
        // The line break is put in just when the reader left a text, so the check's finding never
        // starts with a blank line.
        text += std::string(text.empty() ? "" : "\n") +
                (found ? "Vérification carnet: Erreurs consignées dans le fichier résultat"
                       : "Carnet vérifié avec succès");
    }
    // With no account from the reader and no check made, there is nothing to say and no empty box
    // appears.
    if (!text.empty()) kst::document::TellUser(text, kst::document::kIconInformation);
    return result;
}

// Carries the texts and patterns for the file dialog; its reader is null because the merge works
// on a list of files.
const XFieldBookImportCommand& KestraneMergeCommand() {
    static const XFieldBookImportCommand command{"Format Kestrane...",
                                                 "Fusion de fichiers Kestrane",
                                                 "kst",
                                                 "*.kst",
                                                 "Kestrane (*.kst)|*.kst|*.*||",
                                                 nullptr};
    return command;
}

// With three paths of which the second fails, the first stays merged, the third isn't tried and 1
// is returned. The caller learns of the failure by comparing the count with the non-empty paths it
// gave.
int RunKestraneMerge(CKestDoc& doc, const std::vector<std::string>& paths) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    int merged = 0;
    bool failed = false;
    for (const std::string& path : paths) {
        // An empty path is neither a failure nor part of the count.
        if (path.empty()) continue;
        if (MergeDocument(doc, path, false) == 0) {
            kst::document::TellUser(
                platform::text::Format("Impossible de fusionner le fichier %s", path.c_str()),
                kst::document::kIconInformation);
            failed = true;
            break;
        }
        ++merged;
        SlatevMsg("Fichier %s fusionné", path.c_str());
    }
    // What the files before a failing one brought stays, drawn again.
    fieldBook.RebuildCodedObjects();
    // The refresh comes after the rebuild, so the views draw the renewed objects; both run after a
    // failure too, since earlier files may have changed the document.
    fieldBook.UpdateAllViews(nullptr, 13);
    // The failure has been told already, and neither the check nor the closing message follows a
    // partial merge.
    if (failed) return merged;
    // One closing box either way: the check's finding replaces the plain end message. A list with
    // no usable path gets here as well and returns 0.
    if (kst::document::DocumentOptions().m_bVerifierCarnet) {
        bool found = false;
        fieldBook.VerifierCarnet(false, &found);
        kst::document::TellUser(found ? "Vérification carnet: Erreurs consignées dans le fichier résultat"
                                      : "Carnet vérifié avec succès",
                                kst::document::kIconInformation);
    } else {
        kst::document::TellUser("Fusion terminée", kst::document::kIconInformation);
    }
    return merged;
}
