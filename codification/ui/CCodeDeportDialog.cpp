/*
 * Edits one offset of a code, its sub-offsets, its hatch settings and the placement of the code's
 * comment, and supplies angle, colour and formula helpers that the symbol dialog uses too. The
 * offset dialog works directly on the CDeport it is given: the constructor keeps a copy, OnOK
 * drops it and OnCancel copies it back. Sub-offsets open the same dialog again with a copy of
 * their own, and the hatch dialog edits the same offset under a smaller copy. The type bits decide
 * which controls show, through OnTypeChanged and IsDeportControlShown. Angles are edited in the
 * user's unit and converted to radians when stored.
 */
#include "codification/ui/CCodeDeportDialog.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/ui/CColorLookup.h"
#include "codification/ui/CEntityColorDialog.h"
#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/EditControl.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/fields/GEntryField.h"

#include <QColorDialog>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// n must be between 0 and 31: a wider shift of a 32-bit value is undefined.
constexpr std::uint32_t Bit(int n) {
    return 1u << n;
}

// True when at least one of the bits is set, not when all are; an empty list gives false.
bool Has(std::uint32_t type, std::initializer_list<int> bits) {
    for (int b : bits)
        if (type & Bit(b)) return true;
    return false;
}

bool IsIn(int id, std::initializer_list<int> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

QComboBox* Combo(const QWidget* dialog, int id) {
    return qobject_cast<QComboBox*>(platform::FindControl(dialog, id));
}

// A missing control, an empty list and a list without a current entry all count as no selection,
// so the OnOK checks refuse each of them.
bool HasSelection(const QWidget* dialog, int id) {
    const QComboBox* combo = Combo(dialog, id);
    return combo && combo->count() > 0 && combo->currentIndex() >= 0;
}

// The records the formula editor of the offset fields lists and tries; they
// point into the dialog, so the scope gives the dictionary back on its end.
void BindSampleRecords(std::optional<XDicoBindingScope>& scope, CKestDoc* doc, CCode* code, CDeport* deport,
                       CVisee& visee, CStationVavo& station, CCodeVertex& vertex, XCode& objet) {
    XDico* dico = doc ? CodificationOf(doc)->GetDictionary() : nullptr;
    if (!dico) return;
    // The scope is created before the first SetCategory call, since it is what gives the
    // dictionary back afterwards. A nested offset dialog binds its own records over those of its
    // parent and ends before it, so the scopes unwind in reverse order.
    scope.emplace(dico);
    dico->SetCategory(nullptr);
    dico->SetCategory("VISEE", &visee);
    dico->SetCategory("STATION", &station);
    dico->SetCategory("CVERTEX", &vertex);
    // Code and offset are optional: a category is registered only for a record that exists.
    if (code) dico->SetCategory("CODE", code);
    if (deport) dico->SetCategory("DEPORT", deport);
    dico->SetCategory("DOSSIER", &FieldBookOf(doc)->m_header);
    dico->SetCategory("OBJET", &objet);
}

// Colours hold red in the low byte, the order of a Windows COLORREF: 0x0000FF is red and 0xFF0000
// is blue. FromQColor is the inverse, and both leave out the top byte.
QColor ToQColor(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

std::uint32_t FromQColor(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

} // namespace

// Can be called for every dialog, as a second registration is skipped. DoDataExchange looks for
// XGradientColorButton objects, so the gradient colours are only exchanged with buttons made by
// this factory.
void RegisterGradientColorButton() {
    if (platform::IsControlClassRegistered("CMFCColorButton")) return;
    platform::RegisterControlClass("CMFCColorButton", [](const platform::ControlTemplate&, QWidget* parent) {
        auto* button = new XGradientColorButton(parent);
        return static_cast<QWidget*>(button);
    });
}

// Converts to the angle unit of the application settings; with no application services the value
// stays in radians. UserAngleToRadian must mirror this, fallback included, or an edited angle
// would be stored in the wrong unit.
double RadianToUserAngle(double radian) {
    const XAppServices* app = GetAppServices();
    return app ? app->RadianToAngle(radian) : radian;
}

double UserAngleToRadian(double angle) {
    const XAppServices* app = GetAppServices();
    return app ? app->AngleToRadian(angle) : angle;
}

// Flags both the drawing and its codification. A null document is accepted, as the dialogs can run
// without one.
void MarkCodificationModified(CKestDoc* doc) {
    if (!doc) return;
    DrawingOf(doc)->SetModifiedFlag(true);
    CodificationOf(doc)->m_bCodificationModified = true;
}

// Shows on the button the colour that the edit and layer controls currently stand for. It reads
// the controls and not the offset, so callers run it again after either one changes.
void ShowCodeColorIndex(QWidget* dialog, const XDocDrawing* doc, int editId, int buttonId, int layerId) {
    auto* button = dynamic_cast<CColorLookup*>(platform::FindControl(dialog, buttonId));
    if (!button) return;
    int index = static_cast<int>(platform::text::ToLong(
        platform::ControlText(platform::FindControl(dialog, editId)).trimmed().toStdString()));
    // -1 takes the colour of the layer: with a layer of colour 3 the button shows 3. Without a
    // document, a layer name or a matching layer, the index stays -1.
    if (index == -1 && doc) {
        const std::string layerName =
            platform::ControlText(platform::FindControl(dialog, layerId)).toStdString();
        if (const XLayer* layer = layerName.empty() ? nullptr : doc->FindLayer(layerName))
            index = layer->m_nColor;
    }
    // Indexes outside 1 to 255, such as 0, 256 or an unresolved -1, have no colour of their own
    // here, so the button's colour is set to 0.
    if (index < 1 || index > 255) button->SetColor(0);
    button->SetColorIndex(index);
    button->SetColorText(button->Caption(), index);
}

// The choice goes into the edit as text, from where the field takes it to the offset. When the
// chooser returns false the edit is untouched. The button is not updated here; the callers do
// that.
void ChooseCodeColor(QWidget* dialog, int editId) {
    QWidget* edit = platform::FindControl(dialog, editId);
    int index = static_cast<int>(platform::text::ToLong(platform::ControlText(edit).trimmed().toStdString()));
    if (ChooseEntityColor(index, dialog)) platform::SetControlText(edit, QString::number(index));
}

// Holds the block chooser shared by the symbol and offset dialogs. It is empty until one is
// assigned, and calling an empty std::function throws, so callers test it first. The string
// carries the current name in and the chosen name out; a false result means no choice.
std::function<bool(CKestDoc&, std::string&, QWidget*)>& CodeBlockLookup() {
    static std::function<bool(CKestDoc&, std::string&, QWidget*)> lookup;
    return lookup;
}

// Accepts null, so the result of AddField can be passed straight in.
void MakeFormulaField(GEntryField* field) {
    if (field) field->m_nFormulaFlags = kCodeFormulaField;
}

void SetFormulaButtonPicture(QWidget* button) {
    auto* push = qobject_cast<QAbstractButton*>(button);
    if (!push) return;
    BitmapRegistry* pictures = BitmapRegistry::getInstance();
    // When the picture cannot be found the button gets three dots instead, so it never ends up
    // blank.
    const QImage image = pictures ? pictures->getResourceBitmap(990, 12) : QImage();
    if (image.isNull()) {
        push->setText(QStringLiteral("..."));
        return;
    }
    push->setText(QString());
    push->setIcon(QIcon(QPixmap::fromImage(image)));
}

// Sends the edit control the double click a user would make on the formula field. A widget that is
// not an EditControl, or a null one, is ignored.
void SendFormulaDoubleClick(QWidget* edit) {
    auto* control = dynamic_cast<platform::EditControl*>(edit);
    if (!control) return;
    platform::EditMessage message;
    message.event = platform::EditEvent::DoubleClick;
    control->Send(message);
}

// Decides from the type bits alone whether a control is visible. The first matching line answers,
// and an id that no line names is always shown, as for the common buttons; a new type-dependent
// control therefore needs its own entry here.
bool IsDeportControlShown(int id, std::uint32_t type) {
    using D = CDeport;
    const bool bloc = Has(type, {D::kBloc});
    // True when none of line, contour, surface and construction is set; the block, hatch and other
    // bits do not matter.
    const bool noneOfLCSK = !Has(type, {D::kLigne, D::kContour, D::kSurface, D::kConstruction});
    if (IsIn(id, {1090, 1137, 2304, 2656, 1167, 1401, 1402, 1403, 3646, 1159, 11080})) return bloc;
    if (IsIn(id, {4564, 4563, 4597})) return Has(type, {D::kLigne});
    if (id == 1158) return Has(type, {D::kLigne, D::kBloc, D::kHachures, D::kAmorces, D::kContour});
    if (IsIn(id, {4786, 4664, 4217, 4442, 11010})) return Has(type, {D::kContour});
    if (IsIn(id, {3233, 3232})) return Has(type, {D::kHachures, D::kAmorces});
    if (IsIn(id, {1132, 1463, 11278, 4966, 2142, 34170, 1451, 1128})) return !Has(type, {D::kConstruction});
    if (IsIn(id, {1131, 1139})) return Has(type, {D::kLigne, D::kContour});
    if (id == 3813) return Has(type, {D::kBloc, D::kHachures, D::kContour});
    if (id == 3203) return !Has(type, {D::kLigne, D::kHachures, D::kContour, D::kSurface, D::kConstruction});
    if (IsIn(id, {1133, 1138, 1134})) return noneOfLCSK;
    // These controls and 3202 replace each other. With the block bit alone, 1464 shows and 3202 is
    // hidden; adding kNombre swaps them.
    if (IsIn(id, {1464, 1465, 1136})) return noneOfLCSK && !Has(type, {D::kNombre});
    if (id == 3202) return noneOfLCSK && Has(type, {D::kNombre});
    if (IsIn(id, {2139, 2140})) return !Has(type, {D::kAmorces});
    if (IsIn(id, {2800, 2141, 1123, 1124, 1126, 58812, 58813})) return Has(type, {D::kConstruction});
    if (id == 3234) return !Has(type, {D::kBloc, D::kSurface, D::kConstruction});
    // Hidden for every type.
    if (id == 2521) return false;
    return true;
}

// --- CCodeDeportDialog ----------------------------------------------------

CCodeDeportDialog::CCodeDeportDialog(CCode* code, CDeport* deport, CKestDoc* doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDeport(deport), m_pCode(code), m_pDoc(doc) {
    RegisterColorLookupControl();
    if (m_pDeport) {
        m_pSaved = std::make_unique<CDeport>();
        // The list of the fresh copy is emptied before CopyFrom, so that it ends up with the
        // sub-offsets of the source and nothing else. OnCancel does the same in the other
        // direction.
        m_pSaved->m_lstSousDeports.clear();
        m_pSaved->CopyFrom(*m_pDeport);
    }
    BindSampleRecords(m_bindings, m_pDoc, m_pCode, m_pDeport, m_visee, m_station, m_vertex, m_objet);
}

CCodeDeportDialog::~CCodeDeportDialog() = default;

// Row i of the list stands for element i of m_lstSousDeports, which SelectedSubDeport relies on,
// so no element may be skipped here. Unnamed entries show a text with their position, counted from
// 1. Rebuilding the list loses the current row.
void CCodeDeportDialog::FillSubDeportList() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kSubList));
    if (!list || !m_pDeport) return;
    list->clear();
    int n = 0;
    for (const auto& sub : m_pDeport->m_lstSousDeports) {
        ++n;
        const std::string name = sub && !sub->m_strNom.empty()
                                     ? sub->m_strNom
                                     : platform::text::Format(GetString(33359).c_str(), n);
        list->addItem(QString::fromStdString(name));
    }
}

