/*
 * Runs the dialogs that edit one label line, pick an attribute style, maintain the document's
 * attribute styles and set up a leader. Fields are bound with AddField to the edited object, or to
 * a working record in the style dialog, before GDialog::OnInitDialog runs; style choices and style
 * lists are filled by hand afterwards. Both dialogs that offer a style choice can open the style
 * dialog on top of themselves and then rebuild their own list. The style dialog moves values
 * between the document's styles and its working record, so that record has to be stored before
 * another style is shown. Changes are reported to the document through MarkCodificationModified.
 */
#include "codification/ui/CCodeLabelLineDialogs.h"

#include "codification/CAttributDefaultValue.h"
#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CDeport.h"
#include "codification/ui/CCodeDeportDialog.h"
#include "codification/ui/CColorLookup.h"
#include "codification/ui/CEntityColorDialog.h"
#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QListWidget>

namespace {

// "Aucun", then the document's attribute style names in its order; the
// item equal to the name is selected, else "Aucun".
void FillAttributeStyles(QComboBox* list, const XDocCodification* doc, const std::string& select) {
    if (!list) return;
    list->clear();
    list->addItem(QString::fromStdString(GetString(33270)));
    if (doc)
        for (const CStyleAttribut* style : doc->m_arrStylesAttribut.Items())
            if (style) list->addItem(QString::fromStdString(style->m_strName));
    // An empty name is not searched for, and a name the document no longer has gives -1; both end
    // on item 0, "Aucun". The match is exact and case-sensitive, so "Cote" does not select "COTE".
    const int found = select.empty() ? -1
                                     : list->findText(QString::fromStdString(select),
                                                      Qt::MatchExactly | Qt::MatchCaseSensitive);
    list->setCurrentIndex(found >= 0 ? found : 0);
}

} // namespace

// Returns a reference to one static function, so assigning to the result replaces the prompt for
// every later caller. The name goes in as the proposed text and comes back as the answer. Callers
// test the function before calling it, because calling an empty std::function throws.
std::function<bool(std::string&, const std::string&, QWidget*)>& StyleNamePrompt() {
    static std::function<bool(std::string&, const std::string&, QWidget*)> prompt =
        [](std::string& name, const std::string& text, QWidget*) {
            // The services are looked up at each call and not captured, so the prompt may be
            // created before the application has any; without them it answers as if cancelled.
            XAppServices* app = GetAppServices();
            return app && app->AskText(name, text);
        };
    return prompt;
}

// --- CCodeLabelLineEditerDialog -------------------------------------------

CCodeLabelLineEditerDialog::CCodeLabelLineEditerDialog(QWidget* parent, CAttributDefaultValue* line,
                                                       CKestDoc* doc)
    : GDialog(kTemplateId, parent), m_pLine(line), m_pDoc(doc) {
    // Without a document or a dictionary no sample records are made and no category is bound; the
    // dialog still opens with its fields and style list.
    XDico* dico = doc ? CodificationOf(doc)->GetDictionary() : nullptr;
    if (!dico) return;
    // The formula editor lists and tries these records while the line is edited.
    m_pSampleCode = std::make_unique<CCode>(CodificationOf(doc));
    m_pSampleDeport = std::make_unique<CDeport>();
    // The scope is opened before the first category is changed. As the last member declared it is
    // also the first destroyed, so it ends while the sample records bound below still exist. Keep
    // it last in the class.
    m_bindings.emplace(dico);
    dico->SetCategory(nullptr);
    dico->SetCategory("CRITERE", &m_critere);
    dico->SetCategory("CVERTEX", &m_vertex);
    dico->SetCategory("VISEE", &m_visee);
    dico->SetCategory("STATION", &m_station);
    dico->SetCategory("CODE", m_pSampleCode.get());
    dico->SetCategory("DEPORT", m_pSampleDeport.get());
    dico->SetCategory("OBJET", &m_objet);
}

