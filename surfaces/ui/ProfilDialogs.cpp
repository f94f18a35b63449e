/*
 * Modal dialogs fill their controls from a profile, a row or the caller's variables, and on OK
 * read them back into a value set that a check or apply function outside this file may refuse. A
 * refusal returns before GDialog::OnOK, so the dialog stays open with what was typed. The two list
 * dialogs work differently: their buttons change the profile at once and refill the list, so
 * closing them takes nothing back. InstallProfilDialogs ties it together by registering callbacks
 * that build a dialog on the stack, run it and report whether it ended with OK.
 */
#include "surfaces/ui/ProfilDialogs.h"

#include "document/XDocDrawing.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/DimensionedDrawingSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/profiles/XProfil.h"
#include "surfaces/ui/SurfaceDialogFields.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>

using namespace surfaces_ui;

namespace {

// The eight kinds of what a row's cell writes, in their order.
const char* const kTypeNames[8] = {"aucune",         "altitude", "distance", "distance cumulée",
                                   "pente métrique", "pente %",  "libre",    "alignement"};

// Gives null both when the control is missing and when it is not a combo box, so callers test the
// result before use.
QComboBox* Combo(const platform::Dialog& d, int id) {
    return qobject_cast<QComboBox*>(d.GetDlgItem(id));
}

std::string Text(const platform::Dialog& d, int id) {
    return platform::ControlText(d.GetDlgItem(id)).toStdString();
}

int ReadInt(const platform::Dialog& d, int id) {
    return static_cast<int>(platform::text::ToLong(Text(d, id)));
}

// The profile holds its document under a more general type. The cast gives null when there is no
// document or it is not a drawing, and the fill helpers then add no names.
XDocDrawing* DocOf(const XProfil& profile) {
    return dynamic_cast<XDocDrawing*>(profile.m_pDoc);
}

void FillLayers(QWidget* dialog, int id, const XProfil& profile) {
    XDialogNameList list(dialog, id);
    if (XDocDrawing* doc = DocOf(profile)) doc->FillLayerList(list);
}

void FillStyles(QWidget* dialog, int id, const XProfil& profile) {
    XDialogNameList list(dialog, id);
    if (XDocDrawing* doc = DocOf(profile)) doc->FillStyleList(list);
}

// The combo's indexes match positions in m_generatrices, so currentIndex() can be used directly as
// a generatrix number as long as the profile's list does not change while the dialog is open. A
// selected value of -1 leaves the combo with no choice.
void FillGeneratrices(QComboBox* combo, const XProfil& profile, int selected) {
    if (!combo) return;
    combo->clear();
    for (const auto& g : profile.m_generatrices)
        combo->addItem(QString::fromStdString(g->m_strName));
    combo->setCurrentIndex(selected);
}

} // namespace

// ---- 719 ---------------------------------------------------------------------

CProfilDialog::CProfilDialog(XProfil& profile, QWidget* parent)
    : GDialog(kTemplateId, parent), m_profile(profile) {}

// The layer and style lists are filled first and the current names set afterwards, so each name is
// put on a control that already has its choices.
bool CProfilDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    const CProfilValues v = GetProfilValues(m_profile);
    FillLayers(this, kLayer, m_profile);
    FillStyles(this, kStyle, m_profile);
    SetText(GetDlgItem(kEchelleX), platform::text::Format("%d", v.echelleX));
    SetText(GetDlgItem(kEchelleZ), platform::text::Format("%d", v.echelleZ));
    SetReal(GetDlgItem(kLargeur), "%.2lf", v.largeur);
    SetReal(GetDlgItem(kPlanComp), "%.2lf", v.planComp);
    SetText(GetDlgItem(kName), v.name);
    SetText(GetDlgItem(kLayer), v.layer);
    SetText(GetDlgItem(kStyle), v.style);
    SetReal(GetDlgItem(kHauteurCartouche), "%.2lf", v.hauteurCartouche);
    SetReal(GetDlgItem(kHauteurEchelle), "%.2lf", v.hauteurEchelle);
    SetReal(GetDlgItem(kHauteurPlanComp), "%.2lf", v.hauteurPlanComp);
    SetReal(GetDlgItem(kX), "%.3lf", v.x);
    SetReal(GetDlgItem(kY), "%.3lf", v.y);
    return result;
}

