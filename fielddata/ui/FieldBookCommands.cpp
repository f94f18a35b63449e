#include "fielddata/ui/FieldBookCommands.h"

#include "fielddata/ui/CReceptionCarnetDialog.h"
#include "fielddata/ui/CTransfertCarnetDialog.h"
#include "fielddata/ui/FieldBookExportCommands.h"
#include "fielddata/ui/FieldBookImportDialog.h"

#include "document/XAppServices.h"
#include "document/XSiteCommands.h"
#include "settings/XCommandRegistry.h"

#include <utility>

namespace {

constexpr std::uint32_t kCmdReceptionCarnet = 6260;
constexpr std::uint32_t kCmdTransfertCarnet = 6362;
constexpr std::uint32_t kCmdExportSdr2x = 6149;
constexpr std::uint32_t kCmdExportSdr33 = 6150;

constexpr std::pair<std::uint32_t, const char*> kImports[] = {
    {6151, "Format SOKKIA..."},
    {6035, "Format Trimble..."},
    {6034, "Format LEICA..."},
    {6155, "Format TOPCON..."},
    {6188, "Format ZEISS..."},
    {6196, "Format NIKON..."},
    {6429, "Format NIKON DR2..."},
    {6251, "Fusionner carnet PSION..."},
    {7262, "Format NMEA..."},
    {6861, "Format TOPCON FS2..."},
    {6869, "Format Vantrel"},
    {34463, "Fusionner données détection VIVAX"},
    {34464, "Fusionner données détection RD8x"},
};
constexpr std::uint32_t kCmdMergeKestrane = 6696;

// Every one of them works on the open site.
const XCommandTable kFieldBookCommands("FieldBookCommands", XCommandTable::kProgram,
                                       {6151, 6035, 6034, 6155, 6188, 6196, 6429, 6251, 7262, 6861, 6869,
                                        34463, 34464, kCmdMergeKestrane, kCmdReceptionCarnet, kCmdExportSdr2x,
                                        kCmdExportSdr33,
                                        // the other exports, and the list and text imports
                                        34748, 6049, 6156, 6158, 34251, 6961, 6142, 6141, 6180, 6157, 6960,
                                        kCmdTransfertCarnet},
                                       {}, [](std::uint32_t) {
                                           XAppServices* app = GetAppServices();
                                           return app && app->GetCurrentDocument();
                                       });

} // namespace

std::string FieldBookImportLabel(std::uint32_t commandId) {
    for (const auto& [id, label] : kImports)
        if (id == commandId) return label;
    return {};
}

bool RunFieldBookCommand(std::uint32_t commandId, CKestDoc* doc, QWidget* parent) {
    if (!doc) return false;
    if (const XCommandTake take = kFieldBookCommands.Take(commandId); take != XCommandTake::kRun)
        return take == XCommandTake::kProbe;
    const std::string label = FieldBookImportLabel(commandId);
    if (!label.empty())
        OnImportCarnet(*doc, label, parent);
    else if (commandId == kCmdMergeKestrane)
        OnMergeKestrane(*doc, parent);
    else if (IsFieldBookExchangeCommand(commandId))
        RunFieldBookExchange(*doc, commandId, parent);
    else if (commandId == kCmdTransfertCarnet)
        TransfertCarnet(*doc, parent);
    else if (commandId == kCmdReceptionCarnet)
        ReceptionCarnet(*doc, parent);
    else
        OnExportSdr(*doc, commandId == kCmdExportSdr33, parent);
    return true;
}

void RegisterFieldBookCommands() {
    RegisterSiteCommands("fielddata", &RunFieldBookCommand);
}
