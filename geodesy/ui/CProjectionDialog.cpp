/*
 * Runs the dialog that edits the table of coordinate systems, each made of an ellipsoid with its
 * datum shift, a projection, a definition area, grids and an EPSG code. The constructor loads the
 * table into m_table, OnInitDialog fills the lists from it, and OnCommand sends each choice to a
 * handler that copies the chosen entry into the bound members and enables or locks the controls.
 * In the lists of systems, ellipsoids and projections, row 0 means a custom entry and row i stands
 * for table entry i - 1. m_bFilling mutes the change notices while code itself alters the
 * controls, so handlers are then called explicitly. OnOK and the three deletions write the whole
 * table back, and put the former one back in memory when the write fails.
 */
#include "geodesy/ui/CProjectionDialog.h"
#include "geodesy/ui/ProjectionTableEditing.h"

#include "geodesy/GeodesyServices.h"
#include "geodesy/GridFolder.h"
#include "geodesy/XGeodesyGdal.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/MultiLineEdit.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/ui/GenericEntry.h"
#include "ui/XMessageBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <initializer_list>

namespace {
// Shown in the name fields until the user types; OnNameFocus compares the field with these very
// texts to decide whether to empty it.
constexpr const char* kPlaceholderSysteme = "<Nom de votre transformation>";
constexpr const char* kPlaceholderEllipse = "<Nom de votre ellipse>";
constexpr const char* kPlaceholderProjection = "<Nom de votre projection>";
// The meridian labels also serve as values: OnOK compares the chosen text with kGreenwich to pick
// the longitude of origin, so the list and the comparison must share these constants.
constexpr const char* kParis = "Paris";
constexpr const char* kGreenwich = "GreenWich";
constexpr const char* kNord = "Nord";
constexpr const char* kSud = "Sud";

// Visible while the conic button is checked and hidden otherwise, the reverse of
// kCylindricalFields; ShowKindFields switches both sets together.
constexpr int kConicFields[] = {5082, CProjectionDialog::kXs,      5083, CProjectionDialog::kYs,
                                5084, CProjectionDialog::kC,       5085, CProjectionDialog::kN,
                                5086, CProjectionDialog::kMeridien};
constexpr int kCylindricalFields[] = {5087, CProjectionDialog::kFuseau, 5088, CProjectionDialog::kHemisphere};
// Locked and unlocked as one group: editable for a custom ellipsoid, otherwise following the
// chosen entry's m_bEditable. The datum shift belongs here because it is stored beside the
// ellipsoid.
constexpr int kEllipseFields[] = {
    CProjectionDialog::kDemiAxe, CProjectionDialog::kExcentricite, CProjectionDialog::kTx,
    CProjectionDialog::kTy,      CProjectionDialog::kTz,           CProjectionDialog::kRx,
    CProjectionDialog::kRy,      CProjectionDialog::kRz,           CProjectionDialog::kEchelle};
// Both kinds of projection are locked together, whichever is visible, so a switch of kind never
// uncovers a field in a stale state.
constexpr int kProjectionFields[] = {CProjectionDialog::kXs,        CProjectionDialog::kYs,
                                     CProjectionDialog::kC,         CProjectionDialog::kN,
                                     CProjectionDialog::kMeridien,  CProjectionDialog::kFuseau,
                                     CProjectionDialog::kHemisphere};

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Label of row 0 in the lists of systems, ellipsoids and projections. It is read once, at the
// first call, and keeps that text for the rest of the process.
const std::string& Personnaliser() {
    static const std::string text = GetString(53388);
    return text;
}

// The definition area is a multi-line edit, which the templates have no
// class for.
void RegisterDefinitionArea() {
    // ShowEpsgArea finds the area by casting it to MultiLineEdit, so the class made here and that
    // cast must stay the same.
    platform::RegisterControlClass("KSTMULTIEDIT", [](const platform::ControlTemplate&, QWidget* parent) {
        return static_cast<QWidget*>(new platform::MultiLineEdit(parent));
    });
}
} // namespace

// The control class is registered here so that it is known before Run is called. A failed load
// cannot be reported from a constructor, so the result is kept for OnInitDialog.
CProjectionDialog::CProjectionDialog(QWidget* parent) : GModalDialog(kTemplateId, parent) {
    RegisterDefinitionArea();
    m_bTableRead = m_table.Load(GetGpsConfigFile(), CTableParametresProjection::kModeLoad);
}

// Null when the id is absent or names another kind of control. The callers use the result
// directly, so the template must hold a combo box under each id they pass.
QComboBox* CProjectionDialog::Combo(int id) const {
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

QLineEdit* CProjectionDialog::Edit(int id) const {
    return qobject_cast<QLineEdit*>(GetDlgItem(id));
}

// The radio button is the one record of the kind of projection. FillProjections, ShowKindFields,
// OnProjectionSelected and OnOK read it, so it must be set before they run; a missing button
// counts as cylindrical.
bool CProjectionDialog::Conique() const {
    auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(kConique));
    return radio && radio->isChecked();
}