// Starts from the profile's present values rather than an empty set, so a field that is not read
// from a control goes back unchanged.
void CProfilDialog::OnOK() {
    CProfilValues v = GetProfilValues(m_profile);
    v.echelleX = ReadInt(*this, kEchelleX);
    v.echelleZ = ReadInt(*this, kEchelleZ);
    v.largeur = ReadReal(GetDlgItem(kLargeur));
    v.planComp = ReadReal(GetDlgItem(kPlanComp));
    v.name = Text(*this, kName);
    v.layer = Text(*this, kLayer);
    v.style = Text(*this, kStyle);
    v.hauteurCartouche = ReadReal(GetDlgItem(kHauteurCartouche));
    v.hauteurEchelle = ReadReal(GetDlgItem(kHauteurEchelle));
    v.hauteurPlanComp = ReadReal(GetDlgItem(kHauteurPlanComp));
    v.x = ReadReal(GetDlgItem(kX));
    v.y = ReadReal(GetDlgItem(kY));
    // Nothing has been written to the profile by this method before this call. On false the return
    // skips the base OnOK, which keeps the dialog open for a correction.
    if (!ApplyProfilValues(m_profile, v)) return;
    GDialog::OnOK();
}

// ---- 726 ---------------------------------------------------------------------

CLigneProfilEditDialog::CLigneProfilEditDialog(CLigneProfil& row, bool isNew, QWidget* parent)
    : GDialog(kTemplateId, parent), m_row(row), m_bNew(isNew) {}

// Shows the row's values. The style lists come from the row's profile, so a row with no profile
// gets its style names without any list to choose from, and its generatrix combo is left unfilled.
bool CLigneProfilEditDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    const CLigneValues v = GetLigneValues(m_row);
    SetText(GetDlgItem(kTitre), v.titre);
    SetText(GetDlgItem(kHauteur), platform::text::Format("%d", v.hauteur));
    SetText(GetDlgItem(kCouleur), platform::text::Format("%d", v.couleur));
    // The arrays kStyles and kHeights run in parallel: index k is the same place in both, and in
    // v.styles and v.hauteurs. OnOK reads them back with the same indexes.
    for (int k = 0; k < 4; ++k) {
        if (m_row.m_pProfil) FillStyles(this, kStyles[k], *m_row.m_pProfil);
        SetText(GetDlgItem(kStyles[k]), v.styles[k]);
        SetReal(GetDlgItem(kHeights[k]), "%.2lf", v.hauteurs[k]);
    }
    for (int k = 0; k < 3; ++k)
        if (QComboBox* combo = Combo(*this, kTypes[k])) {
            combo->clear();
            // The combo index is itself the stored type number, so the order of kTypeNames must
            // not change: index 2 is "distance" here and is read back as 2 in OnOK.
            for (const char* name : kTypeNames)
                combo->addItem(QString::fromUtf8(name));
            // A stored type outside 0 to 7 is shown as the first entry: 9 or -1 selects "aucune",
            // and OK then stores 0 for it.
            combo->setCurrentIndex(v.types[k] >= 0 && v.types[k] < 8 ? v.types[k] : 0);
        }
    SetChecked(GetDlgItem(kNumbered), v.numbered);
    SetText(GetDlgItem(kNumero), v.numero);
    if (m_row.m_pProfil) FillGeneratrices(Combo(*this, kGeneratrice), *m_row.m_pProfil, v.generatrix);
    // The generatrix can be chosen for a new row; for an existing one the combo shows it but is
    // disabled.
    if (QWidget* generatrix = GetDlgItem(kGeneratrice)) generatrix->setEnabled(m_bNew);
    return result;
}