// Defined here and not in the header, because the header only forward-declares CCode and CDeport,
// and a unique_ptr needs the complete type to delete its object.
CCodeLabelLineEditerDialog::~CCodeLabelLineEditerDialog() = default;

bool CCodeLabelLineEditerDialog::OnInitDialog() {
    // The two formulas are bound straight to the caller's line. The style combo is not a bound
    // field: it is filled after the base initialisation and written back by this class's own
    // handlers.
    if (m_pLine) {
        AddField(kValidite, m_pLine->m_strValidite, 0)->m_nFormulaFlags = 1;
        AddField(kFormule, m_pLine->m_strValeur, 0)->m_nFormulaFlags = 6;
    }
    const bool result = GDialog::OnInitDialog();
    FillStyleList();
    SetFormulaButtonPicture(GetDlgItem(kValiditeFormula));
    SetFormulaButtonPicture(GetDlgItem(kFormuleFormula));
    return result;
}

void CCodeLabelLineEditerDialog::FillStyleList() {
    // The conditional expression yields a copy of the style name, so the name to select stays the
    // same even if refilling the combo changes the line's style on the way.
    FillAttributeStyles(qobject_cast<QComboBox*>(GetDlgItem(kStyle)), CodificationOf(m_pDoc),
                        m_pLine ? m_pLine->m_strStyle : std::string());
}

// Writes to the line at once, without waiting for OK, so a caller that must be able to cancel
// passes a line it can discard. An empty style name means no style: it is stored for "Aucun" and
// for a text that is not a style of the document.
void CCodeLabelLineEditerDialog::OnStyleChanged() {
    if (!m_pLine) return;
    const std::string text = platform::ControlText(GetDlgItem(kStyle)).toStdString();
    if (text != GetString(33270) && m_pDoc && CodificationOf(m_pDoc)->FindCodeStyle(text))
        m_pLine->m_strStyle = text;
    else
        m_pLine->m_strStyle.clear();
}

void CCodeLabelLineEditerDialog::OnCreateStyle() {
    CStyleAttributBlockDialog styles(m_pDoc, this);
    if (styles.DoModal() == platform::kIdOk) MarkCodificationModified(m_pDoc);
    // Refilled after a cancel too, since styles created, renamed or deleted in that dialog are
    // already in the document. Those operations mark the document themselves.
    FillStyleList();
}

// Takes the id of the formula field, not of the button beside it, and passes on a double-click, so
// the button and a double-click in the field lead to the same editor.
void CCodeLabelLineEditerDialog::EditFormula(int controlId) {
    SendFormulaDoubleClick(GetDlgItem(controlId));
}

bool CCodeLabelLineEditerDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifyClicked) {
        switch (id) {
        case kValiditeFormula:
            OnEditValidityFormula();
            return true;
        case kFormuleFormula:
            OnEditLineFormula();
            return true;
        case kCreateStyle:
            OnCreateStyle();
            return true;
        default:
            break;
        }
    }
    // The base class sees the notification first; OnStyleChanged then reads the text from the
    // combo itself.
    const bool result = GDialog::OnCommand(wParam, sender);
    if (code == platform::kNotifySelChange && id == kStyle) OnStyleChanged();
    return result;
}

void CCodeLabelLineEditerDialog::OnOK() {
    MarkCodificationModified(m_pDoc);
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kStyle));
        m_pLine && list && list->currentIndex() >= 0)
        m_pLine->m_strStyle = list->currentText().toStdString();
    GDialog::OnOK();
}

// --- CCodeLabelLineSelectStyleDialog --------------------------------------

CCodeLabelLineSelectStyleDialog::CCodeLabelLineSelectStyleDialog(QWidget* parent, std::string* result,
                                                                 CKestDoc* doc)
    : GDialog(kTemplateId, parent), m_pResult(result), m_pDoc(doc) {}

CCodeLabelLineSelectStyleDialog::~CCodeLabelLineSelectStyleDialog() = default;

bool CCodeLabelLineSelectStyleDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    FillStyleList();
    return result;
}

// Selects the name held in the result, which changes only on OK. After a visit to the style dialog
// the selection therefore returns to that name, or to "Aucun" if it was deleted or renamed.
void CCodeLabelLineSelectStyleDialog::FillStyleList() {
    FillAttributeStyles(qobject_cast<QComboBox*>(GetDlgItem(kStyle)), CodificationOf(m_pDoc),
                        m_pResult ? *m_pResult : std::string());
}

void CCodeLabelLineSelectStyleDialog::OnCreateStyle() {
    CStyleAttributBlockDialog styles(m_pDoc, this);
    if (styles.DoModal() == platform::kIdOk) MarkCodificationModified(m_pDoc);
    FillStyleList();
}

bool CCodeLabelLineSelectStyleDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked &&
        static_cast<int>(platform::CommandId(wParam)) == kCreateStyle) {
        OnCreateStyle();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CCodeLabelLineSelectStyleDialog::OnOK() {
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(kStyle));
    // With no list or no selected item the dialog beeps and stays open, and the caller's string is
    // left untouched.
    if (!list || list->currentIndex() < 0) {
        XMessageBeep(0);
        return;
    }
    if (m_pResult) *m_pResult = list->currentText().toStdString();
    GDialog::OnOK();
}

// --- CStyleAttributBlockDialog --------------------------------------------

CStyleAttributBlockDialog::CStyleAttributBlockDialog(CKestDoc* doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc) {
    RegisterColorLookupControl();
}

CStyleAttributBlockDialog::~CStyleAttributBlockDialog() = default;

bool CStyleAttributBlockDialog::OnInitDialog() {
    // The fields are bound to m_work and never to a document style, so one set of bindings serves
    // whichever style is shown and no field points into a style that may be deleted.
    AddField(kCalque, m_work.m_strPlan, 0)->UseControlList();
    AddField(kCouleur, &m_work.m_nCouleur);
    AddField(kStyleTexte, m_work.m_strStyle, 0)->UseControlList();
    AddField(kHauteur, &m_work.m_dHauteur);
    AddField(kLargeur, &m_work.m_dLargeur);
    if (m_pDoc) {
        XDialogNameList layers(this, kCalque);
        DrawingOf(m_pDoc)->FillLayerList(layers);
        XDialogNameList styles(this, kStyleTexte);
        DrawingOf(m_pDoc)->FillStyleList(styles);
    }
    const bool result = GDialog::OnInitDialog();
    // In DWG mode the width is only hidden. It stays bound, so Show still loads it and StoreShown
    // writes it back.
    if (m_pDoc && DrawingOf(m_pDoc)->IsDwgMode())
        for (int id : {kLargeur, kLargeurLabel})
            if (QWidget* w = GetDlgItem(id)) w->hide();
    FillList(nullptr);
    return result;
}

// Rebuilds the list and shows the requested style. With null, or a style not in the document, the
// first one is taken; with no styles the row stays -1 and Show gets null.
void CStyleAttributBlockDialog::FillList(const CStyleAttribut* select) {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kStyles));
    if (!list || !m_pDoc) return;
    int row = -1, n = 0;
    // Clearing the list and setting its row can raise selection notifications. The flag makes
    // OnSelectStyle ignore them, which would otherwise store and show styles in the middle of the
    // refill; Show is called once at the end instead.
    m_bFilling = true;
    list->clear();
    for (const CStyleAttribut* style : CodificationOf(m_pDoc)->m_arrStylesAttribut.Items()) {
        // Null entries are skipped without counting, so n stays equal to the row in the list
        // widget.
        if (!style) continue;
        if (style == select) row = n;
        list->addItem(QString::fromStdString(style->m_strName));
        ++n;
    }
    if (row < 0 && n > 0) row = 0;
    list->setCurrentRow(row);
    m_bFilling = false;
    // The style is found again by the text of its row, which relies on style names being unique;
    // OnNewStyle refuses a name already in use for that reason among others.
    Show(row >= 0 ? CodificationOf(m_pDoc)->FindCodeStyle(list->item(row)->text().toStdString()) : nullptr);
}