// The text goes through "%s", so a percent sign in it is not taken for a format.
void CProjectionDialog::Warn(const std::string& text) {
    XMessageBox(kMbIconExclamation, "%s", text.c_str());
}

// Any answer other than Yes counts as a refusal.
bool CProjectionDialog::Ask(const std::string& text) {
    return XMessageBox(kMbYesNo | kMbIconQuestion, "%s", text.c_str()) == platform::kIdYes;
}

// Load works in both directions, the mode deciding; here it writes m_table to the file the
// constructor read. Callers change m_table first and must restore it when this returns false.
bool CProjectionDialog::SaveTable() {
    return m_table.Load(GetGpsConfigFile(), CTableParametresProjection::kModeStore);
}

// The area's visibility is itself the EPSG mode flag; there is no separate member. isHidden is
// asked rather than isVisible, because a child of a window not yet on screen is not visible even
// when it was never hidden.
bool CProjectionDialog::IsEpsgMode() const {
    const QWidget* area = GetDlgItem(kDefinitionEpsg);
    return area && !area->isHidden();
}

bool CProjectionDialog::OnInitDialog() {
    // A table that does not read has been said by the table: nothing to edit.
    if (!m_bTableRead) {
        // The dialog ends as cancelled, and the controls below are left unfilled.
        EndDialog(platform::kIdCancel);
        return false;
    }
    // Each control is bound to a member by address. Handlers that assign these members then call
    // DisplayFields(true), and OnOK reads the members rather than the controls.
    AddField(kLonMin, &m_lonMin)->SetDigits(15, 10)->SetPicture("*15.10");
    AddField(kLonMax, &m_lonMax)->SetDigits(15, 10)->SetPicture("*15.10");
    AddField(kLatMin, &m_latMin)->SetDigits(15, 10)->SetPicture("*15.10");
    AddField(kLatMax, &m_latMax)->SetDigits(15, 10)->SetPicture("*15.10");
    AddField(kDemiAxe, &m_a)->SetDigits(15, 3)->SetPicture("*15.3");
    AddField(kExcentricite, &m_e)->SetDigits(20, 15)->SetPicture("*20.15");
    AddField(kTx, &m_tx)->SetDigits(15, 3)->SetPicture("*15.3");
    AddField(kTy, &m_ty)->SetDigits(15, 3)->SetPicture("*15.3");
    AddField(kTz, &m_tz)->SetDigits(15, 3)->SetPicture("*15.3");
    AddField(kRx, &m_rx)->SetDigits(15, 10)->SetPicture("*15.10");
    AddField(kRy, &m_ry)->SetDigits(15, 10)->SetPicture("*15.10");
    AddField(kRz, &m_rz)->SetDigits(15, 10)->SetPicture("*15.10");
    AddField(kEchelle, &m_echelle)->SetDigits(15, 10)->SetPicture("*15.10");
    AddField(kXs, &m_xs)->SetDigits(15, 3)->SetPicture("*15.3");
    AddField(kYs, &m_ys)->SetDigits(15, 3)->SetPicture("*15.3");
    AddField(kC, &m_c)->SetDigits(15, 3)->SetPicture("*15.3");
    AddField(kN, &m_n)->SetDigits(15, 12)->SetPicture("*15.12");
    AddField(kFuseau, &m_nFuseau);
    const bool result = GModalDialog::OnInitDialog();

    // From here to the reset below, the texts and selections set by code must not reach
    // OnNameChange or the selection handlers, which would act on lists still half filled.
    m_bFilling = true;
    m_strSysteme = kPlaceholderSysteme;
    m_strEllipse = kPlaceholderEllipse;
    m_strProjection = kPlaceholderProjection;
    Edit(kNomSysteme)->setText(Q(m_strSysteme));
    Edit(kNomEllipse)->setText(Q(m_strEllipse));
    Edit(kNomProjection)->setText(Q(m_strProjection));
    Combo(kMeridien)->addItems({kParis, kGreenwich});
    // The order matters: OnOK takes index 1 for the southern hemisphere and any other index for
    // the northern one.
    Combo(kHemisphere)->addItems({kNord, kSud});
    FillSystems();
    FillEllipses();
    // Checked before FillProjections and ShowKindFields, which both ask Conique() which kind to
    // show.
    qobject_cast<QRadioButton*>(GetDlgItem(kCylindrique))->setChecked(true);
    FillProjections(0);
    Combo(kHemisphere)->setCurrentIndex(0);
    FillGrids();
    ShowKindFields();
    m_bFilling = false;
    // Each list stands on its custom row at this point, so there is nothing to delete yet.
    GetDlgItem(kSupSysteme)->setEnabled(false);
    GetDlgItem(kSupEllipse)->setEnabled(false);
    GetDlgItem(kSupProjection)->setEnabled(false);
    ShowEpsgArea(false);
    // The filter goes on the window that holds each drop-down list, since that window receives the
    // Show event when the list opens. The property tells eventFilter which combo box it belongs
    // to.
    for (int id : {kSysteme, kEllipse, kProjection}) {
        QWidget* popup = Combo(id)->view()->window();
        popup->setProperty("kstCombo", id);
        popup->installEventFilter(this);
    }
    return result;
}

