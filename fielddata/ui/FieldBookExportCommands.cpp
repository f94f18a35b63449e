#include "fielddata/ui/FieldBookExportCommands.h"

#include "fielddata/FieldBookExchange.h"
#include "fielddata/FieldBookFile.h"
#include "fielddata/FieldBookImportCommands.h"
#include "fielddata/ui/CExportAGADialog.h"
#include "fielddata/ui/FieldBookImportDialog.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "grids/data/XTextFormat.h"
#include "grids/ui/XAssistantText.h"
#include "platform/gui/FileDialog.h"
#include "settings/XDico.h"
#include "ui/DialogScaling.h"

#include <QFileDialog>

#include <filesystem>
#include <vector>

namespace {

enum class Writer { Brut, Kestfield, CoordAga, Txt, Valmiro, Fennock };

struct XExportCommand {
    std::uint32_t id;
    const char* title; // the prompt, else the label
    const char* extension;
    const char* pattern;
    const char* filter;
    bool selection;
    Writer writer;
};

const XExportCommand kExports[] = {
    {34748, "Format brut Trimble...", "aga", "*.aga", "Carnet brut (*.aga)|*.*||", false, Writer::Brut},
    {6049, "Exporte un carnet au format AGA", "imp", "*.imp", "Kest (*.imp)|*.*||", true, Writer::CoordAga},
    {6156, "Exportation au format N° X,Y,Z", "txt", "*.txt", "Kest (*.txt)|*.*||", true, Writer::Txt},
    {6158, "Exportation X Y Z format VALMIRO", "imp", "*.imp", "Kest (*.imp)|*.*||", true, Writer::Valmiro},
    {34251, "Format KESTFIELD...", "aga", "*.aga", "KESTFIELD (*.aga)|*.*||", false, Writer::Kestfield},
    {6961, "Format Fennock", "geo", "*.geo", "Fennock (*.geo)|*.*||", true, Writer::Fennock},
};
constexpr std::uint32_t kCmdExportText = 6142;
constexpr std::uint32_t kCmdImportText = 6141;
constexpr std::uint32_t kCmdMergeText = 6180; // codes and prism heights into the sights there
constexpr std::uint32_t kCmdImportValmiro = 6157;
constexpr std::uint32_t kCmdImportFennock = 6960;

// The observation fields the assistants offer, in their order.
const std::vector<std::string>& FieldChoices() {
    static const std::vector<std::string> choices{"Ignorer ce champ",
                                                  "STATION",
                                                  "DATE",
                                                  "FLAGS",
                                                  "POINT",
                                                  "AZ",
                                                  "DZ",
                                                  "DH",
                                                  "DSP",
                                                  "HP",
                                                  "G",
                                                  "XPT",
                                                  "YPT",
                                                  "ZPT",
                                                  "CODE",
                                                  "LATITUDE",
                                                  "LONGITUDE",
                                                  "HAUTEUR",
                                                  "CSTEANTENNE",
                                                  "AGE",
                                                  "ATTRIBA",
                                                  "ATTRIBB",
                                                  "ATTRIBC",
                                                  "ATTRIBD",
                                                  "ATTRIBE",
                                                  "ATTRIBF",
                                                  "ATTRIBG",
                                                  "ATTRIBH",
                                                  "ATTRIBI",
                                                  "ATTRIBJ",
                                                  "GPSMODE",
                                                  "VPOS",
                                                  "HPOS",
                                                  "PDOP",
                                                  "GPSVPOS",
                                                  "GPSHPOS",
                                                  "VDOP",
                                                  "HDOP",
                                                  "NBSAT",
                                                  "DETECTEUR",
                                                  "COMPASSANGLE",
                                                  "FREQUENCE",
                                                  "PROFONDEUR",
                                                  "SIGNAL",
                                                  "INTENSITE",
                                                  "PHASE",
                                                  "SIGNALSTRENGTH",
                                                  "GAIN",
                                                  "LACET",
                                                  "PITCH",
                                                  "RANGE",
                                                  "OFFSET",
                                                  "SPARPITCH",
                                                  "SPARROLL",
                                                  "DLACET",
                                                  "DPITCH",
                                                  "DRANGE",
                                                  "DPROFONDEUR",
                                                  "DINTENSITE"};
    return choices;
}

std::optional<std::string> AskSavePath(const XExportCommand& command, QWidget* parent) {
    QFileDialog dialog(parent, QString::fromUtf8(command.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(platform::NameFilters(command.filter));
    dialog.setDefaultSuffix(command.extension);
    dialog.selectFile(command.pattern);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

int Write(CKestDoc& doc, const XExportCommand& command, const std::string& path,
          const std::vector<CVisee*>& sights, bool withStations) {
    switch (command.writer) {
    case Writer::Brut:
        return ExportCarnetBrut(doc, path);
    case Writer::Kestfield:
        return ExportCarnetKestfield(doc, path);
    case Writer::CoordAga:
        return ExportCoordAga(doc, path, sights, withStations);
    case Writer::Txt:
        return ExportCoordTxt(doc, path, sights, withStations);
    case Writer::Valmiro:
        return ExportCoordValmiro(doc, path, sights, withStations);
    case Writer::Fennock:
        return ExportFennock(doc, path, sights);
    }
    return 0;
}

int RunExport(CKestDoc& doc, const XExportCommand& command, QWidget* parent, const XAskExportPath& askPath) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    std::string formula = "-";
    bool withStations = true;
    if (command.selection) {
        // The coordinate export leaves the stations out by default on the
        // touch layout, where its dialog has no box to tick them.
        CExportAGADialog selection(fieldBook, command.writer != Writer::CoordAga || !IsLargeFontLayout(),
                                   parent);
        if (selection.DoModal() != platform::kIdOk) return 0;
        formula = selection.Formula();
        withStations = selection.WithStations();
    }
    const std::optional<std::string> path = askPath ? askPath() : AskSavePath(command, parent);
    if (!path || path->empty()) return 0;
    if (!command.selection) return Write(doc, command, *path, {}, withStations);
    XDocFieldBook::XPointList list;
    if (!fieldBook.ParsePointFormula(formula, list)) return 0;
    const int written = Write(doc, command, *path, list.points, withStations);
    XDocFieldBook::DeleteUnattachedEntities(list);
    return written;
}

int ExportText(CKestDoc& doc, QWidget* parent) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    if (fieldBook.m_arrVisees.IsEmpty()) {
        AskFieldBook("Aucune visée dans le carnet!!", kMbIconInformation);
        return 0;
    }
    XTextFormat format("ecn");
    format.m_strDataPath = std::filesystem::path(fieldBook.GetPathName()).replace_extension(".txt").string();
    XDico dico;
    dico.SetCategory("VISEE", fieldBook.m_arrVisees.GetAt(0));
    if (RunExportAssistant(parent, format, FieldChoices(), dico) != platform::kIdOk) return 0;
    return ExportAsciiObservations(doc, format);
}

int ImportText(CKestDoc& doc, QWidget* parent, bool merge, bool stakeOut) {
    XTextFormat format(merge ? "fcn" : "ecn");
    if (RunImportAssistant(parent, format, FieldChoices(), {}) != platform::kIdOk) return 0;
    return ImportAsciiObservations(doc, format, merge, stakeOut);
}

// The list imports run as the other "Importer carnet" commands do: an
// existing file, then the reader and the field-book check.
const XFieldBookImportCommand kValmiroImport{
    "Format VALMIRO...", "Importation de fichiers au format VALMIRO", "VALMIRO", "*.*", "VALMIRO (*.*)|*.*||",
    ImportCoordValmiro};
const XFieldBookImportCommand kFennockImport{"Format Fennock...",     "",           "Fennock", "*.geo",
                                             "Fennock (*.geo)|*.*||", ImportFennock};

} // namespace

bool IsFieldBookExchangeCommand(std::uint32_t id) {
    for (const XExportCommand& c : kExports)
        if (c.id == id) return true;
    return id == kCmdExportText || id == kCmdImportText || id == kCmdMergeText || id == kCmdImportValmiro ||
           id == kCmdImportFennock;
}

int RunFieldBookExchange(CKestDoc& doc, std::uint32_t id, QWidget* parent, const XAskExportPath& askPath) {
    for (const XExportCommand& c : kExports)
        if (c.id == id) return RunExport(doc, c, parent, askPath);
    switch (id) {
    case kCmdExportText:
        return ExportText(doc, parent);
    case kCmdImportText:
        return ImportText(doc, parent, false, false);
    case kCmdMergeText:
        return ImportText(doc, parent, true, false);
    case kCmdImportValmiro:
    case kCmdImportFennock: {
        const XFieldBookImportCommand& command = id == kCmdImportValmiro ? kValmiroImport : kFennockImport;
        if (askPath)
            return RunFieldBookImport(doc, command,
                                      [&](const XFieldBookImportCommand&) { return askPath(); });
        return RunFieldBookImport(doc, command, ImportFileAsker(parent));
    }
    default:
        return 0;
    }
}

int ImportStakeOutList(CKestDoc& doc, QWidget* parent) {
    return ImportText(doc, parent, false, true);
}