// The order matters: fields are bound, the lists filled and their choices cleared, and only then
// does the base class run. The steps after it read the controls back or set those that have no
// field, such as the direction list.
bool CCodeDeportDialog::OnInitDialog() {
    if (!m_pDeport) return GDialog::OnInitDialog();
    CDeport& d = *m_pDeport;
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kSubList)))
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnViewSubDeport(); });
    FillSubDeportList();

    AddField(kNom, d.m_strNom, 0);
    AddField(kTypeLigne, d.m_strTypeDeLigne, 0)->UseControlList();
    AddField(kPlan, d.m_strPlan, 0)->UseControlList();
    AddField(kCouleur, &d.m_nCouleur);
    MakeFormulaField(AddField(kDeport, d.m_strDeport, 0));
    MakeFormulaField(AddField(kMarge, d.m_strMarge, 0));
    MakeFormulaField(AddField(kEpaisseur, d.m_strEpaisseur, 0));
    // The field edits m_dAngle, a copy in the user's unit. StoreAngle is the way back to the
    // offset.
    m_dAngle = RadianToUserAngle(d.m_dAngle);
    AddField(kAngle, &m_dAngle);
    MakeFormulaField(AddField(kEspacement, d.m_strEspacement, 0));
    MakeFormulaField(AddField(kDeltaZ, d.m_strDeltaZ, 0));
    MakeFormulaField(AddField(kEchelleX, d.m_strEchelleX, 0));
    MakeFormulaField(AddField(kEchelleY, d.m_strEchelleY, 0));
    MakeFormulaField(AddField(kEchelleZ, d.m_strEchelleZ, 0));
    AddField(kMotif, d.m_strMotif, 0)->UseControlList();
    AddField(kBlock, d.m_strBlock, 0)->UseControlList();
    // All these check boxes are single bits of the same type word, addressed through one pointer.
    // Some bits of that word have no field: 17 and 18 for the direction, 19 to 21 for the
    // associated hatch. They are set by hand elsewhere in this class and in the hatch dialog.
    auto* type = reinterpret_cast<std::int32_t*>(&d.m_nType);
    for (const auto& [id, bit] :
         std::initializer_list<std::pair<int, int>>{{kLigne, CDeport::kLigne},
                                                    {kBloc, CDeport::kBloc},
                                                    {kHachures, CDeport::kHachures},
                                                    {kAmorces, CDeport::kAmorces},
                                                    {kContour, CDeport::kContour},
                                                    {kSurface, CDeport::kSurface},
                                                    {kConstruction, CDeport::kConstruction},
                                                    {kConstant, 5},
                                                    {kGrouper, 6},
                                                    {kDecomposer, 7},
                                                    {kJuxtaposer, 11},
                                                    {kNombre, CDeport::kNombre},
                                                    {kNonCloture, 13},
                                                    {kExclusion, 14},
                                                    {kRemplissage, 15},
                                                    {kNonAssocie, 16},
                                                    {kEchelleYNegative, 23}})
        AddField(id, type, bit, 0);
    AddField(kCouleurRemplissage, &d.m_nCouleurRemplissage);

    if (m_pDoc) {
        XDialogNameList layers(this, kPlan);
        DrawingOf(m_pDoc)->FillLayerList(layers);
        XDialogNameList blocks(this, kBlock);
        DrawingOf(m_pDoc)->FillBlockList(blocks);
        XDialogNameList lineTypes(this, kTypeLigne);
        DrawingOf(m_pDoc)->FillLineTypeList(lineTypes);
        XDialogNameList patterns(this, kMotif);
        DrawingOf(m_pDoc)->FillHatchPatternList(patterns);
    }
    // A list starts without a choice: only the offset's own value gives it one.
    for (int id : {kPlan, kBlock, kTypeLigne, kMotif})
        if (QComboBox* combo = Combo(this, id)) combo->setCurrentIndex(-1);

    const bool result = GDialog::OnInitDialog();
    // Kept once the fields are displayed, as StoreAngle compares the control with this text.
    m_strAngleShown = platform::ControlText(GetDlgItem(kAngle)).toStdString();
    UpdateColorButton();
    // Must follow the display of the values: it reads the controls back into the offset before
    // choosing what to show.
    OnTypeChanged();

    if (QComboBox* sens = Combo(this, kSens)) {
        sens->clear();
        for (unsigned id : {25259u, 25260u, 25261u})
            sens->addItem(QString::fromStdString(GetString(id)));
        sens->setCurrentIndex(0);
        // The direction is held in two bits: neither set is entry 0, bit 17 entry 1 and bit 18
        // entry 2. If both were set, the later line wins and entry 2 is shown. OnOK writes at most
        // one of them.
        if (d.TestOption(17)) sens->setCurrentIndex(1);
        if (d.TestOption(18)) sens->setCurrentIndex(2);
    }
    // Bits 19, 20 and 21 are the three kinds of associated hatch, so any one of them ticks the box
    // and allows its settings to be opened.
    const bool associated = d.TestOption(19) || d.TestOption(20) || d.TestOption(21);
    if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(kHachuresAssociees)))
        box->setChecked(associated);
    if (QWidget* configure = GetDlgItem(kConfigurer)) configure->setEnabled(associated);
    // The template's captions of the move buttons say nothing: arrows.
    for (const auto& [id, arrow] :
         {std::pair{kMoveUp, QStyle::SP_ArrowUp}, {kMoveDown, QStyle::SP_ArrowDown}})
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id))) {
            button->setText(QString());
            button->setIcon(style()->standardIcon(arrow));
        }
    return result;
}

