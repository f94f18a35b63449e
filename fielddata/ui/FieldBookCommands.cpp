#include "fielddata/ui/FieldBookCommands.h"

#include "fielddata/ui/CReceptionCarnetDialog.h"
#include "fielddata/ui/FieldBookImportDialog.h"

#include <utility>

namespace {

constexpr std::uint32_t kCmdReceptionCarnet = 6260;
constexpr std::uint32_t kCmdExportSdr2x = 6149;
constexpr std::uint32_t kCmdExportSdr33 = 6150;

constexpr std::pair<std::uint32_t, const char*> kImports[] = {
    {6151, "Format SOKKIA..."},    {6035, "Format TrimBle..."},         {6034, "Format LEICA..."},
    {6155, "Format TOPCON..."},    {6188, "Format ZEISS..."},           {6196, "Format NIKON..."},
    {6429, "Format NIKON DR2..."}, {6251, "Fusionner carnet PSION..."},
};

} // namespace

std::string FieldBookImportLabel(std::uint32_t commandId) {
    for (const auto& [id, label] : kImports)
        if (id == commandId) return label;
    return {};
}

bool RunFieldBookCommand(std::uint32_t commandId, CKestDoc* doc, QWidget* parent) {
    const std::string label = FieldBookImportLabel(commandId);
    const bool ours = !label.empty() || commandId == kCmdReceptionCarnet || commandId == kCmdExportSdr2x ||
                      commandId == kCmdExportSdr33;
    if (!ours || !doc) return false;
    if (!label.empty())
        OnImportCarnet(*doc, label, parent);
    else if (commandId == kCmdReceptionCarnet)
        ReceptionCarnet(*doc, parent);
    else
        OnExportSdr(*doc, commandId == kCmdExportSdr33, parent);
    return true;
}
