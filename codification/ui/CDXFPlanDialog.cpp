/*
 * Lists the document's layers and edits one at a time through work members bound to the dialog's
 * fields. FillList rebuilds the list and ends in OnSelectLayer, which loads the selected layer
 * into those members. Creating and deleting act on the document at once and then refill the list,
 * while the field edits reach the layer only in OnOK. A layer is found again by the name shown in
 * its row, so the list texts must match the names in the document.
 */
#include "codification/ui/CDXFPlanDialog.h"

#include "document/XDocDrawing.h"
#include "document/DrawingTableRecords.h"
#include "document/XLayer.h"
#include "entities/XBlock.h"
#include "entities/XEntity.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QListWidget>

#include <algorithm>

namespace {
constexpr std::uint32_t kLayerInUse = 59851;
constexpr std::uint32_t kLayerCurrent = 59852;
constexpr std::uint32_t kTablesKept = 59784;
} // namespace

CDXFPlanDialog::CDXFPlanDialog(XDocDrawing* doc, QWidget* parent) : GDialog(kTemplateId, parent), m_pDoc(doc) {}

bool CDXFPlanDialog::OnInitDialog() {
    m_strName.clear(), m_strLineType.clear(), m_nColor = 0, m_nActive = 0;
    AddField(kName, m_strName, 0);
    AddField(kLineType, m_strLineType, 0)->UseControlList();
    AddField(kColor, &m_nColor);
    AddField(kActive, &m_nActive, 0, 0);
    const bool result = GDialog::OnInitDialog();
    // The line types are listed before FillList shows the first layer, whose line type is to be
    // displayed in that control.
    if (m_pDoc) {
        XDialogNameList lineTypes(this, kLineType);
        m_pDoc->FillLineTypeList(lineTypes);
    }
    FillList(0);
    return result;
}

// The wanted row is clamped to the list: with 5 rows, 7 selects row 4 and -1 selects row 0. Null
// layers get no row, so a row number is a position among the non-null layers, not an index into
// m_arrLayers.
void CDXFPlanDialog::FillList(int select) {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    if (!list || !m_pDoc) return;
    list->clear();
    for (const XLayer* layer : m_pDoc->m_arrLayers.Items())
        if (layer) list->addItem(QString::fromStdString(layer->m_strName));
    if (list->count() > 0) list->setCurrentRow(std::clamp(select, 0, list->count() - 1));
    // Called outright so that an empty list also clears the fields.
    OnSelectLayer();
}

void CDXFPlanDialog::OnSelectLayer() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    const XLayer* layer = m_pDoc && list && list->currentItem()
                              ? m_pDoc->FindLayer(list->currentItem()->text().toStdString())
                              : nullptr;
    m_strName = layer ? layer->m_strName : std::string();
    m_strLineType = layer ? layer->m_strLineType : std::string();
    m_nColor = layer ? static_cast<std::int16_t>(layer->m_nColor) : 0;
    m_nActive = layer ? static_cast<std::int16_t>(layer->m_bOn) : 0;
    // Replaces what the fields showed, so edits not yet confirmed by OK do not carry over to the
    // next selected layer.
    DisplayFields(true);
}