// Begins with the row's own values, so a type or generatrix whose combo is missing keeps what the
// row had.
void CLigneProfilEditDialog::OnOK() {
    CLigneValues v = GetLigneValues(m_row);
    v.titre = Text(*this, kTitre);
    v.hauteur = ReadInt(*this, kHauteur);
    v.couleur = ReadInt(*this, kCouleur);
    for (int k = 0; k < 4; ++k) {
        v.styles[k] = Text(*this, kStyles[k]);
        v.hauteurs[k] = ReadReal(GetDlgItem(kHeights[k]));
    }
    // A combo with nothing selected answers -1, which max turns into 0, the entry "aucune", so a
    // stored type is not negative.
    for (int k = 0; k < 3; ++k)
        if (QComboBox* combo = Combo(*this, kTypes[k])) v.types[k] = std::max(combo->currentIndex(), 0);
    v.numbered = IsChecked(GetDlgItem(kNumbered));
    v.numero = Text(*this, kNumero);
    if (QComboBox* combo = Combo(*this, kGeneratrice)) v.generatrix = combo->currentIndex();
    // m_bNew goes along so that the apply step can tell a row being created from one being edited.
    // If it answers false, the dialog stays open.
    if (!ApplyLigneValues(m_row, v, m_bNew)) return;
    GDialog::OnOK();
}

// ---- 724 ---------------------------------------------------------------------

CChoixNomDialog::CChoixNomDialog(XProfil& profile, std::string& name, std::string& lineType, int& color,
                                 QWidget* parent)
    : GDialog(kTemplateId, parent), m_profile(profile), m_name(name), m_lineType(lineType), m_color(color) {}

// Shows the caller's name, line type and colour. The profile is used here just to reach the
// drawing's line types.
bool CChoixNomDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    XDialogNameList list(this, kLineType);
    if (XDocDrawing* doc = DocOf(m_profile)) doc->FillLineTypeList(list);
    SetText(GetDlgItem(kName), m_name);
    SetText(GetDlgItem(kLineType), m_lineType);
    SetText(GetDlgItem(kColor), platform::text::Format("%d", m_color));
    return result;
}

// Writes straight into the caller's variables with no check of its own. Cancel leaves them as they
// were, so callers pass local copies and apply them after DoModal answers kIdOk.
void CChoixNomDialog::OnOK() {
    m_name = Text(*this, kName);
    m_lineType = Text(*this, kLineType);
    m_color = ReadInt(*this, kColor);
    GDialog::OnOK();
}

// ---- The two lists -------------------------------------------------------------

CProfilListDialog::CProfilListDialog(unsigned templateId, XProfil& profile, QWidget* parent)
    : GDialog(templateId, parent), m_profile(profile) {}

bool CProfilListDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // A double click runs the same path as the Voir button. With this as the connection's context,
    // Qt drops the connection when the dialog is destroyed.
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList)))
        QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnButton(kVoir); });
    // Fill is virtual and is called here rather than in the constructor, where the derived class's
    // version could not yet be reached.
    Fill();
    return result;
}

// Qt can keep a current item that is not selected, so both are tested. The answer is a row number
// equal to the index in the profile's vector, or -1 when nothing is selected.
int CProfilListDialog::Selected() const {
    const auto* list = qobject_cast<const QListWidget*>(GetDlgItem(kList));
    return list && list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
}

// Keeps the selection by row number, not by item. The number must be read before Fill, which
// clears the list. If row 4 was selected and the list now has 4 entries (0 to 3), nothing is
// selected again.
void CProfilListDialog::Refill() {
    const int selected = Selected();
    Fill();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList)))
        if (selected >= 0 && selected < list->count()) list->setCurrentRow(selected);
}

// Offers button clicks to the derived dialog first, once the dialog has been created. An id that
// OnButton does not know, or another kind of notification, goes on to GDialog.
bool CProfilListDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked &&
        OnButton(static_cast<int>(platform::CommandId(wParam))))
        return true;
    return GDialog::OnCommand(wParam, sender);
}