// Runs after a click on a type box and once on opening. It stores the controls, settles the number
// option and then shows or hides the controls for the resulting type.
void CCodeDeportDialog::OnTypeChanged() {
    if (!m_pDeport) return;
    GetFirstInvalidField();
    // Hatches and the number option exclude each other, and hatches win. The box is displayed
    // again because the member was changed behind its field.
    if (m_pDeport->TestOption(CDeport::kHachures)) m_pDeport->SetOption(CDeport::kNombre, false);
    DisplayField(kNombre);
    const std::uint32_t type = m_pDeport->m_nType;
    for (QWidget* child : findChildren<QWidget*>()) {
        const int id = platform::ControlId(child);
        // Skips widgets without an id of their own and the inner parts of composite controls, such
        // as the edit inside a combo box. Changing the visibility of those would interfere with
        // the control that owns them.
        if (id == 0 || id == -1 || child->parentWidget() != this) continue;
        child->setVisible(IsDeportControlShown(id, type));
    }
}

void CCodeDeportDialog::UpdateColorButton() {
    ShowCodeColorIndex(this, DrawingOf(m_pDoc), kCouleur, kColorButton, kPlan);
}

void CCodeDeportDialog::OnChooseColor() {
    ChooseCodeColor(this, kCouleur);
    UpdateColorButton();
}

