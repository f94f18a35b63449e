/*
 * Edits the formula of a Helmert transformation, whose three fields are the pairs of points, the
 * text of the points box and the scale flag. The formula is unpacked into the controls when the
 * dialog opens, and WriteFormula packs them again both for the preview and on OK. The preview
 * parses that text back into points, so the fit it shows is the one the stored formula describes.
 * A second dialog builds one line of the pair list; it keeps its two points in m_points and moves
 * them to and from the controls with ShowPoints, ReadPoints and ApplyModes.
 */
#include "compute/ui/CDialogCalculTransformationHelmert.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"

#include "compute/CCalculFormule.h"
#include "compute/CCalculVavo.h"
#include "fieldbook/ui/CListeViseeDialog.h"
#include "geodesy/CHelmert.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace {
constexpr int kPairs = 1173, kAdd = 3578, kRemove = 3538, kCompute = 1011, kScale = 3772, kPoints = 4922;
constexpr int kEcart = 2660, kAlteration = 1438;

bool Clicked(std::uint32_t wParam, int id) {
    return platform::CommandId(wParam) == static_cast<std::uint32_t>(id) &&
           platform::CommandCode(wParam) == platform::kNotifyClicked;
}
} // namespace

CDialogCalculTransformationHelmert::CDialogCalculTransformationHelmert(CKestDoc& doc, CCalculVavo& calcul,
                                                                       QWidget* parent)
    : CCalculDialog(kTemplateId, doc, &calcul, parent) {}

// The scale box starts checked and only a third formula field can change that, so a new
// calculation with an empty formula keeps the scale on.
bool CDialogCalculTransformationHelmert::OnInitDialog() {
    const bool result = CCalculDialog::OnInitDialog();
    Check(kScale)->setChecked(true);
    ReadPairs();
    const auto fields = SplitFormulaFields(m_pCalcul->m_strFormule, Sep());
    if (fields.size() > 1) Edit(kPoints)->setText(QString::fromStdString(fields[1]));
    if (fields.size() > 2) Check(kScale)->setChecked(platform::text::ToLong(fields[2]) != 0);
    Redisplay();
    return result;
}

// The first field parses into one flat list, shown two by two as start point and arrival point. A
// last point without a partner gets no line, so five points give two lines.
void CDialogCalculTransformationHelmert::ReadPairs() {
    QListWidget* list = List(kPairs);
    list->clear();
    const auto fields = SplitFormulaFields(m_pCalcul->m_strFormule, Sep());
    if (fields.empty()) return;
    m_pCalcul->ClearWork();
    XDocFieldBook::XPointList points;
    m_fieldBook.ParsePointFormula(fields[0], points);
    // Written as i + 1 < size() because size() - 1 would wrap to a huge unsigned number on an
    // empty list.
    for (std::size_t i = 0; i + 1 < points.points.size(); i += 2) {
        auto text = [&](const CVisee* v) { return HelmertPointText(*v, v->m_nFlags != 0xFFFFFFFFu); };
        list->addItem(QString::fromStdString(text(points.points[i]) + " " + text(points.points[i + 1])));
    }
    // Released last, because the lines above are built from these points.
    XDocFieldBook::DeleteUnattachedEntities(points);
}

// The list holds the pairs as text and nothing else stores them, so what it shows is what gets
// written.
void CDialogCalculTransformationHelmert::WriteFormula() {
    m_pCalcul->m_strFormule = MakeHelmertFormula(
        Sep(), Lines(List(kPairs), false), Edit(kPoints)->text().toStdString(), Check(kScale)->isChecked());
}

void CDialogCalculTransformationHelmert::Redisplay() {
    platform::SetControlText(GetDlgItem(kEcart),
                             QString::fromStdString(platform::text::Format("%15.3lf", m_dEcartMax)));
    platform::SetControlText(GetDlgItem(kAlteration),
                             QString::fromStdString(platform::text::Format("%15.3lf", m_dAlteration)));
}