// Adds the names in the order of m_generatrices, which is what lets Selected() serve as an index
// into that vector.
void CGeneratriceProfilListDialog::Fill() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    if (!list) return;
    list->clear();
    for (const auto& g : m_profile.m_generatrices)
        list->addItem(QString::fromStdString(g->m_strName));
}

// Answers true for its three buttons even when nothing was done, such as no selection or a
// cancelled dialog, so the click is not passed on to the base class.
bool CGeneratriceProfilListDialog::OnButton(int id) {
    if (id == kIdCreer) {
        // With no generatrix in the profile a new one is not offered: the document beeps, if there
        // is one, and the list stays as it is.
        if (m_profile.m_generatrices.empty()) {
            if (m_profile.m_pDoc) m_profile.m_pDoc->WarningBeep();
            return true;
        }
        std::string name, lineType;
        // A new generatrix is proposed in the drawing's usual colour.
        int color = 7;
        CChoixNomDialog dialog(m_profile, name, lineType, color, this);
        // CreateGeneratrice runs after OK alone, and the list is refilled if it accepts the
        // values. Otherwise the locals are simply dropped.
        if (dialog.DoModal() == platform::kIdOk && CreateGeneratrice(m_profile, name, lineType, color))
            Refill();
        return true;
    }
    if (id == kIdSup) {
        const int selected = Selected();
        // When a single generatrix is left, the call is made even with no selection, so
        // DeleteGeneratrice can receive -1. With two or more, a selected row is required.
        if (m_profile.m_generatrices.size() == 1 || selected >= 0) {
            // Fill rather than Refill: the row number would now point at another generatrix, so
            // the selection is dropped.
            if (DeleteGeneratrice(m_profile, selected)) Fill();
        }
        return true;
    }
    if (id == kVoir) {
        const int selected = Selected();
        if (selected < 0 || selected >= static_cast<int>(m_profile.m_generatrices.size())) return true;
        CGeneratriceProfil& g = *m_profile.m_generatrices[static_cast<std::size_t>(selected)];
        // The dialog edits copies, so Cancel leaves the generatrix untouched; the three values are
        // written back together after OK.
        std::string name = g.m_strName, lineType = g.m_strLineType;
        int color = static_cast<int>(g.m_nColor);
        CChoixNomDialog dialog(m_profile, name, lineType, color, this);
        if (dialog.DoModal() == platform::kIdOk) {
            g.m_strName = name;
            g.m_strLineType = lineType;
            g.m_nColor = static_cast<std::uint32_t>(color);
            Refill();
            // The generatrix's members were set directly above, so the drawing has to be generated
            // again from here for the change to show.
            m_profile.GenerateDessin();
        }
        return true;
    }
    return false;
}

bool CLigneProfilListDialog::OnInitDialog() {
    // The row's title lines up 70 units in, after its generatrix's name.
    platform::SetListTabStops(qobject_cast<QListWidget*>(GetDlgItem(kList)),
                              {MapDialogRect(QRect(0, 0, 70, 0)).width()});
    // The base call runs Fill, so the tab stop is set before it and the titles line up from the
    // first filling on.
    return CProfilListDialog::OnInitDialog();
}

// One entry per row, in the order of m_lignes. The move, edit and delete buttons depend on this
// match between list row and vector index.
void CLigneProfilListDialog::Fill() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    if (!list) return;
    list->clear();
    for (const auto& row : m_profile.m_lignes)
        list->addItem(QString::fromStdString(LigneListText(*row)));
}