// Opening one of the three lists first returns it to the custom row. Picking the entry that was
// selected before is then a change of row again, and its values are reloaded; closing the list
// without a choice leaves the custom row.
bool CProjectionDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && !m_bFilling) {
        const int id = watched->property("kstCombo").toInt();
        // An object without the property gives id 0, hence no combo box, and its event just goes
        // on to the base class.
        if (QComboBox* combo = id ? Combo(id) : nullptr; combo && combo->currentIndex() != 0) {
            combo->setCurrentIndex(0);
            // The handler is run directly with a built command, so the fields are unlocked before
            // the list is used.
            OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifySelChange),
                      combo);
        }
    }
    return GModalDialog::eventFilter(watched, event);
}

// Entries keep the table's order after the custom row, which lets the handlers find entry i at row
// i + 1. Sorting or skipping entries here would break that link.
void CProjectionDialog::FillSystems() {
    QComboBox* combo = Combo(kSysteme);
    combo->clear();
    combo->addItem(Q(Personnaliser()));
    for (const auto& s : m_table.m_Systemes)
        combo->addItem(Q(s.m_strNom));
    combo->setCurrentIndex(0);
}

void CProjectionDialog::FillEllipses() {
    QComboBox* combo = Combo(kEllipse);
    combo->clear();
    combo->addItem(Q(Personnaliser()));
    for (const auto& e : m_table.m_Ellipses)
        combo->addItem(Q(e.m_strNom));
    combo->setCurrentIndex(0);
}

// Lists the projections of the kind in force. A row outside the new list falls back to the custom
// one: with four projections there are five rows, so keep 4 stays, while 5 or -1 becomes 0.
void CProjectionDialog::FillProjections(int keep) {
    QComboBox* combo = Combo(kProjection);
    combo->clear();
    combo->addItem(Q(Personnaliser()));
    for (const auto& p : Conique() ? m_table.m_ProjectionsConstante : m_table.m_ProjectionsFuseau)
        combo->addItem(Q(p.m_strNom));
    combo->setCurrentIndex(keep >= 0 && keep < combo->count() ? keep : 0);
}

// Rebuilds both grid lists from the files present, keeping each selection by its text because row
// numbers may shift. A grid no longer listed falls back to the first row, which means no grid.
void CProjectionDialog::FillGrids() {
    const QString none = Q(NoGridName());
    // One list at a time: the extension lists must outlive the listing.
    const auto fill = [&none](QComboBox* combo, std::initializer_list<std::string_view> extensions) {
        const QString current = combo->currentText();
        combo->clear();
        combo->addItem(none);
        for (const std::string& name : ListGridFiles(extensions))
            combo->addItem(Q(name));
        const int at = combo->findText(current, Qt::MatchExactly);
        combo->setCurrentIndex(at >= 0 ? at : 0);
    };
    fill(Combo(kGrille), {".mnt"});
    fill(Combo(kGeoide), kGeoidGridExtensions);
}

