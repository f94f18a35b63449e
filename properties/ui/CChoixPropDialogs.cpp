/*
 * Lets the user pick a layer, line type, colour or list value for the properties pane, and
 * connects these dialogs to the grid. The first three bind an edit to a value, let a list or a
 * button fill that edit, and change the document in ValidateData, so their caller learns only
 * whether the dialog ended with OK. The list dialog touches no document: it hands its choice back
 * through the caller's string. InstallPropertiesDialogs registers a callback for each kind of
 * choice, and each callback looks up the active window when it runs, to use it as parent.
 */
#include "properties/ui/CChoixPropDialogs.h"

#include "codification/objects/XCode.h"
#include "codification/ui/CDialogSelectCode.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XNameList.h"
#include "document/ui/CDialogListeAttributs.h"
#include "entities/ui/CBlockLookup.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "properties/CEntityChoices.h"
#include "properties/CPropertiesGrid.h"
#include "properties/CShapeAttributeChoice.h"
#include "settings/Texts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>

namespace {

constexpr unsigned kList = 1169;
constexpr unsigned kEdit = 1170;
constexpr unsigned kListe = 1173;
constexpr unsigned kByLayer = 2494;
constexpr unsigned kByBlock = 2495;

// Names gathered for a list box.
class Names : public XNameList {
public:
    // The document's fill functions write to an XNameList; this one just collects the names in
    // order, so that Fill can put them in a Qt list afterwards. It has no drop-down, hence the
    // empty width setter.
    bool IsListBox() const override { return true; }
    void AddName(const std::string& name) override { names.push_back(name); }
    int TextWidth(const std::string& name) const override {
        return QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromStdString(name));
    }
    void SetDropDownWidth(int) override {}
    std::vector<std::string> names;
};

void Fill(QWidget* control, const std::vector<std::string>& names) {
    // A missing control, or one that is no list, is left alone. Names are added after those
    // already there.
    auto* list = qobject_cast<QListWidget*>(control);
    if (!list) return;
    for (const std::string& name : names)
        list->addItem(QString::fromStdString(name));
}

// A list selection copied into the edit.
bool CopySelection(GDialog& dialog, std::uint32_t wParam) {
    if (platform::CommandId(wParam) != kList || platform::CommandCode(wParam) != platform::kNotifySelChange)
        return false;
    auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(kList));
    // The event counts as handled even when no row is current; the edit then keeps its text.
    if (list && list->currentItem())
        platform::SetControlText(dialog.GetDlgItem(kEdit), list->currentItem()->text());
    return true;
}

bool PutText(GDialog& dialog, std::uint32_t wParam, std::uint32_t byLayer, std::uint32_t byBlock) {
    if (platform::CommandCode(wParam) != platform::kNotifyClicked) return false;
    const unsigned id = platform::CommandId(wParam);
    // Clicks on other buttons, OK and Cancel included, are not taken here, so the caller passes
    // them on to the base class.
    if (id != kByLayer && id != kByBlock) return false;
    platform::SetControlText(dialog.GetDlgItem(kEdit),
                             QString::fromStdString(GetString(id == kByLayer ? byLayer : byBlock)));
    return true;
}

} // namespace

CChoixCalquePropDialog::CChoixCalquePropDialog(CKestDoc& doc, QWidget* parent)
    : GModalDialog(560, parent), m_doc(doc) {}

bool CChoixCalquePropDialog::OnInitDialog() {
    // The field is registered before the base class initialises the dialog, and the list is filled
    // after it. The name starts empty unless the caller sets m_strName before running the dialog.
    AddField(kEdit, m_strName, 0);
    const bool result = GModalDialog::OnInitDialog();
    Names names;
    DrawingOf(&m_doc)->FillLayerList(names);
    Fill(GetDlgItem(kList), names.names);
    return result;
}

bool CChoixCalquePropDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // Notifications that arrive before the dialog is created go straight to the base class.
    if (IsCreated() && CopySelection(*this, wParam)) return true;
    return GModalDialog::OnCommand(wParam, sender);
}

bool CChoixCalquePropDialog::ValidateData() {
    // This is where the layer change is made. The apply function answers 0 on success, which
    // becomes true here.
    return ApplyLayerChoice(*DrawingOf(&m_doc), m_strName) == 0;
}

CChoixTypeLignePropDialog::CChoixTypeLignePropDialog(CKestDoc& doc, QWidget* parent)
    : GModalDialog(563, parent), m_doc(doc) {}

bool CChoixTypeLignePropDialog::OnInitDialog() {
    AddField(kEdit, m_strName, 0);
    const bool result = GModalDialog::OnInitDialog();
    Names names;
    DrawingOf(&m_doc)->FillLineTypeList(names);
    Fill(GetDlgItem(kList), names.names);
    return result;
}

