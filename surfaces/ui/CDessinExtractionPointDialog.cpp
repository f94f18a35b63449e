/*
 * Runs point extraction from a drawing: ExtractPointsFromDessin groups the entities, lets the
 * wizard fill an XPointExtraction, then performs the extraction with it. A page-0 button sets the
 * mode, loads m_params.layers and moves to the layer page; later pages set numbering and
 * altitudes, which OnOK reads from the controls. The wizard writes straight into the caller's
 * parameters as it goes, so these count only when DoModal returns kIdOk. Rows of the layer list
 * and elements of m_params.layers must stay in the same order, since OnOK matches them by index.
 */
#include "surfaces/ui/CDessinExtractionPointDialog.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XEntityLayer.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/CodeGenerationSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/ui/SurfaceDialogFields.h"
#include "ui/XBlockPreview.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>

#include <algorithm>

using namespace surfaces_ui;

namespace {

constexpr unsigned kNoEntity = 61870, kNoLayer = 61871, kNoNumberText = 61872, kNoAltitudeText = 61873,
                   kNoFirstNumber = 61874, kAltitudesNotRead = 61875;
constexpr int kHintObservations = 13;

QComboBox* Combo(platform::Dialog& d, int id) {
    return qobject_cast<QComboBox*>(d.GetDlgItem(id));
}

// A missing combo box gives the same empty string as one with no selection, so callers need a
// single test.
std::string ComboText(platform::Dialog& d, int id) {
    QComboBox* combo = Combo(d, id);
    return combo ? combo->currentText().toStdString() : std::string();
}

// Sorted, as the drop-down lists are; the first entry, or the preferred one, selected.
void FillSorted(QComboBox* combo, std::vector<std::string> items, const std::string& preferred = {}) {
    if (!combo) return;
    combo->clear();
    std::sort(items.begin(), items.end());
    int selected = 0;
    for (const std::string& item : items) {
        // The count before adding is the index the item is about to get. With "B:2" preferred
        // among "B:2" and "A:1", sorting puts it second and selected becomes 1.
        if (!preferred.empty() && item == preferred) selected = combo->count();
        combo->addItem(QString::fromStdString(item));
    }
    if (combo->count() > 0) combo->setCurrentIndex(selected);
}

// The block name of a "name:count" entry: cut at its last ':' unless that is the first character.
std::string BlockOfEntry(const std::string& entry) {
    // Searching from the end keeps colons that belong to the name: "A:B:12" gives "A:B". An entry
    // such as ":5" is returned whole rather than as an empty name.
    const std::size_t colon = entry.rfind(':');
    return colon == std::string::npos || colon == 0 ? entry : entry.substr(0, colon);
}

// The radio buttons of the numbering and altitude pages.
bool IsOn(platform::Dialog& d, int id) {
    const auto* button = qobject_cast<const QAbstractButton*>(d.GetDlgItem(id));
    return button && button->isChecked();
}

void TurnOn(platform::Dialog& d, int id) {
    if (auto* button = qobject_cast<QAbstractButton*>(d.GetDlgItem(id))) button->setChecked(true);
}

// A group may have no layer, in which case its name is empty.
std::string LayerNameOf(const CObjectByLayer& g) {
    return g.layer ? g.layer->GetLayerName() : std::string();
}

} // namespace

CDessinExtractionPointDialog::CDessinExtractionPointDialog(CKestDoc& doc, XPointExtraction& parameters,
                                                           const XExtractionGroups& groups, QWidget* parent)
    : GAssistant(GetString(kTitle), kFirstPage, 4, kTemplateId, parent), m_doc(doc), m_params(parameters),
      m_groups(groups) {
    RegisterBlockPreviewPlaceholder();
}