// Works as in the symbol dialog: the stored name goes in, and the result is selected only if the
// list has exactly that name.
void CCodeDeportDialog::OnLookupBlock() {
    if (!m_pDoc || !m_pDeport) return;
    std::string name = m_pDeport->m_strBlock;
    if (!CodeBlockLookup() || !CodeBlockLookup()(*m_pDoc, name, this)) return;
    if (QComboBox* blocks = Combo(this, kBlock)) {
        const int found =
            blocks->findText(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0) blocks->setCurrentIndex(found);
    }
}

// m_dAngle must already hold what was typed, so callers have the fields read first. Converting an
// untouched value back could shift it slightly, because the text shows a limited number of digits.
void CCodeDeportDialog::StoreAngle() {
    // An angle left as shown keeps its exact value (and -1, not set).
    if (!m_pDeport || platform::ControlText(GetDlgItem(kAngle)).toStdString() == m_strAngleShown) return;
    m_pDeport->m_dAngle = UserAngleToRadian(m_dAngle);
}

// The hatch dialog edits members that also have fields here, such as the angle, spacing, pattern
// and Y and Z scales. What is typed here is therefore stored before it opens, and the fields are
// displayed again after it.
void CCodeDeportDialog::OnConfigureHatch() {
    if (!m_pDeport) return;
    GetFirstInvalidField();
    StoreAngle();
    CCodeDeportContourHachureDialog hatch(m_pCode, m_pDeport, m_pDoc, this);
    // On any other result the hatch dialog has already put its own changes back, so there is
    // nothing to refresh.
    if (hatch.DoModal() != platform::kIdOk) return;
    // The angle copy must be renewed before DisplayFields shows it, and the reference text
    // afterwards. Otherwise StoreAngle would take the new angle for a user edit, or write the old
    // one over it.
    m_dAngle = RadianToUserAngle(m_pDeport->m_dAngle);
    DisplayFields(true);
    m_strAngleShown = platform::ControlText(GetDlgItem(kAngle)).toStdString();
    MarkCodificationModified(m_pDoc);
}

