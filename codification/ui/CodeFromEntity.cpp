#include "codification/ui/CodeFromEntity.h"

#include "codification/CCode.h"
#include "codification/ui/CCodeAlignementDialog.h"
#include "codification/ui/CCodeBlockDialog.h"
#include "codification/ui/CDemandeCodeDialogs.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "entities/XEntityLayer.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "platform/gui/Dialog.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "ui/XMessageBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace {

int Run(const CodeDialogRunner& run, platform::Dialog& dialog) {
    return run ? run(dialog) : dialog.DoModal();
}

} // namespace

void CreateCodeFromEntity(CKestDoc& doc, XEntity* entity, QWidget* parent, const CodeDialogRunner& run) {
    auto* insert = dynamic_cast<XInsert*>(entity);
    const bool alignment = !insert && (dynamic_cast<XLine*>(entity) || dynamic_cast<XPolyline*>(entity));
    if (!insert && !alignment) return;

    std::string name;
    bool punctual = true;
    if (insert) {
        std::int32_t orientation = 0;
        CDemandeCodeSymboleDialog ask(&doc, &name, &orientation, parent);
        ask.m_nPonctuel = 1;
        ask.m_nOriente = 0;
        if (Run(run, ask) != platform::kIdOk) return;
        punctual = orientation == 0;
    } else {
        CDemandeCodeAlignementDialog ask(&doc, &name, parent);
        if (Run(run, ask) != platform::kIdOk) return;
    }
    auto runCodeDialog = [&](CCode& code, std::uint32_t existing) {
        if (insert) {
            CCodeBlockDialog dialog(&code, parent, existing, insert);
            return Run(run, dialog) == platform::kIdOk;
        }
        CCodeAlignementDialog dialog(&code, parent, existing, entity);
        return Run(run, dialog) == platform::kIdOk;
    };

    if (CCode* existing = CodificationOf(&doc)->FindCode(name)) {
        // A symbol is edited only when it places a block of its own.
        if (insert && !existing->TestOption(CCode::kPonctuel) && !existing->TestOption(CCode::kOriente))
            return;
        runCodeDialog(*existing, 1);
        return;
    }

    const std::vector<CCode*>& codes = CodificationOf(&doc)->m_arrCodes.Items();
    std::ptrdiff_t index = -1;
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(codes.size()); i-- > 0;) {
        const CCode& c = *codes[static_cast<std::size_t>(i)];
        const bool fits = alignment ? c.m_nType == CCode::kAlignment
                                    : c.m_nType == CCode::kSymbol &&
                                          c.TestOption(punctual ? CCode::kPonctuel : CCode::kOriente);
        if (fits) {
            index = i;
            break;
        }
    }
    std::unique_ptr<CCode> code;
    if (index >= 0) {
        code = codes[static_cast<std::size_t>(index)]->Clone();
        code->m_strCode = name;
        code->m_strDescription.clear();
        code->m_nExportShape = 1;
        if (alignment && code->m_lstDeports.size() > 1) code->m_lstDeports.resize(1);
    } else {
        code = std::make_unique<CCode>(CodificationOf(&doc));
        code->m_strCode = name;
        code->m_nType = insert ? CCode::kSymbol : CCode::kAlignment;
        if (insert) {
            code->SetOption(CCode::kOriente, !punctual);
            code->SetOption(CCode::kPonctuel, punctual);
        }
    }
    // The dialog sets the kind and takes what it needs from the object; a
    // cancelled one drops the new code.
    if (!runCodeDialog(*code, 0)) return;
    CCode* placed = code.get();
    if (index >= 0) {
        CodificationOf(&doc)->ResolveDuplicateCode(std::move(code), index);
        return;
    }
    // Without a model the code goes first.
    if (CodificationOf(&doc)->ResolveDuplicateCode(std::move(code), -1) != 1) return;
    const std::vector<CCode*>& now = CodificationOf(&doc)->m_arrCodes.Items();
    const auto at = std::find(now.begin(), now.end(), placed);
    if (at == now.end() || at == now.begin()) return;
    auto moved = CodificationOf(&doc)->m_arrCodes.RemoveAt(at - now.begin());
    CodificationOf(&doc)->m_arrCodes.InsertAt(0, std::move(moved));
}

bool FillSurfaceListBox(CKestDoc& doc, QWidget* control) {
    if (DrawingOf(&doc)->GetLayerCount() == 0 && IsDeveloperMode()) {
        XMessageBox(16, "%s", GetString(53266).c_str());
        return false;
    }
    std::vector<std::string> layers;
    for (const XEntity* entity : DrawingOf(&doc)->GetEntityList().Items()) {
        const auto* polyline = dynamic_cast<const XPolyline*>(entity);
        if (!polyline || polyline->GetVertexList().empty() || !polyline->m_pLayer) continue;
        const std::string& name = polyline->m_pLayer->GetLayerName();
        if (std::find(layers.begin(), layers.end(), name) == layers.end()) layers.push_back(name);
    }
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        for (const std::string& name : layers)
            list->addItem(QString::fromStdString(name));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        int widest = 0;
        const QFontMetrics metrics(combo->font());
        for (const std::string& name : layers) {
            combo->addItem(QString::fromStdString(name));
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(name)));
        }
        if (widest > 0 && combo->view()) combo->view()->setMinimumWidth(widest);
    }
    return true;
}
