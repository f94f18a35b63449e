#include "view/ui/CDrawingCommandsPart.h"

#include "document/CKestDoc.h"
#include "platform/gui/Dialog.h"
#include "settings/ProgramFolders.h"
#include "settings/XCommandRegistry.h"
#include "surfaces/ui/DrawingCleanupCommands.h"
#include "surfaces/ui/MeshCommand.h"
#include "surfaces/ui/ProfilDrawingCommands.h"
#include "view/ui/CDialogModifierEntites.h"
#include "view/ui/CDialogModifierPriorite.h"
#include "view/ui/CDialogRegenerer.h"
#include "view/ui/CDialogRemplacerCode.h"
#include "view/ui/CModifierAltitudesDialog.h"

#include <QFileDialog>
#include <QInputDialog>

namespace {

const XCommandTable
    kDrawingCommands(CDrawingCommandsPart::kCommandScope, XCommandTable::kView,
                     {CDrawingCommandsPart::kCmdModifyPolylines, CDrawingCommandsPart::kCmdMesh,
                      CDrawingCommandsPart::kCmdLongProfile, CDrawingCommandsPart::kCmdCrossProfile,
                      CDrawingCommandsPart::kCmdModifyBlocks, CDrawingCommandsPart::kCmdPurge});

} // namespace

CDrawingCommandsPart::CDrawingCommandsPart(CKestDoc& doc, CCadView& view, QWidget* window)
    : m_doc(doc), m_view(view), m_pWindow(window) {
    m_view.m_runRegenerationDialog = [this] {
        CDialogRegenerer dialog(m_pWindow);
        return dialog.Run() == platform::kIdOk;
    };
    m_view.m_runAltitudeDialog = [this](std::string& layer, double& translation) {
        CModifierAltitudesDialog dialog(m_doc, m_pWindow);
        dialog.m_strLayer = layer;
        dialog.m_dTranslation = translation;
        if (dialog.Run() != platform::kIdOk) return false;
        layer = dialog.m_strLayer;
        translation = dialog.m_dTranslation;
        return true;
    };
    m_view.m_runPriorityDialog = [this](std::string& code, int& priority) {
        CDialogModifierPriorite dialog(m_doc, m_pWindow);
        dialog.m_strCode = code;
        dialog.m_nPriorite = priority;
        dialog.m_pickCode = [this](bool symbols, int kind, std::string& name) {
            return m_view.m_runCodePicker && m_view.m_runCodePicker(symbols, kind, name);
        };
        if (dialog.Run() != platform::kIdOk) return false;
        code = dialog.m_strCode;
        priority = dialog.m_nPriorite;
        return true;
    };
    m_view.m_runReplaceCodesDialog = [this](std::vector<std::string>& entries) {
        CDialogRemplacerCode dialog(entries, m_pWindow);
        dialog.m_folder = GetConfigFolder();
        dialog.m_askListToLoad = [this, folder = dialog.m_folder]() -> std::optional<std::filesystem::path> {
            const QString file =
                QFileDialog::getOpenFileName(m_pWindow, QString(), QString::fromStdString(folder.string()),
                                             QStringLiteral("Listes (*.cco)"));
            if (file.isEmpty()) return std::nullopt;
            return std::filesystem::path(file.toStdString());
        };
        dialog.m_askListName = [this]() -> std::optional<std::string> {
            bool ok = false;
            const QString name =
                QInputDialog::getText(m_pWindow, QStringLiteral("Enregistrer Liste..."),
                                      QStringLiteral("Nom de la liste"), QLineEdit::Normal, QString(), &ok);
            if (!ok || name.isEmpty()) return std::nullopt;
            return name.toStdString();
        };
        return dialog.Run() == platform::kIdOk;
    };
}

CDrawingCommandsPart::~CDrawingCommandsPart() {
    m_view.m_runRegenerationDialog = nullptr;
    m_view.m_runAltitudeDialog = nullptr;
    m_view.m_runPriorityDialog = nullptr;
    m_view.m_runReplaceCodesDialog = nullptr;
}

std::vector<CVisee*> CDrawingCommandsPart::MeshObservations(const CKestDoc& doc) {
    std::vector<CVisee*> list;
    if (doc.GetSelectedVisees(list) < 3) list.clear();
    return list;
}

bool CDrawingCommandsPart::OnViewCommand(int command) {
    switch (kDrawingCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    switch (command) {
    case kCmdModifyPolylines: {
        CDialogModifierEntites dialog(m_pWindow);
        if (dialog.Run() != platform::kIdOk) break;
        XModifyPolylinesOptions options;
        options.arcsToChords = dialog.m_bArcs != 0;
        options.chordTolerance = dialog.m_dChord;
        options.splitLong = dialog.m_bCut != 0;
        options.maxVertices = dialog.m_nMaxVertices;
        options.twoVertexToLines = dialog.m_bTwoVertices != 0;
        ModifyPolylines(m_doc, options);
        break;
    }
    case kCmdMesh:
        GenerateMaillage(m_doc, MeshObservations(m_doc), false, m_pWindow);
        m_view.ZoomExtents();
        break;
    case kCmdLongProfile:
        if (GenerateProfilEnLong(m_doc, nullptr, m_pWindow)) m_view.ZoomExtents();
        break;
    case kCmdCrossProfile:
        if (GenerateProfilEnTravers(m_doc, m_pWindow)) m_view.ZoomExtents();
        break;
    case kCmdModifyBlocks:
        ModifyBlocks(m_doc, m_pWindow);
        break;
    case kCmdPurge:
        PurgeDrawingTables(m_doc);
        break;
    default:
        break;
    }
    return true;
}