bool CDessinExtractionPointDialog::OnInitDialog() {
    GAssistant::OnInitDialog();
    SetText(GetDlgItem(kFirstNumber), m_params.firstNumber);
    // Kept in a member because the groups supply the names for both the number and the altitude
    // text lists.
    m_textLayers = GroupTextLayers(*DrawingOf(&m_doc));
    auto enable = [this](int id, bool on) {
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
    };
    // Each kind of extraction is offered only when the drawing has groups for it, so a button
    // cannot lead to an empty layer page.
    enable(kExtractPoints, !m_groups.layers.empty());
    enable(kExtractAttributed, !m_groups.attributed.empty());
    enable(kAttributedList, !m_groups.attributed.empty());
    enable(kExtractSymbol, !m_groups.symbols.empty());
    enable(kSymbolList, !m_groups.symbols.empty());
    auto entries = [](const std::vector<CObjectByLayer>& groups, std::string& preferred) {
        std::vector<std::string> items;
        for (const CObjectByLayer& g : groups) {
            // Groups without a block have no name to show and are left out of the list.
            if (!g.block) continue;
            items.push_back(platform::text::Format("%s:%d", g.block->m_name.c_str(), g.count));
            // Holds the whole entry, for instance "TCPOINT:12", because FillSorted compares
            // complete items and not block names.
            if (g.block->m_name == "TCPOINT") preferred = items.back();
        }
        return items;
    };
    std::string preferred;
    std::vector<std::string> attributed = entries(m_groups.attributed, preferred);
    FillSorted(Combo(*this, kAttributedList), std::move(attributed), preferred);
    preferred.clear();
    std::vector<std::string> symbols = entries(m_groups.symbols, preferred);
    FillSorted(Combo(*this, kSymbolList), std::move(symbols), preferred);
    std::vector<std::string> layers;
    for (const CObjectByLayer& g : m_textLayers)
        layers.push_back(LayerNameOf(g));
    FillSorted(Combo(*this, kNumberLayer), layers);
    FillSorted(Combo(*this, kAltitudeLayer), layers);
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kLayerList)))
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    // The altitude of the entity and numbering by counter are the starting options, valid for each
    // extraction mode.
    TurnOn(*this, kZOfEntity);
    TurnOn(*this, kByCounter);
    // Draws the blocks preselected above; later selections reach the previews through OnCommand.
    ShowBlockPreview(kAttributedList, kAttributedPreview);
    ShowBlockPreview(kSymbolList, kSymbolPreview);
    return false;
}

// The cast yields null when the control is absent or is not an XBlockPreview, and the dialog then
// works without a preview.
void CDessinExtractionPointDialog::ShowBlockPreview(int listId, int previewId) {
    QWidget* control = GetDlgItem(previewId);
    auto* preview = dynamic_cast<XBlockPreview*>(control);
    if (!preview) return;
    const std::string entry = ComboText(*this, listId);
    preview->SetBlock(entry.empty() ? nullptr : DrawingOf(&m_doc)->FindBlock(BlockOfEntry(entry)), false);
    control->update();
}

bool CDessinExtractionPointDialog::ShowPage(int page) {
    // Tested before the base class changes the page, so a refusal leaves the current page on
    // screen. It applies in both directions, also when coming back from page 3.
    if (page == 2) {
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(kLayerList));
        if (!list || list->selectedItems().isEmpty()) {
            XShowMessage(kMbIconInformation, GetString(kNoLayer));
            return false;
        }
    }
    if (!GAssistant::ShowPage(page)) return false;
    auto show = [this](int id, bool on) {
        if (QWidget* w = GetDlgItem(id)) w->setVisible(on);
    };
    if (page == 0) {
        // Past page 0 only through its three buttons.
        for (int key : {kNextKey, kLastKey})
            if (QWidget* w = GetDlgItem(key)) w->setEnabled(false);
        // Returning to the first page forgets the kind chosen, and one of the three buttons has to
        // set it again.
        m_params.mode = XPointExtraction::kNone;
    } else if (page == 2) {
        // Tags exist only for attributed blocks, so the attribute option and its list are hidden
        // in the other modes; page 3 does the same for altitudes.
        show(kByAttribute, m_params.mode == XPointExtraction::kAttributedBlock);
        show(kNumberTag, m_params.mode == XPointExtraction::kAttributedBlock);
    } else if (page == 3) {
        show(kZByAttribute, m_params.mode == XPointExtraction::kAttributedBlock);
        show(kAltitudeTag, m_params.mode == XPointExtraction::kAttributedBlock);
    }
    return true;
}

