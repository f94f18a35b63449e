/*
 * Binds members to controls with AddField and lets the base dialog do the rest, adding only what
 * each dialog needs of its own. The fields are declared before GDialog::OnInitDialog, and the
 * lists are filled from the drawing after it, when there is a drawing. An OnOK override that finds
 * a choice missing shows a message and returns without calling the base, which keeps the dialog
 * open. Layer renamings can also come from a file, which closes the dialog without passing through
 * OnOK.
 */
#include "codification/ui/CodificationSettingDialogs.h"

#include "codification/LayerRenameList.h"
#include "codification/ui/CCodePointDialog.h"
#include "codification/ui/CColorLookup.h"
#include "codification/ui/CEntityColorDialog.h"
#include "document/XDocDrawing.h"
#include "document/XLayer.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QFileDialog>

#include <fstream>
#include <iterator>

namespace {

// An entry must be selected and its text must not be blank. With an index of -1 the answer is
// false even if the edit part holds text.
bool Chosen(QWidget* list) {
    auto* combo = qobject_cast<QComboBox*>(list);
    return combo && combo->currentIndex() >= 0 && !combo->currentText().trimmed().isEmpty();
}

} // namespace

CDialogCodificationModifPlan::CDialogCodificationModifPlan(XDocDrawing* doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc) {
    RegisterColorLookupControl();
}

bool CDialogCodificationModifPlan::OnInitDialog() {
    AddField(kLayer, m_strPlan, 0)->UseControlList();
    AddField(kColor, &m_nCouleur);
    const bool result = GDialog::OnInitDialog();
    if (m_pDoc) {
        XDialogNameList list(this, kLayer);
        m_pDoc->FillLayerList(list);
    }
    // Filling a list may leave an entry selected, which would pass for the user's choice.
    // DisplayFields therefore comes after the reset, and UpdateSwatch last because it reads the
    // controls and not the members.
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kLayer))) combo->setCurrentIndex(-1);
    DisplayFields(true);
    UpdateSwatch();
    return result;
}

void CDialogCodificationModifPlan::UpdateSwatch() {
    auto* swatch = dynamic_cast<CColorLookup*>(GetDlgItem(kSwatch));
    if (!swatch) return;
    // A colour of -1 is replaced by that of the layer named in the list, so -1 on a layer of
    // colour 5 gives 5. Without a drawing or a matching layer it stays at -1.
    int index = static_cast<int>(
        platform::text::ToLong(platform::ControlText(GetDlgItem(kColor)).trimmed().toStdString()));
    if (index == -1 && m_pDoc)
        if (const XLayer* layer = m_pDoc->FindLayer(platform::ControlText(GetDlgItem(kLayer)).toStdString()))
            index = layer->m_nColor;
    if (index < 1 || index > 255) swatch->SetColor(0);
    swatch->SetColorIndex(index);
}

bool CDialogCodificationModifPlan::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (id == kSwatch && code == platform::kNotifyClicked) {
        QWidget* edit = GetDlgItem(kColor);
        int index =
            static_cast<int>(platform::text::ToLong(platform::ControlText(edit).trimmed().toStdString()));
        // The edit changes only if the chooser is accepted; the swatch is updated in both cases.
        if (ChooseEntityColor(index, this) && edit) platform::SetControlText(edit, QString::number(index));
        UpdateSwatch();
        return true;
    }
    const bool result = GDialog::OnCommand(wParam, sender);
    if ((id == kColor && code == platform::kNotifyChange) ||
        (id == kLayer && code == platform::kNotifySelChange))
        UpdateSwatch();
    return result;
}

void CDialogCodificationModifPlan::OnOK() {
    // Tested before the base OnOK, so an answer without a layer never closes the dialog.
    if (!Chosen(GetDlgItem(kLayer))) {
        XMessageBox(16, "%s", GetString(54276).c_str());
        return;
    }
    GDialog::OnOK();
}

CDialogCodificationModifStyle::CDialogCodificationModifStyle(XDocDrawing* doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc) {}

bool CDialogCodificationModifStyle::OnInitDialog() {
    AddField(kStyle, m_strStyle, 20)->UseControlList();
    AddField(kSize, &m_dTaille);
    const bool result = GDialog::OnInitDialog();
    if (m_pDoc) {
        XDialogNameList list(this, kStyle);
        m_pDoc->FillStyleList(list);
    }
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kStyle))) combo->setCurrentIndex(-1);
    DisplayFields(true);
    return result;
}