// Ticking the box always starts with bit 20, the predefined kind in the hatch dialog; unticking it
// clears all three kinds. The settings button follows the box.
void CCodeDeportDialog::OnAssociatedHatch() {
    if (!m_pDeport) return;
    auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(kHachuresAssociees));
    const bool on = box && box->isChecked();
    m_pDeport->SetOption(19, false);
    m_pDeport->SetOption(20, on);
    m_pDeport->SetOption(21, false);
    if (QWidget* configure = GetDlgItem(kConfigurer)) configure->setEnabled(on);
}

// Returns the index into m_lstSousDeports, or -1 when the list control is missing, no row is
// current or the row lies past the end. Callers can index the list with any other result.
int CCodeDeportDialog::SelectedSubDeport() const {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kSubList));
    if (!list || !m_pDeport) return -1;
    const int row = list->currentRow();
    return row >= 0 && row < static_cast<int>(m_pDeport->m_lstSousDeports.size()) ? row : -1;
}

// The new sub-offset joins the list first and is then edited in place. The list holds unique_ptr
// elements, so the address given to the nested dialog does not depend on where the list keeps its
// pointers. Cancel in this dialog removes the addition, as it restores the whole list.
void CCodeDeportDialog::OnAddSubDeport() {
    if (!m_pDeport) return;
    m_pDeport->m_lstSousDeports.push_back(std::make_unique<CDeport>());
    CDeport* added = m_pDeport->m_lstSousDeports.back().get();
    FillSubDeportList();
    CCodeDeportDialog nested(m_pCode, added, m_pDoc, this);
    nested.DoModal();
    FillSubDeportList();
}

// Reached from the button and from a double click in the list. The list is rebuilt afterwards
// because the name may have changed.
void CCodeDeportDialog::OnViewSubDeport() {
    const int i = SelectedSubDeport();
    if (i < 0) return;
    CCodeDeportDialog nested(m_pCode, m_pDeport->m_lstSousDeports[static_cast<std::size_t>(i)].get(), m_pDoc,
                             this);
    nested.DoModal();
    FillSubDeportList();
}

void CCodeDeportDialog::OnDeleteSubDeport() {
    const int i = SelectedSubDeport();
    if (i < 0) return;
    // Erasing the unique_ptr destroys the sub-offset along with its own sub-offsets; the copy in
    // m_pSaved is what Cancel uses to bring it back.
    m_pDeport->m_lstSousDeports.erase(m_pDeport->m_lstSousDeports.begin() + i);
    FillSubDeportList();
}

// step is -1 for up and 1 for down. With three entries and the last one selected, moving down
// gives j = 3, which is past the end, so nothing happens.
void CCodeDeportDialog::OnMoveSubDeport(int step) {
    const int i = SelectedSubDeport();
    if (i < 0) {
        XMessageBox(64, "%s", GetString(25357).c_str());
        return;
    }
    const int j = i + step;
    auto& subs = m_pDeport->m_lstSousDeports;
    if (j < 0 || j >= static_cast<int>(subs.size())) return;
    // Swaps the owning pointers, not the contents, so each sub-offset keeps its address.
    std::swap(subs[static_cast<std::size_t>(i)], subs[static_cast<std::size_t>(j)]);
    FillSubDeportList();
    // The rebuild dropped the selection. Selecting the new row lets repeated clicks carry the same
    // entry further.
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kSubList))) list->setCurrentRow(j);
}

// The type boxes do not go through the base class: OnTypeChanged reads the fields itself. The
// remaining option boxes fall through to it.
bool CCodeDeportDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifyClicked) {
        switch (id) {
        case kLigne:
        case kBloc:
        case kHachures:
        case kAmorces:
        case kContour:
        case kSurface:
        case kConstruction:
        case kNombre:
            OnTypeChanged();
            return true;
        case kColorButton:
            OnChooseColor();
            return true;
        case kLookupBlock:
            OnLookupBlock();
            return true;
        case kConfigurer:
            OnConfigureHatch();
            return true;
        case kHachuresAssociees:
            OnAssociatedHatch();
            return true;
        case kAdd:
            OnAddSubDeport();
            return true;
        case kView:
            OnViewSubDeport();
            return true;
        case kDelete:
            OnDeleteSubDeport();
            return true;
        case kMoveUp:
            OnMoveSubDeport(-1);
            return true;
        case kMoveDown:
            OnMoveSubDeport(1);
            return true;
        default:
            break;
        }
    }
    const bool result = GDialog::OnCommand(wParam, sender);
    if ((code == platform::kNotifyChange && id == kCouleur) ||
        (code == platform::kNotifySelChange && id == kPlan))
        UpdateColorButton();
    return result;
}