// Notices arriving before the dialog is created are refused, as the handlers need its controls.
// Name notices go on to the base class after their handler, while the handled selections and
// clicks stop here.
bool CProjectionDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (!IsCreated()) return false;
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    const bool nameField = id == kNomSysteme || id == kNomEllipse || id == kNomProjection;
    if (nameField && code == platform::kNotifyChange && !m_bFilling) OnNameChange(id);
    if (nameField && code == platform::kNotifySetFocus) OnNameFocus(id);
    if (code == platform::kNotifySelChange && !m_bFilling) {
        switch (id) {
        case kSysteme:
            OnSystemeSelected();
            return true;
        case kEllipse:
            OnEllipseSelected();
            return true;
        case kProjection:
            OnProjectionSelected();
            return true;
        case kGrille:
            // The grid decides whether the EPSG definition is shown, so it is worked out again;
            // passing the present mode keeps the area shown or hidden as it was, unless the code
            // is zero or refused.
            RefreshEpsg(IsEpsgMode());
            return true;
        default:
            break;
        }
    }
    if (code == platform::kNotifyClicked) {
        switch (id) {
        case kCylindrique:
        case kConique:
            OnKindChosen(id == kConique);
            return true;
        case kEpsg:
            OnEpsgButton();
            return true;
        case kSupEllipse:
            OnSupEllipse();
            return true;
        case kSupProjection:
            OnSupProjection();
            return true;
        case kSupSysteme:
            OnSupSysteme();
            return true;
        default:
            break;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

// Catches the text being exactly one space, as when a space is the first key typed, then records
// the name in the member of its field.
void CProjectionDialog::OnNameChange(int id) {
    QLineEdit* edit = Edit(id);
    if (edit->text() == QLatin1String(" ")) {
        // Clearing the field is itself a change; the flag keeps it from entering this method a
        // second time.
        m_bFilling = true;
        edit->clear();
        m_bFilling = false;
        const char* text =
            id == kNomSysteme   ? "Le nom d'une transformation ne peut pas commencer par un espace."
            : id == kNomEllipse ? "Le nom d'une ellipse ne peut pas commencer par un espace."
                                : "Le nom d'une projection ne peut pas commencer par un espace.";
        XMessageBox(kMbIconInformation, "%s", text);
    }
    // Read again after the possible clearing, so a refused space is stored as an empty name.
    const std::string text = edit->text().toStdString();
    (id == kNomSysteme ? m_strSysteme : id == kNomEllipse ? m_strEllipse : m_strProjection) = text;
}

// Empties the field just when it still holds its placeholder, so a name already typed survives a
// return to the field.
void CProjectionDialog::OnNameFocus(int id) {
    const char* placeholder = id == kNomSysteme   ? kPlaceholderSysteme
                              : id == kNomEllipse ? kPlaceholderEllipse
                                                  : kPlaceholderProjection;
    QLineEdit* edit = Edit(id);
    if (edit->text() == QLatin1String(placeholder)) edit->clear();
}

// The list of systems and its delete button are left out on purpose of this group: with a built-in
// system shown and the rest locked, OK included, the user can still pick another system. Turning
// on unlocks even the fields of built-in parts, so OnEllipseSelected and OnProjectionSelected must
// follow to lock them again.
void CProjectionDialog::EnableSystemControls(bool on) {
    for (int id : std::initializer_list<int>{kNomSysteme, kEpsg, kCodeEpsg, kGrille, kGeoide, kLonMin,
                                             kLonMax, kLatMin, kLatMax, kEllipse, kSupEllipse, kNomEllipse,
                                             kCylindrique, kConique, kProjection, kSupProjection,
                                             kNomProjection, static_cast<int>(platform::kIdOk)})
        GetDlgItem(id)->setEnabled(on);
    for (int id : kEllipseFields)
        GetDlgItem(id)->setEnabled(on);
    for (int id : kProjectionFields)
        GetDlgItem(id)->setEnabled(on);
}

void CProjectionDialog::ShowKindFields() {
    const bool conique = Conique();
    for (int id : kConicFields)
        GetDlgItem(id)->setVisible(conique);
    for (int id : kCylindricalFields)
        GetDlgItem(id)->setVisible(!conique);
}

// Showing or hiding the area also enters or leaves the EPSG mode, since IsEpsgMode reads its
// visibility. The text is set in both cases.
void CProjectionDialog::ShowEpsgArea(bool shown) {
    if (auto* area = dynamic_cast<platform::MultiLineEdit*>(GetDlgItem(kDefinitionEpsg))) {
        area->SetText(Q(m_strDefinitionEpsg));
        area->setVisible(shown);
        // Lifts the area above its sibling controls, which are not hidden themselves.
        if (shown) area->raise();
    }
}

// Loads the chosen system into the controls, or prepares a new one. The lists are set with notices
// muted, then the ellipsoid and projection handlers are called once the flag is down.
void CProjectionDialog::OnSystemeSelected() {
    QComboBox* systems = Combo(kSysteme);
    const int row = systems->currentIndex();
    m_bFilling = true;
    if (row <= 0) {
        // The values last shown stay, so that a new system starts from them.
        GetDlgItem(kNomSysteme)->show();
        // After a system named A was shown, the member holds A and so does the field. OnOK refuses
        // that name for a new system until the user changes it.
        Edit(kNomSysteme)->setText(Q(m_strSysteme));
        qobject_cast<QRadioButton*>(GetDlgItem(kCylindrique))->setChecked(true);
        FillProjections(0);
        ShowKindFields();
        Combo(kEllipse)->setCurrentIndex(0);
        m_bFilling = false;
        EnableSystemControls(true);
        OnEllipseSelected();
        OnProjectionSelected();
        GetDlgItem(kSupSysteme)->setEnabled(false);
        return;
    }
    const CAssociationEllipseProjection& s = m_table.m_Systemes[size_t(row - 1)];
    m_strSysteme = s.m_strNom;
    Edit(kNomSysteme)->setText(Q(s.m_strNom));
    // The hidden field still holds the name, and OnOK reads it from there; an existing system
    // cannot be renamed.
    GetDlgItem(kNomSysteme)->hide();
    // A system holds its own copy of its ellipsoid and projection, so the matching list row is
    // looked up by name, and row 0 is taken when there is none.
    const int ellipse = Combo(kEllipse)->findText(Q(s.m_Ellipse.m_strNom), Qt::MatchExactly);
    Combo(kEllipse)->setCurrentIndex(ellipse >= 0 ? ellipse : 0);
    const bool conique = s.m_Projection.m_nType == CProjection::kConique;
    // The kind comes first: FillProjections lists the projections of the checked kind, and the
    // search by name below needs that list.
    qobject_cast<QRadioButton*>(GetDlgItem(conique ? kConique : kCylindrique))->setChecked(true);
    FillProjections(0);
    ShowKindFields();
    const int projection = Combo(kProjection)->findText(Q(s.m_Projection.m_strNom), Qt::MatchExactly);
    Combo(kProjection)->setCurrentIndex(projection >= 0 ? projection : 0);
    m_lonMin = s.m_LonMin;
    m_lonMax = s.m_LonMax;
    m_latMin = s.m_LatMin;
    m_latMax = s.m_LatMax;
    for (auto [id, name] :
         {std::pair{kGrille, &s.m_strGrilleTransformation}, std::pair{kGeoide, &s.m_strGrilleGeoide}}) {
        const int at = Combo(id)->findText(Q(*name), Qt::MatchExactly);
        if (at >= 0) Combo(id)->setCurrentIndex(at);
    }
    Edit(kCodeEpsg)->setText(Q(s.m_strEPSG));
    m_bFilling = false;
    // The order counts: unlock everything, let the two handlers lock the parts that are built in,
    // then lock the whole group if the system itself is not editable.
    EnableSystemControls(true);
    OnEllipseSelected();
    OnProjectionSelected();
    if (!s.m_bEditable) EnableSystemControls(false);
    GetDlgItem(kSupSysteme)->setEnabled(s.m_bEditable);
    // Runs after the grid and the code have been set, as it reads both controls. An editable
    // system with code 2154 opens in the EPSG mode; one whose code reads as zero shows its
    // ellipsoid and projection instead.
    RefreshEpsg(s.m_bEditable && platform::text::ToLong(s.m_strEPSG) != 0);
    DisplayFields(true);
}

// On the custom row the fields are unlocked and keep their values, so a new ellipsoid starts from
// the one last shown. On another row the entry's values replace them.
void CProjectionDialog::OnEllipseSelected() {
    const int row = Combo(kEllipse)->currentIndex();
    if (row <= 0) {
        for (int id : kEllipseFields)
            GetDlgItem(id)->setEnabled(true);
        GetDlgItem(kNomEllipse)->show();
        GetDlgItem(kLabelNomEllipse)->show();
        GetDlgItem(kSupEllipse)->setEnabled(false);
        return;
    }
    // Row 3 is ellipsoid 2, and the datum shift at index 2 goes with it: the two vectors are
    // parallel.
    const size_t at = size_t(row - 1);
    const CEllipse& e = m_table.m_Ellipses[at];
    m_strEllipse = e.m_strNom;
    m_a = e.m_a;
    m_e = e.m_e;
    // The table may hold fewer shifts than ellipsoids; the shift fields then keep their present
    // values.
    if (at < m_table.m_Transformations.size()) {
        const CTransformationGeodesique& t = m_table.m_Transformations[at];
        m_tx = t.GetTx();
        m_ty = t.GetTy();
        m_tz = t.GetTz();
        m_rx = t.GetRx();
        m_ry = t.GetRy();
        m_rz = t.GetRz();
        m_echelle = t.GetEchelle();
    }
    for (int id : kEllipseFields)
        GetDlgItem(id)->setEnabled(e.m_bEditable);
    GetDlgItem(kNomEllipse)->hide();
    GetDlgItem(kLabelNomEllipse)->hide();
    // Built-in entries are never changed, deletions included.
    GetDlgItem(kSupEllipse)->setEnabled(e.m_bEditable);
    DisplayFields(true);
}

// Refilling the list leaves it on the custom row, so the call at the end unlocks the fields and
// offers a new projection of the chosen kind.
void CProjectionDialog::OnKindChosen(bool conique) {
    qobject_cast<QRadioButton*>(GetDlgItem(conique ? kConique : kCylindrique))->setChecked(true);
    m_bFilling = true;
    FillProjections(0);
    m_bFilling = false;
    ShowKindFields();
    // m_lambda0 still holds the value of the last conic projection shown, so its meridian comes
    // back after a passage through the cylindrical kind.
    if (conique)
        Combo(kMeridien)->setCurrentText(m_lambda0 == 0.0 ? kGreenwich : kParis);
    else
        Combo(kHemisphere)->setCurrentIndex(0);
    OnProjectionSelected();
}

// Must not be called while the caller has m_bFilling set: the custom branch sets the flag and then
// lowers it, which would end the caller's muting too early.
void CProjectionDialog::OnProjectionSelected() {
    const int row = Combo(kProjection)->currentIndex();
    const bool conique = Conique();
    if (row <= 0) {
        for (int id : kProjectionFields)
            GetDlgItem(id)->setEnabled(true);
        GetDlgItem(kNomProjection)->show();
        GetDlgItem(kLabelNomProjection)->show();
        GetDlgItem(kSupProjection)->setEnabled(false);
        m_bFilling = true;
        // Rebuilds the list for the kind in force; row is 0 or -1 here, and both end on the custom
        // row.
        FillProjections(row);
        m_bFilling = false;
        return;
    }
    // The choice of vector must match the one in FillProjections, as the row has a meaning in that
    // list alone.
    const CProjection& p =
        (conique ? m_table.m_ProjectionsConstante : m_table.m_ProjectionsFuseau)[size_t(row - 1)];
    m_strProjection = p.m_strNom;
    if (conique) {
        m_xs = p.m_Xs;
        m_ys = p.m_Ys;
        m_c = p.m_C;
        m_n = p.m_N;
        m_lambda0 = p.m_Lambda0;
        // The list knows two meridians: exactly 0.0 shows Greenwich, and any other value shows
        // Paris. The exact comparison holds because OnOK stores the literal 0.0 for Greenwich.
        Combo(kMeridien)->setCurrentText(p.m_Lambda0 == 0.0 ? kGreenwich : kParis);
    } else {
        m_nFuseau = static_cast<std::int32_t>(p.m_nFuseau);
        m_bNord = p.m_bNord;
        Combo(kHemisphere)->setCurrentText(p.m_bNord ? kNord : kSud);
    }
    for (int id : kProjectionFields)
        GetDlgItem(id)->setEnabled(p.m_bEditable);
    GetDlgItem(kNomProjection)->hide();
    GetDlgItem(kLabelNomProjection)->hide();
    GetDlgItem(kSupProjection)->setEnabled(p.m_bEditable);
    DisplayFields(true);
}

// Cancelling the entry leaves the present code and mode untouched.
void CProjectionDialog::OnEpsgButton() {
    int code = 0;
    if (!SaisieGeneriqueEntier("Valeur EPSG", code, this)) return;
    SetEpsgCode(code);
}

// A code of 0 leaves the EPSG mode, since RefreshEpsg hides the area for it.
void CProjectionDialog::SetEpsgCode(int code) {
    Edit(kCodeEpsg)->setText(QString::number(code));
    RefreshEpsg(true);
}

// Works from the text of the code field, not from a member, so the field must be set first.
// showAllowed tells whether the area may appear when the code is usable; a zero or refused code
// hides it in any case.
void CProjectionDialog::RefreshEpsg(bool showAllowed) {
    const int code = static_cast<int>(platform::text::ToLong(Edit(kCodeEpsg)->text().toStdString()));
    if (code == 0) {
        m_strDefinitionEpsg.clear();
        ShowEpsgArea(false);
        return;
    }
    // Row 0 is no grid. With a grid the area is still shown, but empty, and GDAL is not asked.
    if (Combo(kGrille)->currentIndex() > 0 && showAllowed) {
        // A system with its own datum-shift grid is converted by our chain,
        // not by the EPSG definition.
        m_strDefinitionEpsg.clear();
    } else {
        std::string missing, wkt;
        XGeodesyGdal* gdal = GeodesyGdal(missing);
        if (!gdal || !gdal->EpsgWkt(code, wkt)) {
            // Two failures share this path: without the GDAL module its own explanation is shown,
            // and with it the program's text for a code that gives no definition.
            XMessageBox(kMbIconInformation, "%s", gdal ? GetString(26146).c_str() : missing.c_str());
            m_strDefinitionEpsg.clear();
            // The refused code is removed from the field, so that OnOK does not store it with the
            // system.
            Edit(kCodeEpsg)->clear();
            ShowEpsgArea(false);
            return;
        }
        std::string text;
        // Puts a carriage return before each line feed for the edit area: "a\nb" becomes "a\r\nb".
        for (const char c : wkt) {
            if (c == '\n') text += '\r';
            text += c;
        }
        m_strDefinitionEpsg = std::move(text);
    }
    ShowEpsgArea(showAllowed);
}

// Validates, builds the changed table in a copy, then swaps it in and saves it. Each refusal
// returns with the dialog open and the user's entries in place.
void CProjectionDialog::OnOK() {
    const std::string name = Edit(kNomSysteme)->text().toStdString();
    if (name.empty()) {
        Warn("Vous n'avez pas spécifié de nom de transformation. Veuillez en spécifier un.");
        return;
    }
    const int systemRow = Combo(kSysteme)->currentIndex();
    const bool creating = systemRow <= 0;
    // Checked for a new system alone; an existing one keeps its name and would find itself.
    if (creating && m_table.FindSysteme(name) >= 0) {
        Warn("Le nom de transformation existe déjà. Veuillez en choisir un autre.");
        return;
    }
    // Must pass before the bound members are used below; the focus goes to the first field at
    // fault.
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    // The mode and the selected rows are read once here, so the checks and the changes below rest
    // on the same state.
    const bool epsg = IsEpsgMode();
    const bool conique = Conique();
    const int ellipseRow = Combo(kEllipse)->currentIndex();
    const int projectionRow = Combo(kProjection)->currentIndex();
    const std::string ellipseName = Edit(kNomEllipse)->text().toStdString();
    const std::string projectionName = Edit(kNomProjection)->text().toStdString();
    const double lambda0 =
        Combo(kMeridien)->currentText() == QLatin1String(kGreenwich) ? 0.0 : kMeridienParis;
    const bool nord = Combo(kHemisphere)->currentIndex() != 1;

    // Every check comes before the first change, on a copy: a refused click
    // leaves the table as it was.
    CTableParametresProjection t = m_table;
    // Refers to the copy t, never to m_table, so pushing or changing a projection here can still
    // be dropped by a later return.
    auto& projections = conique ? t.m_ProjectionsConstante : t.m_ProjectionsFuseau;
    // In the EPSG mode the ellipsoid and projection fields are neither checked nor stored.
    if (!epsg) {
        if (ellipseRow <= 0) {
            if (ellipseName.empty()) {
                Warn("Vous n'avez pas spécifié de nom d'ellipse. Veuillez en spécifier un.");
                return;
            }
            if (t.FindEllipse(ellipseName) >= 0) {
                Warn("Le nom de l'ellipse existe déjà. Veuillez en choisir un autre.");
                return;
            }
        }
        if (projectionRow <= 0) {
            if (projectionName.empty()) {
                Warn("Vous n'avez pas spécifié de nom de projection. Veuillez en spécifier un.");
                return;
            }
            // Names are compared within one kind, so a conic and a cylindrical projection may bear
            // the same name.
            if ((conique ? t.FindProjectionConstante(projectionName)
                         : t.FindProjectionFuseau(projectionName)) >= 0) {
                Warn("Le nom de la projection existe déjà. Veuillez en choisir un autre.");
                return;
            }
            CProjection p;
            if (conique)
                p.InitConstantes(projectionName, m_xs, m_ys, m_c, m_n, lambda0, true);
            else
                p.InitFuseau(projectionName, static_cast<std::uint32_t>(m_nFuseau), nord, true);
            projections.push_back(p);
        }
        if (ellipseRow <= 0) {
            t.m_Ellipses.emplace_back(ellipseName, m_a, m_e, true);
            CTransformationGeodesique shift;
            shift.Init(ellipseName, m_tx, m_ty, m_tz, m_echelle, 0, 0, 0, false);
            // Kept parallel to the ellipsoids, even over a table that was not.
            t.m_Transformations.resize(t.m_Ellipses.size() - 1);
            // With three ellipsoids and two shifts, the new ellipsoid makes four, the resize pads
            // the shifts to three, and this one lands at index 3, beside its ellipsoid.
            t.m_Transformations.push_back(shift);
        } else if (!creating && t.m_Ellipses[size_t(ellipseRow - 1)].m_bEditable) {
            // Reached when an existing system is edited with an editable ellipsoid: its values
            // change under the same name. A new system takes a listed ellipsoid as the table has
            // it.
            const size_t at = size_t(ellipseRow - 1);
            CEllipse& e = t.m_Ellipses[at];
            e.Set(e.m_strNom, m_a, m_e, true);
            if (at < t.m_Transformations.size())
                t.m_Transformations[at].Init(e.m_strNom, m_tx, m_ty, m_tz, m_echelle, m_rx, m_ry, m_rz,
                                             false);
        }
        // Follows the same rule as the ellipsoid: an editable projection is rewritten under its
        // own name, and just while an existing system is edited.
        if (projectionRow > 0 && !creating && projections[size_t(projectionRow - 1)].m_bEditable) {
            CProjection& p = projections[size_t(projectionRow - 1)];
            if (conique)
                p.InitConstantes(p.m_strNom, m_xs, m_ys, m_c, m_n, lambda0, true);
            else
                p.InitFuseau(p.m_strNom, static_cast<std::uint32_t>(m_nFuseau), nord, true);
        }
    }
    // A combo box without a selection gives the name that stands for no grid, instead of an empty
    // text.
    const auto gridText = [this](int id) {
        QComboBox* combo = Combo(id);
        return combo->currentIndex() < 0 ? NoGridName() : combo->currentText().toStdString();
    };
    const std::string grid = gridText(kGrille), geoid = gridText(kGeoide);
    const std::string epsgText = Edit(kCodeEpsg)->text().toStdString();

    // The system's parts: in the EPSG mode the conversions never read them,
    // and the table's first entries stand in.
    const CEllipse* ellipse = nullptr;
    // These pointers look into the vectors of t, so they are taken after the insertions above,
    // which may move the elements.
    const CProjection* projection = nullptr;
    if (epsg) {
        if (!t.m_Ellipses.empty()) ellipse = &t.m_Ellipses.front();
        const auto& pick = creating ? t.m_ProjectionsConstante : t.m_ProjectionsFuseau;
        if (!pick.empty()) projection = &pick.front();
    } else {
        // On the custom row, back() is the entry added just above.
        ellipse = ellipseRow > 0 ? &t.m_Ellipses[size_t(ellipseRow - 1)] : &t.m_Ellipses.back();
        projection = projectionRow > 0 ? &projections[size_t(projectionRow - 1)] : &projections.back();
    }
    // Default objects stand in when the table has no entry to offer, so the system can still be
    // built.
    const CEllipse ellipseCopy = ellipse ? *ellipse : CEllipse();
    const CProjection projectionCopy = projection ? *projection : CProjection();
    // Searched by name, because in the EPSG mode the ellipsoid is not the one of the selected row.
    // Without a matching shift the pointer stays null, and an edited system keeps the shift it
    // had.
    const int ellipseAt = t.FindEllipse(ellipseCopy.m_strNom);
    const CTransformationGeodesique* shift = ellipseAt >= 0 && size_t(ellipseAt) < t.m_Transformations.size()
                                                 ? &t.m_Transformations[size_t(ellipseAt)]
                                                 : nullptr;
    if (creating) {
        t.m_Systemes.emplace_back(name, ellipseCopy, projectionCopy, shift, true, m_latMin, m_latMax,
                                  m_lonMin, m_lonMax, grid.c_str(), geoid.c_str(), epsgText.c_str(), true);
    } else {
        CAssociationEllipseProjection& s = t.m_Systemes[size_t(systemRow - 1)];
        s.m_Ellipse = ellipseCopy;
        s.m_Projection = projectionCopy;
        if (shift) s.m_Transformation = *shift;
        s.m_LatMin = m_latMin;
        s.m_LatMax = m_latMax;
        s.m_LonMin = m_lonMin;
        s.m_LonMax = m_lonMax;
        s.m_strGrilleTransformation = grid;
        s.m_strGrilleGeoide = geoid;
        s.m_strEPSG = epsgText;
    }
    // SaveTable writes m_table, so the new table must be in place before the call; the former one
    // is moved aside to be put back if the write fails.
    CTableParametresProjection before = std::move(m_table);
    m_table = std::move(t);
    if (!SaveTable()) {
        // Said by the table; nothing was saved, so nothing is kept.
        m_table = std::move(before);
        return;
    }
    DisplayFields(true);
    EndDialog(platform::kIdOk);
}

// Refused while a system uses the ellipsoid. The deletion is written to the file at once, so
// cancelling the dialog afterwards does not bring it back.
void CProjectionDialog::OnSupEllipse() {
    const int row = Combo(kEllipse)->currentIndex();
    if (row <= 0) return;
    const std::string name = Combo(kEllipse)->currentText().toStdString();
    // The systems hold copies, so use is recognised by name.
    for (const auto& s : m_table.m_Systemes)
        if (s.m_Ellipse.m_strNom == name) {
            Warn("Cette ellipse est encore utilisée par une transformation.");
            return;
        }
    if (!Ask("Êtes-vous certain de vouloir supprimer cette ellipse ?")) return;
    const size_t at = size_t(row - 1);
    CTableParametresProjection before = m_table;
    m_table.m_Ellipses.erase(m_table.m_Ellipses.begin() + static_cast<std::ptrdiff_t>(at));
    // The shift at the same index goes too; otherwise each later ellipsoid would be paired with
    // its neighbour's shift.
    if (at < m_table.m_Transformations.size())
        m_table.m_Transformations.erase(m_table.m_Transformations.begin() + static_cast<std::ptrdiff_t>(at));
    if (!SaveTable()) {
        m_table = std::move(before); // said by the table; nothing was deleted
        return;
    }
    // The list is changed after the save has succeeded, with notices muted; the explicit call then
    // unlocks the fields for a custom ellipsoid, which keep the deleted one's values.
    m_bFilling = true;
    Combo(kEllipse)->removeItem(row);
    Combo(kEllipse)->setCurrentIndex(0);
    m_bFilling = false;
    OnEllipseSelected();
}

void CProjectionDialog::OnSupProjection() {
    const int row = Combo(kProjection)->currentIndex();
    if (row <= 0) return;
    const bool conique = Conique();
    const std::string name = Combo(kProjection)->currentText().toStdString();
    const std::uint32_t kind = conique ? CProjection::kConique : CProjection::kCylindrique;
    for (const auto& s : m_table.m_Systemes)
        if (s.m_Projection.m_nType == kind && s.m_Projection.m_strNom == name) {
            Warn("Cette projection est encore utilisée par une transformation.");
            return;
        }
    if (!Ask("Êtes-vous certain de vouloir supprimer cette projection ?")) return;
    CTableParametresProjection before = m_table;
    auto& projections = conique ? m_table.m_ProjectionsConstante : m_table.m_ProjectionsFuseau;
    projections.erase(projections.begin() + (row - 1));
    if (!SaveTable()) {
        m_table = std::move(before);
        return;
    }
    m_bFilling = true;
    Combo(kProjection)->removeItem(row);
    Combo(kProjection)->setCurrentIndex(0);
    m_bFilling = false;
    OnProjectionSelected();
}

void CProjectionDialog::OnSupSysteme() {
    const int row = Combo(kSysteme)->currentIndex();
    // The table's flag is checked here as well as through the button's state, so a built-in system
    // is not deleted whatever the button shows.
    if (row <= 0 || !m_table.m_Systemes[size_t(row - 1)].m_bEditable) return;
    if (!Ask("Êtes-vous certain de vouloir supprimer cette transformation ?")) return;
    CTableParametresProjection before = m_table;
    m_table.m_Systemes.erase(m_table.m_Systemes.begin() + (row - 1));
    if (!SaveTable()) {
        m_table = std::move(before);
        return;
    }
    m_bFilling = true;
    Combo(kSysteme)->removeItem(row);
    // Moves to the entry above: deleting row 3 shows row 2, and deleting row 1 ends on the custom
    // row.
    Combo(kSysteme)->setCurrentIndex(row - 1);
    m_bFilling = false;
    OnSystemeSelected();
}

// Gives back the dialog's own result: kIdOk after a saved OK, kIdCancel when the table could not
// be read.
int RunProjectionEditor(QWidget* parent) {
    CProjectionDialog dialog(parent);
    return dialog.Run();
}

// True when the dialog ended by OK with the table saved. A false result does not mean an unchanged
// file, as deletions are stored when they are made.
bool EditProjectionTable(QWidget* parent) {
    CProjectionDialog editor(parent);
    return editor.Run() == platform::kIdOk;
}