// Copies the working values into the shown style. The name is left out on purpose of the copy: it
// changes only through OnRenameStyle, which goes through the document.
void CStyleAttributBlockDialog::StoreShown() {
    if (!m_pShown) return;
    GetFirstInvalidField();
    m_pShown->m_strPlan = m_work.m_strPlan;
    m_pShown->m_nCouleur = m_work.m_nCouleur;
    m_pShown->m_strStyle = m_work.m_strStyle;
    m_pShown->m_dHauteur = m_work.m_dHauteur;
    m_pShown->m_dLargeur = m_work.m_dLargeur;
}

// Overwrites m_work, so pending edits must be stored first. With null the working values stay as
// they were and the controls that act on a style are disabled; the list and the New button remain
// usable.
void CStyleAttributBlockDialog::Show(CStyleAttribut* style) {
    m_pShown = style;
    if (style) {
        m_work.m_strName = style->m_strName;
        m_work.m_strPlan = style->m_strPlan;
        m_work.m_nCouleur = style->m_nCouleur;
        m_work.m_strStyle = style->m_strStyle;
        m_work.m_dHauteur = style->m_dHauteur;
        m_work.m_dLargeur = style->m_dLargeur;
        DisplayFields(true);
    }
    for (int id : {kCalque, kCouleur, kColorButton, kStyleTexte, kHauteur, kLargeur, kRename, kDelete})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(style != nullptr);
    UpdateColorButton();
}

void CStyleAttributBlockDialog::OnSelectStyle() {
    if (m_bFilling || !m_pDoc) return;
    // Must come before Show, which replaces both m_pShown and the working values; otherwise the
    // edits made to the style being left would be lost.
    StoreShown();
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kStyles));
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    Show(item ? CodificationOf(m_pDoc)->FindCodeStyle(item->text().toStdString()) : nullptr);
}

void CStyleAttributBlockDialog::OnNewStyle() {
    if (!m_pDoc) return;
    std::string name;
    if (!StyleNamePrompt() || !StyleNamePrompt()(name, "Nom du style", this)) return;
    name = std::string(platform::text::Trim(std::string(name)));
    // A blank name or one already taken ends the command without a message and without a change.
    // The name has been trimmed before, so surrounding spaces do not make it a different one.
    if (name.empty() || CodificationOf(m_pDoc)->FindCodeStyle(name)) return;
    // Saves the pending edits of the shown style, whose values the new style then starts from.
    // When no style is shown, the new one keeps the defaults of CStyleAttribut.
    StoreShown();
    auto style = std::make_unique<CStyleAttribut>();
    style->m_strName = name;
    if (m_pShown) {
        style->m_strPlan = m_work.m_strPlan;
        style->m_nCouleur = m_work.m_nCouleur;
        style->m_strStyle = m_work.m_strStyle;
        style->m_dHauteur = m_work.m_dHauteur;
        style->m_dLargeur = m_work.m_dLargeur;
    }
    // The plain pointer is taken before ownership moves to the document, because FillList needs it
    // to select the new style.
    const CStyleAttribut* added = style.get();
    CodificationOf(m_pDoc)->AddAttributeStyle(std::move(style));
    MarkCodificationModified(m_pDoc);
    FillList(added);
}

void CStyleAttributBlockDialog::OnRenameStyle() {
    if (!m_pDoc || !m_pShown) return;
    std::string name = m_pShown->m_strName;
    if (!StyleNamePrompt() || !StyleNamePrompt()(name, "Nom du style", this)) return;
    name = std::string(platform::text::Trim(std::string(name)));
    // The refill below reloads the working values from the style, so edits not yet stored would
    // disappear without this call. It runs even when the rename is then refused; in that case this
    // method does not mark the document.
    StoreShown();
    CStyleAttribut* style = m_pShown;
    if (CodificationOf(m_pDoc)->RenameCodeStyle(*style, name)) MarkCodificationModified(m_pDoc);
    FillList(style);
}