// Checks the choices the type requires, lets the base class accept, and only then stores the angle
// and gives up the copy.
void CCodeDeportDialog::OnOK() {
    if (!m_pDeport) return GDialog::OnOK();
    CDeport& d = *m_pDeport;
    GetFirstInvalidField();
    const bool construction = d.TestOption(CDeport::kConstruction);
    const bool bloc = d.TestOption(CDeport::kBloc);
    // What is required depends on the type: construction needs neither a layer nor a line type, a
    // block needs a layer and a block name but no line type, and the others need both a layer and
    // a line type. The block test stands apart, so it applies to a construction with the block bit
    // too.
    if (!construction && !HasSelection(this, kPlan)) {
        XMessageBox(16, "%s", GetString(53260).c_str());
        return;
    }
    if (!construction && !bloc && !HasSelection(this, kTypeLigne)) {
        XMessageBox(16, "%s", GetString(53261).c_str());
        return;
    }
    if (bloc && !HasSelection(this, kBlock)) {
        XMessageBox(16, "%s", GetString(53257).c_str());
        return;
    }
    const QComboBox* sens = Combo(this, kSens);
    // The direction counts for lines only. Any other type, a missing list and entry 0 all clear
    // bits 17 and 18; entry 2 on a line clears 17 and sets 18.
    const int direction = sens && d.TestOption(CDeport::kLigne) ? sens->currentIndex() : 0;
    d.SetOption(17, direction == 1);
    d.SetOption(18, direction == 2);
    MarkCodificationModified(m_pDoc);
    GDialog::OnOK();
    // If the base class did not accept, the dialog stays open and m_pSaved is kept, so a later
    // Cancel can still restore the offset.
    if (result() != platform::kIdOk) return;
    StoreAngle();
    m_pSaved.reset();
}

// Puts the whole offset back, including sub-offsets added, removed, reordered or edited in nested
// dialogs. The current list is emptied first, so pointers to its elements are no longer valid
// after this.
void CCodeDeportDialog::OnCancel() {
    if (m_pDeport && m_pSaved) {
        m_pDeport->m_lstSousDeports.clear();
        m_pDeport->CopyFrom(*m_pSaved);
        m_pSaved.reset();
    }
    GDialog::OnCancel();
}

// --- XGradientColorButton -------------------------------------------------