// Handles the three extraction buttons and the selection changes of the two block lists;
// everything else, including the navigation keys, goes to GAssistant.
bool CDessinExtractionPointDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (platform::CommandId(wParam)) {
        case kExtractPoints:
            m_params.mode = XPointExtraction::kPoints;
            // Groups are built again instead of taken from m_groups, which is const and shared.
            // OnOK later trims this list.
            m_params.layers = BuildExtractionGroups(*DrawingOf(&m_doc)).layers;
            // The list must be filled before the page is shown, since the step to page 2 depends
            // on its selected rows.
            FillLayerList();
            ShowPage(1);
            return true;
        case kExtractAttributed:
            ChooseBlock(XPointExtraction::kAttributedBlock, kAttributedList);
            return true;
        case kExtractSymbol:
            ChooseBlock(XPointExtraction::kSymbol, kSymbolList);
            return true;
        default:
            break;
        }
    }
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifySelChange) {
        const auto id = static_cast<int>(platform::CommandId(wParam));
        if (id == kAttributedList || id == kSymbolList) {
            ShowBlockPreview(id, id == kAttributedList ? kAttributedPreview : kSymbolPreview);
            return true;
        }
    }
    return GAssistant::OnCommand(wParam, sender);
}

// Prepares the layer page for one block. The name is cut from the list entry, the block's layers
// replace m_params.layers, and for an attributed block both tag lists are rebuilt, so nothing
// remains from a block chosen earlier.
void CDessinExtractionPointDialog::ChooseBlock(std::int16_t mode, int listId) {
    m_params.mode = mode;
    const std::string entry = ComboText(*this, listId);
    const std::size_t colon = entry.rfind(':');
    // An empty list gives an entry without a colon, and the wizard stays on its current page.
    if (colon == std::string::npos) return;
    const std::string name = entry.substr(0, colon);
    m_params.layers = GroupLayersOfBlock(*DrawingOf(&m_doc), name);
    FillLayerList();
    if (mode == XPointExtraction::kAttributedBlock) {
        std::vector<std::string> tags;
        // An XAttrib is skipped even if it also passes the cast to XAttDef, so the tags come from
        // definitions alone.
        if (XBlock* block = DrawingOf(&m_doc)->FindBlock(name))
            for (XEntity* e : block->GetEntities())
                if (auto* definition = dynamic_cast<XAttDef*>(e); definition && !dynamic_cast<XAttrib*>(e))
                    tags.push_back(definition->m_tag);
        // In block order, not sorted.
        for (int id : {kNumberTag, kAltitudeTag})
            if (QComboBox* combo = Combo(*this, id)) {
                combo->clear();
                for (const std::string& tag : tags)
                    combo->addItem(QString::fromStdString(tag));
                if (combo->count() > 0) combo->setCurrentIndex(0);
            }
    }
    ShowPage(1);
}

// Adds one row per element of m_params.layers without skipping any, even one with no layer name,
// because OnOK relies on row n standing for element n.
void CDessinExtractionPointDialog::FillLayerList() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kLayerList));
    if (!list) return;
    list->clear();
    for (const CObjectByLayer& g : m_params.layers)
        list->addItem(
            QString::fromStdString(platform::text::Format("%d\t%s", g.count, LayerNameOf(g).c_str())));
    // All layers take part by default; the user deselects those to leave out.
    list->selectAll();
}