// The formula is written first because the points are parsed from it. Both figures are then zeroed
// and shown before any check, so an early return leaves 0.000 on screen instead of the result of
// an earlier fit.
void CDialogCalculTransformationHelmert::Preview() {
    WriteFormula();
    m_dEcartMax = m_dAlteration = 0.0;
    Redisplay();
    const auto fields = SplitFormulaFields(m_pCalcul->m_strFormule, Sep());
    if (fields.empty()) return;
    m_pCalcul->ClearWork();
    XDocFieldBook::XPointList points;
    if (!m_fieldBook.ParsePointFormula(fields[0], points)) {
        XDocFieldBook::DeleteUnattachedEntities(points);
        return;
    }
    // Points pair up by position only. With an odd count one of them has no partner, and the pairs
    // behind a missing point would join the wrong points.
    if (points.points.size() % 2 != 0) {
        Tell(GetString(53189), kMbIconError);
        XDocFieldBook::DeleteUnattachedEntities(points);
        return;
    }
    CHelmert fit;
    // Even indexes are points of the start system, each followed by its counterpart in the arrival
    // system: four points give the pairs (0, 1) and (2, 3).
    for (std::size_t i = 0; i + 1 < points.points.size(); i += 2) {
        const CVisee& a = *points.points[i];
        const CVisee& b = *points.points[i + 1];
        fit.AddPoint(a.m_dXpt, a.m_dYpt, b.m_dXpt, b.m_dYpt, false);
    }
    fit.m_nEchelle = Check(kScale)->isChecked() ? 1 : 0;
    // When the fit fails, both figures keep the zeros set above.
    if (fit.Compute(true)) {
        m_dEcartMax = fit.m_dEcartMax;
        m_dAlteration = HelmertAlteration(fit.m_dAlterationLineaire);
    }
    XDocFieldBook::DeleteUnattachedEntities(points);
    Redisplay();
}

bool CDialogCalculTransformationHelmert::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated()) {
        if (Clicked(wParam, kAdd)) {
            std::string line;
            // The new line enters the list only on OK, so a cancelled entry changes nothing.
            if (CDialogCalculTransformationHelmertAjouter(m_doc, line, this).Run() == platform::kIdOk)
                List(kPairs)->addItem(QString::fromStdString(line));
            return true;
        }
        if (Clicked(wParam, kRemove)) {
            QListWidget* list = List(kPairs);
            if (list->currentRow() < 0) {
                platform::Beep();
            } else if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s",
                                   "Voulez-vous supprimer le couple de points sélectionné?") ==
                       platform::kIdYes) {
                // takeItem only detaches the item from the list; Qt leaves deleting it to the
                // caller.
                delete list->takeItem(list->currentRow());
            }
            return true;
        }
        if (Clicked(wParam, kCompute)) {
            Preview();
            return true;
        }
    }
    return CCalculDialog::OnCommand(wParam, sender);
}

// Stores the formula without running the fit, so EcartMax and Alteration return the figures of the
// last preview, or zero if there was none.
void CDialogCalculTransformationHelmert::OnOK() {
    WriteFormula();
    EndDialog(platform::kIdOk);
}

// ---- one pair ----

namespace {
// Control ids of one point: the two mode buttons, the name, the button that opens the list of
// sights, and the coordinates. In kControls entry 0 is the start system and entry 1 the arrival
// system, the same order as m_points, so one index serves both arrays.
struct PointControls {
    int typed, fieldBook, name, picker, x, y;
};
constexpr PointControls kControls[2] = {{11251, 11282, 11293, 11092, 2841, 2649},
                                        {4560, 11284, 11001, 11093, 2293, 1471}};
} // namespace

// The base class gets no calculation here, since the result is one line and not a formula. That
// line goes to the caller's string through a reference, so the string must outlive the dialog.
CDialogCalculTransformationHelmertAjouter::CDialogCalculTransformationHelmertAjouter(CKestDoc& doc,
                                                                                     std::string& line,
                                                                                     QWidget* parent)
    : CCalculDialog(kTemplateId, doc, nullptr, parent), m_line(line) {}

// Both points begin in mode 1, so the dialog opens with the names enabled and the coordinates at
// 0.000 and locked.
bool CDialogCalculTransformationHelmertAjouter::OnInitDialog() {
    const bool result = CCalculDialog::OnInitDialog();
    // The two groups' radio buttons are siblings: each pair is exclusive by itself.
    for (const PointControls& c : kControls)
        for (int id : {c.typed, c.fieldBook})
            if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(id))) radio->setAutoExclusive(false);
    ShowPoints();
    ApplyModes();
    return result;
}