XGradientColorButton::XGradientColorButton(QWidget* parent) : QPushButton(parent) {
    auto* menu = new QMenu(this);
    // Red is in the low byte, so after black and white come red, green, blue, yellow, cyan,
    // magenta and two greys.
    constexpr std::uint32_t kColors[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000,
                                         0x00FFFF, 0xFFFF00, 0xFF00FF, 0x808080, 0xC0C0C0};
    for (std::uint32_t c : kColors) {
        QPixmap swatch(16, 16);
        swatch.fill(ToQColor(c));
        QAction* action = menu->addAction(QIcon(swatch), QString());
        // c is captured by value, as the loop variable is gone by the time an entry is chosen.
        connect(action, &QAction::triggered, this, [this, c] { SetColor(c); });
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Autre")), &QAction::triggered, this, [this] { ChooseOther(); });
    setMenu(menu);
    SetColor(m_color);
}

// Returns a reference, so the chooser can be replaced for all buttons at once. A chooser returns
// false to keep the current colour; the default one does so when QColorDialog gives an invalid
// colour, which is its answer to Cancel.
std::function<bool(std::uint32_t&, QWidget*)>& XGradientColorButton::OtherColorChooser() {
    static std::function<bool(std::uint32_t&, QWidget*)> chooser = [](std::uint32_t& color, QWidget* parent) {
        const QColor chosen = QColorDialog::getColor(ToQColor(color), parent, QStringLiteral("Autre"));
        if (!chosen.isValid()) return false;
        color = FromQColor(chosen);
        return true;
    };
    return chooser;
}

// Works on a copy, so m_color changes only through SetColor and the swatch stays in step with it.
void XGradientColorButton::ChooseOther() {
    std::uint32_t color = m_color;
    if (OtherColorChooser() && OtherColorChooser()(color, this)) SetColor(color);
}

// Keeps the lower 24 bits: 0xFF0000FF is stored as 0x0000FF, red. The icon is repainted on each
// call, even for the same colour.
void XGradientColorButton::SetColor(std::uint32_t color) {
    m_color = color & 0xFFFFFF;
    QPixmap swatch(24, 12);
    swatch.fill(ToQColor(m_color));
    setIcon(QIcon(swatch));
}

// --- CCodeDeportContourHachureDialog --------------------------------------

// What the hatch dialog changes in the offset, put back on Cancel.
struct CCodeDeportContourHachureDialog::Saved {
    // Holds the complete type word, so the hatch kind in bits 19 to 21 and the associative bit 22
    // come back together.
    std::uint32_t type;
    std::string typeLigne, plan, gradient, espacement, echelleZ, echelleY, motif;
    std::int16_t couleur;
    double angle;
    std::uint32_t couleur1, couleur2;
};

// The list shows these names as they are, and m_strGradient takes the chosen text rather than its
// position.
const std::vector<std::string>& CCodeDeportContourHachureDialog::GradientNames() {
    static const std::vector<std::string> names = {"LINEAR",           "CYLINDER",     "INVCYLINDER",
                                                   "SPHERICAL",        "INVSPHERICAL", "HEMISPHERICAL",
                                                   "INVHEMISPHERICAL", "CURVED",       "INVCURVED"};
    return names;
}

// Takes a copy of just the members this dialog can change. A control bound to another member needs
// a place in Saved, here and in OnCancel, or Cancel would leave that change behind.
CCodeDeportContourHachureDialog::CCodeDeportContourHachureDialog(CCode* code, CDeport* deport, CKestDoc* doc,
                                                                 QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDeport(deport), m_pCode(code), m_pDoc(doc) {
    RegisterGradientColorButton();
    if (m_pDeport) {
        const CDeport& d = *m_pDeport;
        // The values are matched to Saved by position. Seven of its members in a row are strings,
        // so two in the wrong order would still compile and be swapped on Cancel.
        m_pSaved.reset(new Saved{d.m_nType, d.m_strTypeLigneHachure, d.m_strPlanHachure, d.m_strGradient,
                                 d.m_strEspacement, d.m_strEchelleZ, d.m_strEchelleY, d.m_strMotif,
                                 d.m_nCouleurHachure, d.m_dAngle, d.m_nCouleurGradient1,
                                 d.m_nCouleurGradient2});
    }
    BindSampleRecords(m_bindings, m_pDoc, m_pCode, m_pDeport, m_visee, m_station, m_vertex, m_objet);
}

CCodeDeportContourHachureDialog::~CCodeDeportContourHachureDialog() = default;

// Binds the hatch members of the offset, then sets the kind, gradient and colour controls by hand
// after the base call. The spacing, angle, pattern and Y and Z scales are the same members the
// offset dialog edits, with Z used for the line type and Y for the pattern.
bool CCodeDeportContourHachureDialog::OnInitDialog() {
    if (!m_pDeport) return GDialog::OnInitDialog();
    CDeport& d = *m_pDeport;
    AddField(kTypeLigne, d.m_strTypeLigneHachure, 0)->UseControlList();
    AddField(kPlan, d.m_strPlanHachure, 0)->UseControlList();
    AddField(kGradient, d.m_strGradient, 0)->UseControlList();
    AddField(kCouleur, &d.m_nCouleurHachure);
    m_dAngle = RadianToUserAngle(d.m_dAngle);
    AddField(kAngle, &m_dAngle);
    MakeFormulaField(AddField(kEspacement, d.m_strEspacement, 0));
    MakeFormulaField(AddField(kEchelleTypeLigne, d.m_strEchelleZ, 0));
    MakeFormulaField(AddField(kEchelleMotif, d.m_strEchelleY, 0));
    AddField(kAssociative, reinterpret_cast<std::int32_t*>(&d.m_nType), 22, 0);
    AddField(kMotif, d.m_strMotif, 0)->UseControlList();
    if (m_pDoc) {
        XDialogNameList layers(this, kPlan);
        DrawingOf(m_pDoc)->FillLayerList(layers);
        XDialogNameList lineTypes(this, kTypeLigne);
        DrawingOf(m_pDoc)->FillLineTypeList(lineTypes);
        XDialogNameList patterns(this, kMotif);
        DrawingOf(m_pDoc)->FillHatchPatternList(patterns);
    }
    for (int id : {kPlan, kTypeLigne, kMotif})
        if (QComboBox* combo = Combo(this, id)) combo->setCurrentIndex(-1);

    const bool result = GDialog::OnInitDialog();
    // The two gradient colours have no field, so they are loaded here and saved in OnOK.
    DoDataExchange(false);
    if (QComboBox* types = Combo(this, kHatchType)) {
        types->clear();
        for (const char* text : {"Utilisateur", "Prédéfini", "Gradient"})
            types->addItem(QString::fromUtf8(text));
        // With none of the three bits set the list stays without a choice, which
        // OnHatchTypeChanged reads as the predefined kind.
        types->setCurrentIndex(-1);
        if (d.TestOption(19)) types->setCurrentIndex(0);
        if (d.TestOption(20)) types->setCurrentIndex(1);
        if (d.TestOption(21)) types->setCurrentIndex(2);
    }
    if (QComboBox* gradients = Combo(this, kGradient)) {
        gradients->clear();
        for (const std::string& name : GradientNames())
            gradients->addItem(QString::fromStdString(name));
        // The first gradient is only a starting choice. The display below follows because the
        // gradient names were not yet in the list when the base class ran.
        gradients->setCurrentIndex(0);
    }
    DisplayFields(true);
    m_strAngleShown = platform::ControlText(GetDlgItem(kAngle)).toStdString();
    // Comes last because it reads the fields back into the offset, so they must already show its
    // values. It also writes the hatch kind, which means that opening the dialog can change the
    // type bits until Cancel restores them.
    OnHatchTypeChanged();
    return result;
}

// save true copies the two colours from the buttons to the offset, false the other way. A button
// that is missing or of another class is skipped, leaving its colour unchanged.
void CCodeDeportContourHachureDialog::DoDataExchange(bool save) {
    if (!m_pDeport) return;
    auto* first = dynamic_cast<XGradientColorButton*>(GetDlgItem(kCouleur1));
    auto* second = dynamic_cast<XGradientColorButton*>(GetDlgItem(kCouleur2));
    if (save) {
        if (first) m_pDeport->m_nCouleurGradient1 = first->Color();
        if (second) m_pDeport->m_nCouleurGradient2 = second->Color();
    } else {
        if (first) first->SetColor(m_pDeport->m_nCouleurGradient1);
        if (second) second->SetColor(m_pDeport->m_nCouleurGradient2);
    }
}

// Turns the chosen kind into exactly one of bits 19, 20 and 21 and shows the matching controls.
// Typed values are stored first, so they survive when their controls are hidden.
void CCodeDeportContourHachureDialog::OnHatchTypeChanged() {
    if (!m_pDeport) return;
    GetFirstInvalidField();
    const QComboBox* types = Combo(this, kHatchType);
    int kind = types ? types->currentIndex() : -1;
    // No choice, -1, or a missing list becomes 1, the predefined kind, so an associated hatch
    // always has one.
    if (kind < 0 || kind > 2) kind = 1;
    m_pDeport->SetOption(19, kind == 0);
    m_pDeport->SetOption(20, kind == 1);
    m_pDeport->SetOption(21, kind == 2);
    auto show = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            if (QWidget* w = GetDlgItem(id)) w->setVisible(on);
    };
    // The four groups follow the kind: for a gradient, 2, the gradient controls show and the other
    // three groups are hidden; for 0 or 1, control 4669 shows with the group of that kind.
    show({4669}, kind != 2);
    show({3233, 3232, 4665, 3646}, kind == 1);
    show({1133, 1464}, kind == 0);
    show({4670, 4671, 4672, 4570, 34897, 34896}, kind == 2);
}

// The kind list has no field, so its change has to be caught here. The base class handles the
// notification first.
bool CCodeDeportContourHachureDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const bool result = GDialog::OnCommand(wParam, sender);
    if (platform::CommandCode(wParam) == platform::kNotifySelChange &&
        static_cast<int>(platform::CommandId(wParam)) == kHatchType)
        OnHatchTypeChanged();
    return result;
}