bool CLigneProfilListDialog::OnButton(int id) {
    // Read once, before a case can refill the list. It may be -1, so the cases that use it test it
    // first.
    const int selected = Selected();
    switch (id) {
    case kIdCreer:
        // Fill clears the list, so no row is selected after a creation or a deletion.
        if (CreateLigne(m_profile)) Fill();
        return true;
    case kIdSup:
        if (selected >= 0 && DeleteLigne(m_profile, selected)) Fill();
        return true;
    case kVoir:
        // The bounds are tested before the row is indexed. The list is refilled and the drawing
        // generated again just when Edit answers true.
        if (selected >= 0 && selected < static_cast<int>(m_profile.m_lignes.size()) &&
            m_profile.m_lignes[static_cast<std::size_t>(selected)]->Edit(false)) {
            Refill();
            m_profile.GenerateDessin();
        }
        return true;
    case kCotation:
        OnCotation();
        return true;
    case kDown:
    case kUp:
        // Up and down differ by the flag alone. MoveLigne must answer true before the list is
        // touched.
        if (selected >= 0 && MoveLigne(m_profile, selected, id == kUp)) {
            Fill();
            if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList)))
                list->setCurrentRow(id == kUp ? selected - 1 : selected + 1);
        }
        return true;
    default:
        return false;
    }
}

// Needs a valid selected row and a document, and does nothing without them. The stored layer and
// block names prefill the dialog, and the dimensions are drawn for that one row.
void CLigneProfilListDialog::OnCotation() {
    const int selected = Selected();
    if (selected < 0 || selected >= static_cast<int>(m_profile.m_lignes.size()) || !m_profile.m_pDoc) return;
    CCotationValues values;
    ReadKeyCotGeneratrice(values.layer, values.linearBlock, values.nodeBlock, values.dropBlock);
    CCotationGeneratriceDialog dialog(m_profile, values, this);
    if (dialog.DoModal() != platform::kIdOk) return;
    // Stored after OK alone, so Cancel keeps the earlier settings. The two check marks and the
    // reference are not passed here and start again from the defaults of CCotationValues next
    // time.
    WriteKeyCotGeneratrice(values.layer, values.linearBlock, values.nodeBlock, values.dropBlock);
    DrawRowDimensions(*m_profile.m_lignes[static_cast<std::size_t>(selected)], *m_profile.m_pDoc, values);
}

// ---- 722 ---------------------------------------------------------------------

CCotationGeneratriceDialog::CCotationGeneratriceDialog(XProfil& profile, CCotationValues& values,
                                                       QWidget* parent)
    : GDialog(kTemplateId, parent), m_profile(profile), m_values(values) {}

bool CCotationGeneratriceDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    FillLayers(this, kLayer, m_profile);
    for (int id : {kLinearBlock, kNodeBlock, kDropBlock}) {
        XDialogNameList list(this, id);
        if (XDocDrawing* doc = DocOf(m_profile)) doc->FillBlockList(list);
    }
    SetText(GetDlgItem(kLayer), m_values.layer);
    SetText(GetDlgItem(kLinearBlock), m_values.linearBlock);
    SetText(GetDlgItem(kNodeBlock), m_values.nodeBlock);
    SetText(GetDlgItem(kDropBlock), m_values.dropBlock);
    SetChecked(GetDlgItem(kLinear), m_values.linear);
    SetChecked(GetDlgItem(kNodes), m_values.nodes);
    // Entry 0 is a fixed text and the generatrices follow, so generatrix i stands at index i + 1.
    // OnOK takes the 1 off again.
    if (QComboBox* reference = Combo(*this, kReference)) {
        reference->clear();
        reference->addItem(QString::fromStdString(GetString(33315)));
        for (const auto& g : m_profile.m_generatrices)
            reference->addItem(QString::fromStdString(g->m_strName));
        reference->setCurrentIndex(0);
    }
    return result;
}

// Collects everything in a fresh v and copies it to the caller's m_values after the check, so a
// refused OK or a Cancel leaves the caller's values whole.
void CCotationGeneratriceDialog::OnOK() {
    CCotationValues v;
    v.layer = Text(*this, kLayer);
    v.linearBlock = Text(*this, kLinearBlock);
    v.nodeBlock = Text(*this, kNodeBlock);
    v.dropBlock = Text(*this, kDropBlock);
    v.linear = IsChecked(GetDlgItem(kLinear));
    v.nodes = IsChecked(GetDlgItem(kNodes));
    const QComboBox* reference = Combo(*this, kReference);
    // Index 0, the fixed entry, becomes -1, meaning no generatrix; index 3 becomes generatrix 2. A
    // missing combo also gives -1.
    v.reference = reference ? reference->currentIndex() - 1 : -1;
    if (!CheckCotationValues(v)) return;
    m_values = v;
    GDialog::OnOK();
}