void CDXFPlanDialog::OnDelete() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    if (!m_pDoc || !list || !list->currentItem()) return;
    const int row = list->currentRow();
    XLayer* layer = m_pDoc->FindLayer(list->currentItem()->text().toStdString());
    if (!layer) return;
    // A layer that objects stand on stays: deleting it would leave them on a
    // layer the site no longer has, and the next read of the drawing would
    // bring it back without its settings.
    std::size_t standing = 0;
    // Run over the document's own entities and then over those of each block, so a layer used only
    // inside a block definition is also kept.
    auto count = [&](const std::vector<XEntity*>& entities) {
        for (const XEntity* e : entities)
            if (e && e->m_pLayer == layer) ++standing;
    };
    count(m_pDoc->GetEntityList().Items());
    for (XBlock* block : m_pDoc->m_lstBlocks.Items())
        if (block) count(block->GetEntities());
    const bool current = layer == m_pDoc->GetCurrentLayer();
    if (standing > 0 || current) {
        // A layer that is both current and in use gets the in-use message with its object count.
        const std::string why = standing > 0 ? FillMessage(GetString(kLayerInUse), {layer->m_strName, std::to_string(standing)})
                                             : FillMessage(GetString(kLayerCurrent), {layer->m_strName});
        XMessageBox(kMbIconInformation, "%s", why.c_str());
        return;
    }
    if (XMessageBox(kMbOkCancel | 0x20, GetString(54273).c_str(), layer->m_strName.c_str()) !=
        platform::kIdOk)
        return;
    using kst::document::TableRecordRemoval;
    // The table record goes first: if it is in use or refused, the layer is still in the
    // document's list and nothing has changed. One id is passed, so the first result is this
    // layer's.
    const TableRecordRemoval removal = kst::document::EraseTableRecords({layer->m_idDwgLayer}).front();
    if (removal == TableRecordRemoval::kInUse || removal == TableRecordRemoval::kRefused) {
        XMessageBox(kMbIconInformation, "%s", FillMessage(GetString(kTablesKept), {layer->m_strName}).c_str());
        return;
    }
    m_pDoc->m_arrLayers.Remove(layer);
    m_pDoc->SetModifiedFlag(true);
    // Selects the layer above the deleted one. Deleting row 0 passes -1, which FillList turns into
    // the new first row.
    FillList(row - 1);
}

void CDXFPlanDialog::OnCreate() {
    // Without the creation dialog a layer would be added unseen, unnamed.
    if (!m_pDoc || !m_pDoc->m_layerDialog) return platform::Beep();
    // The typed name must be in m_strName before it is read below.
    GetFirstInvalidField();
    std::string name(platform::text::Trim(m_strName));
    // A name already in use is not passed on; AddLayer then receives an empty one.
    if (m_pDoc->FindLayer(name)) name.clear();
    const std::ptrdiff_t before = m_pDoc->m_arrLayers.GetCount();
    const XLayer* layer = m_pDoc->AddLayer(name, -1, true);
    if (!layer) return;
    // Only a grown list marks the document modified, since AddLayer may return a layer without
    // adding one.
    if (m_pDoc->m_arrLayers.GetCount() != before) m_pDoc->SetModifiedFlag(true);
    // Counts as FillList does, skipping nulls: in the sequence A, null, B, layer B is row 1.
    int row = 0;
    for (const XLayer* l : m_pDoc->m_arrLayers.Items()) {
        if (l == layer) break;
        if (l) ++row;
    }
    FillList(row);
}

bool CDXFPlanDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (id == kList && code == platform::kNotifySelChange) {
        OnSelectLayer();
        return true;
    }
    if (code == platform::kNotifyClicked && id == kDelete) {
        OnDelete();
        return true;
    }
    if (code == platform::kNotifyClicked && id == kCreate) {
        OnCreate();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDXFPlanDialog::OnOK() {
    GetFirstInvalidField();
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    // The list still shows the stored name, so the layer is found even after its name field was
    // edited.
    XLayer* layer = m_pDoc && list && list->currentItem()
                        ? m_pDoc->FindLayer(list->currentItem()->text().toStdString())
                        : nullptr;
    if (layer) {
        const std::string name(platform::text::Trim(m_strName));
        // A name taken by another layer would make two layers of one name.
        if (!name.empty() && (name == layer->m_strName || !m_pDoc->FindLayer(name))) layer->m_strName = name;
        // Reached also when the typed name was empty or taken: the old name stays and the other
        // settings are still written.
        layer->m_strLineType = m_strLineType;
        // The member is signed 16-bit and the cast undoes that: a colour of 40000 is held as
        // -25536 and written back as 40000.
        layer->m_nColor = static_cast<std::uint16_t>(m_nColor);
        layer->m_bOn = m_nActive & 1;
        m_pDoc->SetModifiedFlag(true);
    }
    GDialog::OnOK();
}
