/*
 * Fills the three dialogs of the shares window from the document and writes what was typed back
 * into the objects they hold by reference. Each OnInitDialog runs its base first and then fills
 * the controls; each OnOK reads them again and ends through GDialog::OnOK, so a plain return after
 * a message leaves the dialog open. The layout dialog is driven by two tables that pair control
 * ids with members of CTantiemeDrawingSettings, and loading and storing walk the same tables. No
 * shares are computed here: the shares window does that after a dialog has returned.
 */
#include "building/ui/CTantiemeDialogs.h"

#include "building/shares/CTantieme.h"
#include "document/XDocCadastre.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocSelection.h"
#include "document/ui/XDialogNameList.h"
#include "gis/cadastre/CContour.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>

#include <cstdlib>

namespace {

// Trims both ends, so a field that holds only blanks counts as empty in the checks of the OK
// handlers.
std::string Text(const GDialog& d, int id) {
    return platform::ControlText(d.GetDlgItem(id)).trimmed().toStdString();
}

void SetText(GDialog& d, int id, const std::string& text) {
    platform::SetControlText(d.GetDlgItem(id), QString::fromStdString(text));
}

// A number typed with a comma or a point; nothing read leaves the value.
bool ReadNumber(const std::string& typed, double& value) {
    std::string text = typed;
    for (char& c : text)
        if (c == ',') c = '.';
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text has to be consumed: "12 m" stops at the blank, and "1.234,5", by now
    // "1.234.5", cannot be read past its second point. Both are refused and value keeps what it
    // had. The empty text needs its own test, because strtod then leaves end on the terminator
    // just as a full read does.
    if (text.empty() || !end || *end != '\0') return false;
    value = v;
    return true;
}

} // namespace

// ---- 745 -----------------------------------------------------------------------

CTantiemeBaseDialog::CTantiemeBaseDialog(CTantieme& table, QWidget* parent)
    : GDialog(kTemplateId, parent), m_table(table) {}

bool CTantiemeBaseDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    SetText(*this, kNom, m_table.m_strName);
    SetText(*this, kBase, std::to_string(m_table.m_nBase));
    return result;
}

void CTantiemeBaseDialog::OnOK() {
    const std::string name = Text(*this, kNom);
    const std::string baseText = Text(*this, kBase);
    char* end = nullptr;
    // Reads in base ten; end marks where reading stopped. "1000" stops on the terminator, while
    // "1000,5" stops on the comma and so does not count as read.
    const long base = std::strtol(baseText.c_str(), &end, 10);
    // A base that is not a whole number is no base: it is refused as 0 would be.
    const bool baseRead = !baseText.empty() && end && *end == '\0' && base <= 2147483647L;
    m_table.m_strName = name;
    if (baseRead) m_table.m_nBase = static_cast<std::int32_t>(base);
    // The name is checked before the base, so a user who got both wrong sees one message at a
    // time.
    if (name.empty()) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(54313));
        return;
    }
    // A typed 0 or a negative base reads well as a number but is refused here with the same
    // message as text.
    if (!baseRead || base <= 0) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(54314));
        return;
    }
    GDialog::OnOK();
}

// ---- 743 -----------------------------------------------------------------------

CAjouterContourDialog::CAjouterContourDialog(CKestDoc& doc, CTantieme& table, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_table(table) {}

bool CAjouterContourDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListe))) {
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        // Null entries of the contour array are skipped here and again in OnOK, so the list can be
        // shorter than the array and a list row is no index into it.
        for (const CContour* contour : CadastreOf(&m_doc)->m_arrContours)
            if (contour) list->addItem(QString::fromStdString(contour->GetRow()));
    }
    SetText(*this, kLot, "");
    // The proposed colour lies within 8 to 255, the range CTantiemeView::GetRowColor looks up in
    // the palette.
    SetText(*this, kCouleur, "11");
    return result;
}

// Adds one row to the table for each contour whose list item is selected, all with the same lot
// and colour. With nothing selected the dialog closes and the table is unchanged.
void CAjouterContourDialog::OnOK() {
    const std::string lot = Text(*this, kLot);
    // Text that is no number gives 0, a colour the shares grid draws as white.
    const int colour = std::atoi(Text(*this, kCouleur).c_str());
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListe));
    for (const CContour* contour : CadastreOf(&m_doc)->m_arrContours) {
        if (!contour || !list) continue;
        const QString row = QString::fromStdString(contour->GetRow());
        // The contour is found again by the text GetRow gave when the list was filled, not by its
        // position.
        const QList<QListWidgetItem*> found = list->findItems(row, Qt::MatchExactly);
        if (found.isEmpty() || !found.front()->isSelected()) continue;
        auto element = std::make_unique<CElement>();
        element->m_strLot = lot;
        element->m_strDesignation = contour->m_strName;
        element->m_nCouleur = colour;
        element->m_dSurfBrute =
            SelectionOf(&m_doc)->ReportSurface(contour->m_strPointsDescription, nullptr, false);
        // A coefficient of 1 is the neutral start; the user can change it in the grid. The caller
        // runs ComputeShares after OK.
        element->m_dCoeff = 1.0;
        m_table.m_arrElements.push_back(std::move(element));
    }
    GDialog::OnOK();
}