void CStyleAttributBlockDialog::OnDeleteStyle() {
    if (!m_pDoc || !m_pShown) return;
    if (XMessageBox(36, "Voulez-vous supprimer le style %s?", m_pShown->m_strName.c_str()) !=
        platform::kIdYes)
        return;
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kStyles));
    const int row = list ? list->currentRow() : 0;
    CStyleAttribut* gone = m_pShown;
    // Cleared before the removal so that no later StoreShown writes into a style that has left the
    // document.
    m_pShown = nullptr;
    CodificationOf(m_pDoc)->RemoveCodeStyle(gone);
    MarkCodificationModified(m_pDoc);
    // The next remaining entry, or the one before when the last went.
    const auto& styles = CodificationOf(m_pDoc)->m_arrStylesAttribut;
    const std::ptrdiff_t count = styles.GetCount();
    // The count is taken after the removal. From five styles, deleting row 1 leaves four and
    // min(1, 3) picks the one that moved up to row 1; deleting row 4 gives min(4, 3) = 3, the new
    // last one.
    const CStyleAttribut* next = count == 0 ? nullptr : styles[std::min<std::ptrdiff_t>(row, count - 1)];
    FillList(next);
}

void CStyleAttributBlockDialog::UpdateColorButton() {
    ShowCodeColorIndex(this, DrawingOf(m_pDoc), kCouleur, kColorButton, kCalque);
}

void CStyleAttributBlockDialog::OnChooseColor() {
    ChooseCodeColor(this, kCouleur);
    UpdateColorButton();
}

bool CStyleAttributBlockDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifyClicked) {
        switch (id) {
        case kNew:
            OnNewStyle();
            return true;
        case kRename:
            OnRenameStyle();
            return true;
        case kDelete:
            OnDeleteStyle();
            return true;
        case kColorButton:
            OnChooseColor();
            return true;
        default:
            break;
        }
    }
    if (code == platform::kNotifySelChange && id == kStyles) {
        OnSelectStyle();
        return true;
    }
    const bool result = GDialog::OnCommand(wParam, sender);
    // The colour button is drawn from both the colour field and the layer list, so a change in
    // either refreshes it, after the base class has handled the notification.
    if ((code == platform::kNotifyChange && id == kCouleur) ||
        (code == platform::kNotifySelChange && id == kCalque))
        UpdateColorButton();
    return result;
}

void CStyleAttributBlockDialog::OnOK() {
    // Edits to the style on display reach the document only when stored, which otherwise happens
    // on selecting, creating or renaming a style. Without this call OK would drop the latest ones.
    StoreShown();
    MarkCodificationModified(m_pDoc);
    GDialog::OnOK();
}

// --- CCodeMLeaderDialog ---------------------------------------------------

namespace {
// These texts outlive every dialog, so the fields can go on pointing to them. The counts passed in
// Bind must not exceed the lengths of these arrays.
const char* kLeaderKinds[] = {"Polyligne", "Ligne rattachement"};
const char* kAssociationKinds[] = {"contextuelle", "horizontal", "vertical"};
const char* kAssociations[] = {"centre", "haut/gauche", "bas/droite"};
} // namespace

CCodeMLeaderDialog::CCodeMLeaderDialog(CCode* code, CDeport* main, CCodeAssocieDesc* leader, CKestDoc* doc,
                                       QWidget* parent)
    : GDialog(kTemplateId, parent), m_pMain(main), m_pCode(code), m_pDoc(doc), m_pLeader(leader) {
    RegisterColorLookupControl();
}