bool CChoixTypeLignePropDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // The two helpers react to different controls and codes, so at most one of them handles a
    // given command. The two numbers are the texts put in the edit by the 2494 and 2495 buttons.
    if (IsCreated() && (CopySelection(*this, wParam) || PutText(*this, wParam, 53415, 53416))) return true;
    return GModalDialog::OnCommand(wParam, sender);
}

bool CChoixTypeLignePropDialog::ValidateData() {
    return ApplyLineTypeChoice(*DrawingOf(&m_doc), m_strName) == 0;
}

CChoixCouleurPropDialog::CChoixCouleurPropDialog(CKestDoc& doc, std::int16_t& colour, QWidget* parent)
    : GModalDialog(562, parent), m_doc(doc), m_nColour(colour) {}

bool CChoixCouleurPropDialog::OnInitDialog() {
    // There is no name list to fill here: the value is typed, or put in by one of the two buttons.
    AddField(kEdit, &m_nColour);
    return GModalDialog::OnInitDialog();
}

bool CChoixCouleurPropDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && PutText(*this, wParam, 53418, 53419)) return true;
    return GModalDialog::OnCommand(wParam, sender);
}

bool CChoixCouleurPropDialog::ValidateData() {
    return ApplyColourChoice(*DrawingOf(&m_doc), m_nColour) == 0;
}

CChoixListeDialog::CChoixListeDialog(const std::vector<std::string>& items, std::string& text,
                                     QWidget* parent)
    : GModalDialog(853, parent), m_items(items), m_strText(text) {}

bool CChoixListeDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListe));
    if (list) {
        // Filled before the selection is set, so that it does not accept at once.
        const QSignalBlocker quiet(list);
        Fill(list, m_items);
        const int initial = ListChoiceInitial(m_items, m_strText);
        // A negative index means that no row is preselected.
        if (initial >= 0) list->setCurrentRow(initial);
    }
    return result;
}

bool CChoixListeDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandId(wParam) == kListe &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListe));
        // Choosing a row accepts the dialog at once, without a click on OK. A change that leaves
        // no current row is swallowed and the dialog stays open.
        if (list && list->currentRow() >= 0) OnOK();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CChoixListeDialog::OnOK() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListe));
    // A missing list counts as row -1, the same as no selection. The dialog is then ended
    // directly, without the base class's OnOK.
    m_strText = ListChoiceResult(m_items, list ? list->currentRow() : -1, m_strText);
    EndDialog(platform::kIdOk);
}

void InstallPropertiesDialogs() {
    CPropertiesGrid::SetChoiceRunner([](int dataId, CKestDoc& doc, std::int16_t& colour) {
        QWidget* parent = QApplication::activeWindow();
        // The id of the grid line selects the dialog; an id not listed here answers false, as a
        // cancelled dialog does. The colour reference is used by 2814 alone.
        if (dataId == 2771) {
            CChoixCalquePropDialog dialog(doc, parent);
            return dialog.Run() == platform::kIdOk;
        }
        if (dataId == 1125) {
            CChoixTypeLignePropDialog dialog(doc, parent);
            return dialog.Run() == platform::kIdOk;
        }
        if (dataId == 2814) {
            CChoixCouleurPropDialog dialog(doc, colour, parent);
            return dialog.Run() == platform::kIdOk;
        }
        return false;
    });
    // "..." of a coded object's code: the chooser of the code's kind, then
    // the object takes the chosen code.
    CPropertiesGrid::SetCodeChooser([](CKestDoc& doc, int filter, const std::string& current) {
        std::string name = current;
        QWidget* parent = QApplication::activeWindow();
        // Filter 2 opens the code picker, any other filter the symbol picker. An empty result
        // tells the grid that nothing was chosen, so the current code is not returned on cancel.
        const bool chosen = filter == 2 ? RunCodePicker(doc, filter, name, parent)
                                        : RunSymbolPicker(doc, filter, name, parent);
        return chosen ? name : std::string();
    });
    // "..." of a block reference's name: "Symboles" with the reference's block.
    CPropertiesGrid::SetBlockChooser([](CKestDoc& doc, const std::string& current) {
        return ChooseBlock(doc, current, QApplication::activeWindow());
    });
    CPropertiesGrid::SetCodeChanger(
        [](XCode& object, const std::string& code) { return object.ChangeCode(code); });
    // "..." of a GIS attribute with a list domain: nothing preselected.
    SetShapeListChooser([](const std::vector<std::string>& items, std::string& text) {
        // The text is rewritten only when the dialog is accepted; after a cancel it still holds
        // the old value.
        CChoixListeDialog dialog(items, text, QApplication::activeWindow());
        return dialog.Run() == platform::kIdOk;
    });
    // "..." of an observation's RFU attribute: the point natures of the cadastral export.
    CPropertiesGrid::SetAttributeEditor([](std::string& text) {
        CDialogListeAttributs dialog(text, QApplication::activeWindow());
        return dialog.Run() == platform::kIdOk;
    });
}