// ---- 744 -----------------------------------------------------------------------

namespace {

// One column layout of the settings, named by a pointer to member, with the controls that edit it.
// One loop can then serve all the layouts.
struct Layout {
    CColumnTantieme CTantiemeDrawingSettings::*member;
    CTantiemeGenererDessinDialog::LayoutControls ids;
};
// The ids of a row follow the order of LayoutControls: style, size, format, justification, width,
// margin. In the first row 2773 is the style and 2789 the margin. The title has no width control,
// hence its 0, which both loops test before they touch the width.
const Layout kLayouts[] = {
    {&CTantiemeDrawingSettings::lot, {2773, 2664, 2581, 2577, 2653, 2789}},
    {&CTantiemeDrawingSettings::description, {2598, 2599, 2600, 2603, 2601, 2602}},
    {&CTantiemeDrawingSettings::batiment, {2892, 2982, 3462, 2894, 3563, 2897}},
    {&CTantiemeDrawingSettings::etage, {2893, 3012, 3549, 2895, 2896, 2898}},
    {&CTantiemeDrawingSettings::surface, {2574, 2566, 2582, 2578, 2831, 2567}},
    {&CTantiemeDrawingSettings::coeff, {2575, 2568, 2583, 2579, 2569, 2570}},
    {&CTantiemeDrawingSettings::tantieme, {2576, 2571, 2584, 2580, 2572, 2573}},
    {&CTantiemeDrawingSettings::titre, {2587, 2588, 2589, 2590, 0, 2592}},
};

struct Title {
    int id;
    std::string CTantiemeDrawingSettings::*member;
};
const Title kTitles[] = {
    {CTantiemeGenererDessinDialog::kTitreDesignation, &CTantiemeDrawingSettings::colDescription},
    {CTantiemeGenererDessinDialog::kTitreSurfB, &CTantiemeDrawingSettings::colSurfB},
    {CTantiemeGenererDessinDialog::kTitreCoeff, &CTantiemeDrawingSettings::colCoeff},
    {CTantiemeGenererDessinDialog::kTitreSurfP, &CTantiemeDrawingSettings::colSurfP},
    {CTantiemeGenererDessinDialog::kTitreTantieme, &CTantiemeDrawingSettings::colTantieme},
    {CTantiemeGenererDessinDialog::kTitreBatiment, &CTantiemeDrawingSettings::colBatiment},
    {CTantiemeGenererDessinDialog::kTitreEtage, &CTantiemeDrawingSettings::colEtage},
};

// Two decimals are shown and OK reads the shown text back, so a stored 3.14159 appears as 3.14 and
// is 3.14 after OK.
std::string Decimal(double v) {
    return platform::text::Format("%.2lf", v);
}

void SelectName(QComboBox* combo, const std::string& name) {
    if (!combo) return;
    const int at = combo->findText(QString::fromStdString(name));
    if (at >= 0) {
        combo->setCurrentIndex(at);
    } else if (combo->isEditable()) {
        combo->setEditText(QString::fromStdString(name));
    } else {
        // A stored name the document lacks is still shown, so that OK can name it.
        combo->addItem(QString::fromStdString(name));
        combo->setCurrentIndex(combo->count() - 1);
    }
}

std::string ComboText(const GDialog& d, int id) {
    if (auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(id))) return combo->currentText().toStdString();
    return Text(d, id);
}

void SetChecked(GDialog& d, int id, bool on) {
    if (auto* b = qobject_cast<QAbstractButton*>(d.GetDlgItem(id))) b->setChecked(on);
}

// A control that is missing or is no button counts as not checked.
bool IsChecked(const GDialog& d, int id) {
    auto* b = qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
    return b && b->isChecked();
}

} // namespace