void CCodeDeportContourHachureDialog::OnOK() {
    if (!m_pDeport) return GDialog::OnOK();
    // Layer and line type are required for every kind, gradients included. Both checks come before
    // anything is stored.
    if (!HasSelection(this, kPlan)) {
        XMessageBox(16, "%s", GetString(53260).c_str());
        return;
    }
    if (!HasSelection(this, kTypeLigne)) {
        XMessageBox(16, "%s", GetString(53261).c_str());
        return;
    }
    GetFirstInvalidField();
    DoDataExchange(true);
    GDialog::OnOK();
    // A refusal by the base class keeps the copy for a later Cancel. Once accepted, the angle is
    // converted only if its text differs from the one shown. Marking the codification as modified
    // is left to the offset dialog, which does it when it receives the OK result.
    if (result() != platform::kIdOk) return;
    if (platform::ControlText(GetDlgItem(kAngle)).toStdString() != m_strAngleShown)
        m_pDeport->m_dAngle = UserAngleToRadian(m_dAngle);
    m_pSaved.reset();
}

// Restores member by member and not with CopyFrom, so the rest of the offset, such as its name and
// sub-offsets, stays as the offset dialog left it.
void CCodeDeportContourHachureDialog::OnCancel() {
    if (m_pDeport && m_pSaved) {
        CDeport& d = *m_pDeport;
        const Saved& s = *m_pSaved;
        d.m_nType = s.type;
        d.m_strTypeLigneHachure = s.typeLigne;
        d.m_strPlanHachure = s.plan;
        d.m_strGradient = s.gradient;
        d.m_strEspacement = s.espacement;
        d.m_strEchelleZ = s.echelleZ;
        d.m_strEchelleY = s.echelleY;
        d.m_strMotif = s.motif;
        d.m_nCouleurHachure = s.couleur;
        d.m_dAngle = s.angle;
        d.m_nCouleurGradient1 = s.couleur1;
        d.m_nCouleurGradient2 = s.couleur2;
        m_pSaved.reset();
    }
    GDialog::OnCancel();
}

// --- CCodeCommentaireDeportDialog -----------------------------------------

CCodeCommentaireDeportDialog::CCodeCommentaireDeportDialog(CCode* code, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pCode(code) {}

// The texts and the two option bits belong to the code and are bound to it directly, with no copy
// kept here. Without a code the dialog opens with no fields.
bool CCodeCommentaireDeportDialog::OnInitDialog() {
    if (m_pCode) {
        AddField(kX, m_pCode->m_strDeportCommentaireX, 0);
        AddField(kY, m_pCode->m_strDeportCommentaireY, 0);
        auto* options = reinterpret_cast<std::int32_t*>(&m_pCode->m_nOptions);
        AddField(kParallele, options, CCode::kParallele, 0);
        AddField(kCentre, options, CCode::kCentre, 0);
    }
    return GDialog::OnInitDialog();
}