void CDialogCodificationModifStyle::OnOK() {
    if (!Chosen(GetDlgItem(kStyle))) {
        XMessageBox(16, "%s", GetString(54277).c_str());
        return;
    }
    GDialog::OnOK();
}

CDialogCodificationRenommerPlan::CDialogCodificationRenommerPlan(XDocDrawing* doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc) {}

// Returns a reference to one shared function, so assigning to it replaces the chooser for every
// instance of the dialog. The default gives an empty string on cancel.
std::function<std::string(QWidget*)>& CDialogCodificationRenommerPlan::ChooseFile() {
    static std::function<std::string(QWidget*)> choose = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QString(), "*.csv", "Détection (*.csv);;Tous (*.*)",
                                            nullptr, QFileDialog::ReadOnly)
            .toStdString();
    };
    return choose;
}

bool CDialogCodificationRenommerPlan::OnInitDialog() {
    AddField(kOld, m_strOld, 0)->UseControlList();
    AddField(kNew, m_strNew, 0);
    const bool result = GDialog::OnInitDialog();
    if (m_pDoc)
        for (int id : {kOld, kNew}) {
            XDialogNameList list(this, id);
            m_pDoc->FillLayerList(list);
        }
    // Both steps are needed: the index drops the selected entry, and the empty text clears what an
    // editable combo could still show.
    for (int id : {kOld, kNew})
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id))) {
            combo->setCurrentIndex(-1);
            combo->setCurrentText(QString());
        }
    return result;
}

void CDialogCodificationRenommerPlan::ReadFile(const std::string& path) {
    // Opened as binary so that the bytes reach ReadLayerRenameList as they are in the file, with
    // no conversion of line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        XMessageBox(16, GetString(53295).c_str(), path.c_str());
        return;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ReadLayerRenameList(bytes, m_arrRenames);
    // The size counts names and not pairs, so a single renaming, old and new, gives 2 and is
    // enough to close. With fewer the dialog stays open.
    if (m_arrRenames.size() >= 2) EndDialog(platform::kIdOk);
}

bool CDialogCodificationRenommerPlan::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (static_cast<int>(platform::CommandId(wParam)) == kFile &&
        platform::CommandCode(wParam) == platform::kNotifyClicked) {
        // The shared function may have been set to an empty one, which then counts as a cancel.
        const std::string path = ChooseFile() ? ChooseFile()(this) : std::string();
        if (!path.empty()) ReadFile(path);
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogCodificationRenommerPlan::OnOK() {
    GetFirstInvalidField();
    // Trimmed before the test, so a name made of blanks counts as empty. The old name must also be
    // an entry selected in the list, whereas the new one may be free text.
    m_strOld = std::string(platform::text::Trim(m_strOld));
    m_strNew = std::string(platform::text::Trim(m_strNew));
    if (m_strOld.empty() || m_strNew.empty() || !Chosen(GetDlgItem(kOld))) {
        XMessageBox(64, "%s", GetString(26084).c_str());
        return;
    }
    // The old name goes first: the list is flat and alternates, so swapping these two lines would
    // reverse the renaming.
    m_arrRenames.push_back(m_strOld);
    m_arrRenames.push_back(m_strNew);
    GDialog::OnOK();
}

CDialogCodificationScale::CDialogCodificationScale(std::int32_t scale, QWidget* parent)
    : GDialog(kTemplateId, parent), m_nScale(scale) {}

bool CDialogCodificationScale::OnInitDialog() {
    // The member already holds the scale given to the constructor when it is bound here.
    AddField(kScale, &m_nScale);
    return GDialog::OnInitDialog();
}

CEpaisseurPolyligne::CEpaisseurPolyligne(double width, QWidget* parent)
    : GDialog(kTemplateId, parent), m_dEpaisseur(width) {}

bool CEpaisseurPolyligne::OnInitDialog() {
    AddField(kWidth, &m_dEpaisseur);
    const bool result = GDialog::OnInitDialog();
    // Title and caption are changed after the base call, so that the template's own are already in
    // place.
    setWindowTitle(QString::fromStdString(GetString(58740)));
    if (QWidget* caption = GetDlgItem(kCaption)) caption->hide();
    return result;
}