// Overwrites the controls of both points, so anything typed since the last ReadPoints is lost.
void CDialogCalculTransformationHelmertAjouter::ShowPoints() {
    for (int i = 0; i < 2; ++i) {
        const PointControls& c = kControls[i];
        Edit(c.name)->setText(QString::fromStdString(m_points[i].name));
        Edit(c.x)->setText(QString::fromStdString(platform::text::Format("%.3lf", m_points[i].x)));
        Edit(c.y)->setText(QString::fromStdString(platform::text::Format("%.3lf", m_points[i].y)));
    }
}

// Names are trimmed, so one made of blanks counts as empty in the checks of OnOK.
void CDialogCalculTransformationHelmertAjouter::ReadPoints() {
    for (int i = 0; i < 2; ++i) {
        const PointControls& c = kControls[i];
        m_points[i].name = std::string(platform::text::Trim(Edit(c.name)->text().toStdString()));
        m_points[i].x = platform::text::ToDouble(Edit(c.x)->text().toStdString());
        m_points[i].y = platform::text::ToDouble(Edit(c.y)->text().toStdString());
    }
}

// With automatic exclusion off, Qt no longer unchecks the other button of a pair, so both are set
// here from the mode. This also checks again a button that was clicked while already on. A typed
// point loses its name, while a field book point keeps its coordinates visible but locked.
void CDialogCalculTransformationHelmertAjouter::ApplyModes() {
    for (int i = 0; i < 2; ++i) {
        const PointControls& c = kControls[i];
        const bool typed = m_points[i].mode == 0;
        qobject_cast<QRadioButton*>(GetDlgItem(c.typed))->setChecked(typed);
        qobject_cast<QRadioButton*>(GetDlgItem(c.fieldBook))->setChecked(!typed);
        GetDlgItem(c.x)->setEnabled(typed);
        GetDlgItem(c.y)->setEnabled(typed);
        GetDlgItem(c.name)->setEnabled(!typed);
        if (typed) {
            m_points[i].name.clear();
            Edit(c.name)->clear();
        }
    }
}

bool CDialogCalculTransformationHelmertAjouter::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        for (int i = 0; i < 2; ++i) {
            const PointControls& c = kControls[i];
            if (id == c.typed || id == c.fieldBook) {
                // Must come before ApplyModes, which may clear a name. After a sight at (100, 200)
                // has been picked, a click on the typed button reads 100.000 and 200.000 back from
                // the edits, so they remain as starting values and only the name goes.
                ReadPoints();
                m_points[i].mode = id == c.typed ? 0 : 1;
                ApplyModes();
                return true;
            }
            if (id == c.picker) {
                // ShowPoints below rewrites both points, so what was typed for the other one has
                // to be read first.
                ReadPoints();
                int index = -1;
                CListeViseeDialog list(&index, this, &m_fieldBook);
                // The index stays at -1 unless the list sets it, and it is checked against the
                // number of sights before use.
                if (list.Run() == platform::kIdOk && index >= 0 &&
                    static_cast<std::size_t>(index) < m_fieldBook.GetViseeCount()) {
                    if (const CVisee* v = m_fieldBook.GetViseeAt(static_cast<std::size_t>(index))) {
                        m_points[i].name = v->m_strPoint;
                        m_points[i].x = v->m_dXpt;
                        m_points[i].y = v->m_dYpt;
                        m_points[i].mode = 1;
                        ShowPoints();
                        ApplyModes();
                    }
                }
                return true;
            }
        }
    }
    return CCalculDialog::OnCommand(wParam, sender);
}

void CDialogCalculTransformationHelmertAjouter::OnOK() {
    ReadPoints();
    if (m_points[0].mode == 1 && m_points[0].name.empty()) {
        Tell("Vous devez indiquer une visée dans le système de départ", kMbIconInformation);
        return;
    }
    if (m_points[1].mode == 1 && m_points[1].name.empty()) {
        Tell("Vous devez indiquer une visée dans le système d'arrivée", kMbIconInformation);
        return;
    }
    // A field book point is written by its name alone, a typed one by its coordinates rounded to
    // three decimals. Sight 12 with a typed point at 1000 and 2000.5 gives the line "12 (1000.000,
    // 2000.500)".
    auto text = [](const Point& p) {
        return p.mode == 1 ? p.name : platform::text::Format("(%.3lf, %.3lf)", p.x, p.y);
    };
    m_line = text(m_points[0]) + " " + text(m_points[1]);
    EndDialog(platform::kIdOk);
}