// Reads the pages into m_params and returns with a message at the first missing value. The text
// layers and the block name are cleared before being read, so a value from an earlier, refused OK
// cannot survive a change of option.
void CDessinExtractionPointDialog::OnOK() {
    m_params.firstNumber = platform::ControlText(GetDlgItem(kFirstNumber)).toStdString();
    m_params.numberByText = IsOn(*this, kByText);
    m_params.altitudeByText = IsOn(*this, kZByText);
    m_params.numberTextLayer.clear();
    if (m_params.numberByText) {
        m_params.numberTextLayer = ComboText(*this, kNumberLayer);
        if (m_params.numberTextLayer.empty()) {
            XShowMessage(kMbIconInformation, GetString(kNoNumberText));
            return;
        }
    }
    m_params.altitudeTextLayer.clear();
    if (m_params.altitudeByText) {
        m_params.altitudeTextLayer = ComboText(*this, kAltitudeLayer);
        if (m_params.altitudeTextLayer.empty()) {
            XShowMessage(kMbIconInformation, GetString(kNoAltitudeText));
            return;
        }
    }
    m_params.blockName.clear();
    if (m_params.mode == XPointExtraction::kAttributedBlock)
        m_params.blockName = BlockOfEntry(ComboText(*this, kAttributedList));
    else if (m_params.mode == XPointExtraction::kSymbol)
        m_params.blockName = BlockOfEntry(ComboText(*this, kSymbolList));
    // An empty tag means that the attribute option is off or its list has no entry.
    m_params.numberTag = IsOn(*this, kByAttribute) ? ComboText(*this, kNumberTag) : std::string();
    m_params.altitudeTag = IsOn(*this, kZByAttribute) ? ComboText(*this, kAltitudeTag) : std::string();
    // Numbering by counter needs a starting point; with the other options an empty first number is
    // accepted.
    if (IsOn(*this, kByCounter) && m_params.firstNumber.empty()) {
        XShowMessage(kMbIconInformation, GetString(kNoFirstNumber));
        return;
    }
    // Trimming waits until the last check has passed. Done earlier, a refused OK would leave
    // m_params.layers shorter than the list, and the next OK would match rows to the wrong layers.
    // Going from the last row down keeps the remaining indices valid: with rows 0 and 2 of three
    // deselected, element 2 is erased, then 0, and the middle layer remains.
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kLayerList)))
        for (int row = std::min(list->count(), static_cast<int>(m_params.layers.size())) - 1; row >= 0; --row)
            if (!list->item(row)->isSelected()) m_params.layers.erase(m_params.layers.begin() + row);
    // Closes with the code that ExtractPointsFromDessin compares against.
    EndDialog(platform::kIdOk);
}

// Returns false when the drawing offers nothing to extract or the wizard is not accepted, and true
// once the extraction has run, even if some altitudes could not be read.
bool ExtractPointsFromDessin(CKestDoc& doc, bool perLayerStakeoutLists, QWidget* parent,
                             const std::function<void(std::function<void()>)>& recordUndo) {
    const XExtractionGroups groups = BuildExtractionGroups(*DrawingOf(&doc));
    if (groups.IsEmpty()) {
        XShowMessage(kMbIconInformation, GetString(kNoEntity));
        return false;
    }
    XPointExtraction parameters;
    ReadKeyExtraction(parameters.code);
    // Proposes the next free point name as the first number; the user may change it in the wizard.
    FieldBookOf(&doc)->GetNextFreePointName(parameters.firstNumber, false);
    // The wizard keeps references to parameters and groups, so both are declared before it and
    // live longer.
    CDessinExtractionPointDialog wizard(doc, parameters, groups, parent);
    // Leaving here on a cancel means that neither the saved extraction code nor the document is
    // touched.
    if (wizard.DoModal() != platform::kIdOk) return false;
    WriteKeyExtraction(parameters.code);
    const XPointExtractionResult result =
        RunPointExtraction(doc, parameters, perLayerStakeoutLists, recordUndo);
    DrawingOf(&doc)->UpdateAllViews(nullptr, kHintObservations);
    if (result.altitudesNotRead > 0)
        XShowMessage(kMbIconInformation,
                     FillText(GetString(kAltitudesNotRead), {std::to_string(result.altitudesNotRead)}));
    return true;
}