CCodeMLeaderDialog::~CCodeMLeaderDialog() = default;

// Serves both CCode and CCodeAssocieDesc, which must therefore carry leader members of the same
// names. The fields refer directly to the object passed in.
template <class Holder> void CCodeMLeaderDialog::Bind(Holder& h) {
    AddField(kStyle, h.m_strStyleRepere, 0)->UseControlList();
    // The attachment line is a DWG leader's only.
    const int kinds = m_pDoc && DrawingOf(m_pDoc)->IsDwgMode() ? 2 : 1;
    // The member is accessed as a 16-bit integer, here and in the next two fields, so these types
    // must keep that size. With kinds equal to 1 only "Polyligne" is offered; with 2 "Ligne
    // rattachement" is added.
    AddField(kTypeRepere, reinterpret_cast<std::int16_t*>(&h.m_nTypeRepere), kinds, kLeaderKinds);
    AddField(kTypeAssociation, reinterpret_cast<std::int16_t*>(&h.m_nTypeAssociation), 3, kAssociationKinds);
    AddField(kAssociation, reinterpret_cast<std::int16_t*>(&h.m_nAssociation), 3, kAssociations);
    AddField(kTypeLigne, h.m_strTypeLigneRepere, 0)->UseControlList();
    AddField(kEchelleTypeLigne, &h.m_dEchelleTypeLigneRepere)->SetDigits(17, 2);
    AddField(kPlan, h.m_strPlanRepere, 0)->UseControlList();
    AddField(kCouleur, &h.m_nCouleurRepere);
    AddField(kTailleFleche, &h.m_dTailleFleche)->SetDigits(17, 2);
    AddField(kLongueurGuidage, &h.m_dLongueurGuidage)->SetDigits(17, 2);
    AddField(kDecalageOrigine, &h.m_dDecalageOrigine)->SetDigits(17, 2);
}

bool CCodeMLeaderDialog::OnInitDialog() {
    if (m_pLeader)
        Bind(*m_pLeader);
    else if (m_pCode)
        Bind(*m_pCode);
    if (m_pDoc) {
        XDialogNameList layers(this, kPlan);
        DrawingOf(m_pDoc)->FillLayerList(layers);
        XDialogNameList lineTypes(this, kTypeLigne);
        DrawingOf(m_pDoc)->FillLineTypeList(lineTypes);
    }
    if (auto* style = qobject_cast<QComboBox*>(GetDlgItem(kStyle))) {
        style->clear();
        style->addItem(QStringLiteral("STANDARD"));
    }
    // A QComboBox selects the first item added to it while empty. This removes that selection
    // before the base initialisation, so the first layer or line type does not pass for a chosen
    // value.
    for (int id : {kPlan, kTypeLigne})
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id))) combo->setCurrentIndex(-1);
    const bool result = GDialog::OnInitDialog();
    // The list offers a single style, so it is selected again after the base initialisation,
    // whatever the bound name left selected.
    if (auto* style = qobject_cast<QComboBox*>(GetDlgItem(kStyle))) style->setCurrentIndex(0);
    UpdateColorButton();
    return result;
}

void CCodeMLeaderDialog::UpdateColorButton() {
    ShowCodeColorIndex(this, DrawingOf(m_pDoc), kCouleur, kColorButton, kPlan);
}

void CCodeMLeaderDialog::OnChooseColor() {
    ChooseCodeColor(this, kCouleur);
    UpdateColorButton();
}

bool CCodeMLeaderDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifyClicked && id == kColorButton) {
        OnChooseColor();
        return true;
    }
    const bool result = GDialog::OnCommand(wParam, sender);
    if ((code == platform::kNotifyChange && id == kCouleur) ||
        (code == platform::kNotifySelChange && id == kPlan))
        UpdateColorButton();
    return result;
}

void CCodeMLeaderDialog::OnOK() {
    MarkCodificationModified(m_pDoc);
    GDialog::OnOK();
}
