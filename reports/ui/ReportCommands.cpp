#include "reports/ui/ReportCommands.h"

#include "reports/CImpressionDonnees.h"
#include "reports/ui/CImpressionDonneesDialog.h"
#include "reports/ui/XPrintDialog.h"

#include "reports/engine/XPrinter.h"

#include "document/XAppServices.h"
#include "document/XSiteCommands.h"
#include "settings/ProgramFolders.h"
#include "settings/XCommandRegistry.h"

#include <QCoreApplication>

const std::vector<XReportCommand>& ReportCommands() {
    static const std::vector<XReportCommand> commands = {
        {6085, "Imprime les données contenues dans le carnet du dossier ouvert", 0},
        {6098, "Imprime les visées sur station du dossier ouvert", 1},
        {6086, "Imprime les informations relatives aux stations du dossier ouvert", 2},
        {6087, "Imprime les résultats", 3},
        {6088,
         "Imprime les calculs énumérés pour transformer les points levés en points connus en coordonnées "
         "pour le "
         "dossier ouvert",
         4},
        {6090, "Imprime la codification courante\nImprimer codification", 5},
        {6159, "Imprime Gisement distance pour les points et stations sélectionnés", 6},
        {6453, "Impression du tableau des tantièmes", 7},
        {6480, "Impression cahier des charges numérique", 8},
        {6481, "Imprime les résultats de la vérification du cahier des charges", 9},
        {6089, "Lance l'outil de personnalisation des éditions", -1},
    };
    return commands;
}

namespace {

std::vector<std::uint32_t> ReportCommandIds() {
    std::vector<std::uint32_t> ids;
    for (const XReportCommand& c : ReportCommands())
        ids.push_back(c.id);
    ids.push_back(6026); // the field book's own "Imprimer...", answered as 6085
    return ids;
}

// The prints need the open site; the designer does not.
const XCommandTable kReportCommands("ReportCommands", XCommandTable::kProgram, ReportCommandIds(),
                                    [](std::uint32_t id) {
                                        XAppServices* app = GetAppServices();
                                        return id == 6089 || (app && app->GetCurrentDocument());
                                    });

} // namespace

std::string ReportDesignerFile() {
    std::string name = QCoreApplication::applicationName().toStdString();
    if (name.empty()) name = "kestrane";
    return GetConfigFolder() + name + ".vre";
}

const XReportCommand* FindReportCommand(unsigned id) {
    // The field book's own "Imprimer..." prints the field book, as the application menu does.
    if (id == 6026) id = 6085;
    for (const XReportCommand& c : ReportCommands())
        if (c.id == id) return &c;
    return nullptr;
}

bool RunReportCommand(unsigned id, CKestDoc* doc, QWidget* parent) {
    if (const XCommandTake take = kReportCommands.Take(id); take != XCommandTake::kRun)
        return take == XCommandTake::kProbe;
    const XReportCommand* c = FindReportCommand(id);
    if (!c) return false;
    if (c->kind < 0) {
        LaunchReportDesigner(ReportDesignerFile());
        return true;
    }
    if (!doc) return true;
    std::string list = "-";
    CImpressionDonneesDialog dialog(list, c->kind, *doc, parent);
    dialog.Run();
    return true;
}

void InstallReportPrinting(QWidget* mainWindow, XPreviewHost previewHost) {
    XPrinter::LoadPrintMargins();
    InstallReportPrinterDialogs(mainWindow);
    InstallReportPreview(std::move(previewHost));
}

void RegisterReportCommands() {
    RegisterSiteCommands("reports", [](std::uint32_t id, CKestDoc* doc, QWidget* parent) {
        return RunReportCommand(id, doc, parent);
    });
}