// ---- 721 and 723 -----------------------------------------------------------------

CGeneratriceProfilAjusterDialog::CGeneratriceProfilAjusterDialog(XProfil& profile, int& first, int& second,
                                                                 double& value, QWidget* parent)
    : CGeneratriceProfilAjusterDialog(kTemplateId, profile, first, second, value, parent) {}

// Shared by both templates. It keeps references to the caller's two indexes and value, so these
// must outlive the dialog.
CGeneratriceProfilAjusterDialog::CGeneratriceProfilAjusterDialog(unsigned templateId, XProfil& profile,
                                                                 int& first, int& second, double& value,
                                                                 QWidget* parent)
    : GDialog(templateId, parent), m_profile(profile), m_first(first), m_second(second), m_value(value) {}

// The caller's indexes preselect the two combos; -1 leaves one without a choice.
bool CGeneratriceProfilAjusterDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    FillGeneratrices(Combo(*this, kFirst), m_profile, m_first);
    FillGeneratrices(Combo(*this, kSecond), m_profile, m_second);
    SetReal(GetDlgItem(kValue), "%.2lf", m_value);
    return result;
}

// A missing combo or an empty choice gives -1, and CheckGeneratricePair judges the pair. The
// caller's variables are written after it accepts, so a refusal or a Cancel changes none of them.
void CGeneratriceProfilAjusterDialog::OnOK() {
    const QComboBox* first = Combo(*this, kFirst);
    const QComboBox* second = Combo(*this, kSecond);
    const int a = first ? first->currentIndex() : -1, b = second ? second->currentIndex() : -1;
    if (!CheckGeneratricePair(m_profile, a, b)) return;
    m_first = a;
    m_second = b;
    m_value = ReadReal(GetDlgItem(kValue));
    GDialog::OnOK();
}

// ---- Installation ------------------------------------------------------------------

void InstallProfilDialogs(QWidget* parent) {
    // Evaluated each time a dialog opens: without a parent, the window active at that moment is
    // used. The callbacks keep the bare parent pointer, so that widget must live as long as they
    // can be called.
    auto window = [parent] { return parent ? parent : QApplication::activeWindow(); };
    XProfilDialogs dialogs;
    dialogs.editSettings = [window](XProfil& profile) {
        CProfilDialog dialog(profile, window());
        return dialog.DoModal() == platform::kIdOk;
    };
    // The result tells just how the list was closed. Rows created, moved or deleted meanwhile are
    // already in the profile, whatever the answer.
    dialogs.editLignes = [window](XProfil& profile) {
        CLigneProfilListDialog dialog(profile, window());
        return dialog.DoModal() == platform::kIdOk;
    };
    dialogs.editGeneratrices = [window](XProfil& profile) {
        CGeneratriceProfilListDialog dialog(profile, window());
        return dialog.DoModal() == platform::kIdOk;
    };
    // Prefers the active window over the installed parent, so that a row editor opened from the
    // row list lies over that list instead of the main window.
    dialogs.editLigne = [window](CLigneProfil& row, bool isNew) {
        CLigneProfilEditDialog dialog(row, isNew,
                                      QApplication::activeWindow() ? QApplication::activeWindow() : window());
        return dialog.DoModal() == platform::kIdOk;
    };
    dialogs.chooseGeneratrices = [window](XProfil& profile, bool cubature, int& first, int& second,
                                          double& value) {
        // Both dialogs take the same arguments and write back the same way; the flag picks the
        // template.
        if (cubature) {
            CGeneratriceProfilCubatureDialog dialog(profile, first, second, value, window());
            return dialog.DoModal() == platform::kIdOk;
        }
        CGeneratriceProfilAjusterDialog dialog(profile, first, second, value, window());
        return dialog.DoModal() == platform::kIdOk;
    };
    SetProfilDialogs(std::move(dialogs));
}