CTantiemeGenererDessinDialog::CTantiemeGenererDessinDialog(CKestDoc& doc, CTantiemeDrawingSettings& settings,
                                                           QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_settings(settings) {}

bool CTantiemeGenererDessinDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    for (const Layout& l : kLayouts) {
        const CColumnTantieme& c = m_settings.*l.member;
        // The list has to be filled before SelectName runs, since SelectName looks the stored name
        // up among the items.
        XDialogNameList styles(this, l.ids.style);
        DrawingOf(&m_doc)->FillStyleList(styles);
        SelectName(qobject_cast<QComboBox*>(GetDlgItem(l.ids.style)), c.m_strStyle);
        SetText(*this, l.ids.taille, Decimal(c.m_dTaille));
        SetText(*this, l.ids.format, c.m_strFormat);
        if (auto* j = qobject_cast<QComboBox*>(GetDlgItem(l.ids.justification))) {
            j->clear();
            for (int id : {33897, 33898, 33899})
                j->addItem(QString::fromStdString(GetString(id)));
            // A stored index outside the three entries falls back to the first one.
            j->setCurrentIndex(c.m_nJustification >= 0 && c.m_nJustification <= 2 ? c.m_nJustification : 0);
        }
        if (l.ids.largeur) SetText(*this, l.ids.largeur, Decimal(c.m_dLargeur));
        SetText(*this, l.ids.marge, Decimal(c.m_dMarge));
    }
    for (const Title& t : kTitles)
        SetText(*this, t.id, m_settings.*t.member);
    SetChecked(*this, kBatiment, m_settings.batimentColumn != 0);
    SetChecked(*this, kEtage, m_settings.etageColumn != 0);
    SetChecked(*this, kTeinte, m_settings.bTeinte != 0);
    SetText(*this, kHauteur, Decimal(m_settings.hauteur));
    SetText(*this, kEpContour, Decimal(m_settings.epContour));
    for (int id : {int(kPlan), int(kPlanTeinte)}) {
        XDialogNameList layers(this, id);
        DrawingOf(&m_doc)->FillLayerList(layers);
    }
    SelectName(qobject_cast<QComboBox*>(GetDlgItem(kPlan)), m_settings.plan);
    SelectName(qobject_cast<QComboBox*>(GetDlgItem(kPlanTeinte)), m_settings.planTeinte);
    // The proposed point is put in as text; OnOK turns whatever stands there then into
    // coordinates.
    SetText(*this, kInsertion, DrawingOf(&m_doc)->FormatPositionBesideDrawing());
    return result;
}

void CTantiemeGenererDessinDialog::OnOK() {
    // Everything is read into a copy, so a refusal below leaves the caller's settings as they
    // were. A number that cannot be read keeps the value the copy started with.
    CTantiemeDrawingSettings read = m_settings;
    for (const Layout& l : kLayouts) {
        CColumnTantieme& c = read.*l.member;
        c.m_strStyle = ComboText(*this, l.ids.style);
        ReadNumber(Text(*this, l.ids.taille), c.m_dTaille);
        c.m_strFormat = Text(*this, l.ids.format);
        if (auto* j = qobject_cast<QComboBox*>(GetDlgItem(l.ids.justification)))
            c.m_nJustification = std::max(0, j->currentIndex());
        if (l.ids.largeur) ReadNumber(Text(*this, l.ids.largeur), c.m_dLargeur);
        ReadNumber(Text(*this, l.ids.marge), c.m_dMarge);
    }
    for (const Title& t : kTitles)
        read.*t.member = Text(*this, t.id);
    read.batimentColumn = IsChecked(*this, kBatiment) ? 1 : 0;
    read.etageColumn = IsChecked(*this, kEtage) ? 1 : 0;
    read.bTeinte = IsChecked(*this, kTeinte) ? 1 : 0;
    ReadNumber(Text(*this, kHauteur), read.hauteur);
    ReadNumber(Text(*this, kEpContour), read.epContour);
    read.plan = ComboText(*this, kPlan);
    read.planTeinte = ComboText(*this, kPlanTeinte);
    read.insertion = Text(*this, kInsertion);

    // The lines and tints would go on no layer: the user picks one first.
    for (const std::string* layer : {&read.plan, read.bTeinte ? &read.planTeinte : nullptr})
        if (layer && !DrawingOf(&m_doc)->FindLayer(*layer)) {
            XShowMessage(kMbOk | kMbIconInformation, FillMessage(GetString(33910), {*layer}));
            return;
        }
    double x = 0, y = 0;
    // The text has to resolve to coordinates through the field book; otherwise the dialog stays
    // open.
    if (!FieldBookOf(&m_doc)->GetPointCoordXY(x, y, read.insertion)) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(53313));
        return;
    }
    // The point is no part of the settings: the caller fetches it from m_point once DoModal has
    // returned OK.
    m_point[0] = x;
    m_point[1] = y;
    m_settings = read;
    GDialog::OnOK();
}
