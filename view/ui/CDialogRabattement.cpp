#include "view/ui/CDialogRabattement.h"

#include "compute/CCalculVavo.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"
#include "ui/controls/VexaBitmap.h"
#include "view/CRabattementFormule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {
constexpr int kP[3][3] = {{1401, 1402, 1403}, {2293, 1471, 2796}, {4826, 4825, 4827}};
constexpr int kPickers[3] = {1142, 1155, 4864};
constexpr int kThird = 3993, kDx = 4385, kDy = 4386, kPoints = 1173, kName = 1167, kFloor = 11145;
constexpr int kPicture = 34286, kPlanePicture = 34286, kFloorPicture = 2900;

bool IsChecked(const GDialog& d, int id) {
    const auto* box = qobject_cast<QCheckBox*>(d.GetDlgItem(id));
    return box && box->isChecked();
}

double Distance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}
} // namespace

CDialogRabattement::CDialogRabattement(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent)
    : GModalDialog(kTemplateCalcul, parent), m_doc(doc), m_pCalcul(&calcul) {
    ReadRabattementFormule(*FieldBookOf(&doc), calcul, m_plane, m_strPoints);
}

CDialogRabattement::CDialogRabattement(CKestDoc& doc, CProjectionPlane& plane, QWidget* parent)
    : GModalDialog(kTemplatePlan, parent), m_doc(doc), m_pPlane(&plane), m_plane(plane) {}

bool CDialogRabattement::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    for (int picker : kPickers) {
        auto* combo = qobject_cast<QComboBox*>(GetDlgItem(picker));
        QStringList names;
        for (const CStationVavo* s : FieldBookOf(&m_doc)->m_arrStations.Items())
            names << QString::fromStdString(s->m_strNumSt);
        for (const CVisee* v : FieldBookOf(&m_doc)->m_arrVisees.Items())
            names << QString::fromStdString(v->m_strPoint);
        names.sort();
        combo->addItems(names);
        combo->setCurrentIndex(-1);
    }
    qobject_cast<QCheckBox*>(GetDlgItem(kThird))
        ->setChecked(m_plane.m_P1[0] != m_plane.m_P3[0] || m_plane.m_P1[1] != m_plane.m_P3[1]);
    ShowFields();
    EnableThirdPoint();
    if (m_pPlane) StartOnObservations();
    return result;
}

void CDialogRabattement::StartOnObservations() {
    const std::ptrdiff_t n = FieldBookOf(&m_doc)->m_arrVisees.GetCount();
    if (n < 2) return;
    auto near = [](const CVisee& v, const double* p) {
        return std::abs(v.m_dXpt - p[0]) <= 0.002 && std::abs(v.m_dYpt - p[1]) <= 0.002 &&
               std::abs(v.m_dZpt - p[2]) <= 0.002;
    };
    const CVisee* onP1 = nullptr;
    bool p2Measured = false;
    for (const CVisee* v : FieldBookOf(&m_doc)->m_arrVisees.Items()) {
        if (!onP1 && near(*v, m_plane.m_P1)) onP1 = v;
        p2Measured = p2Measured || near(*v, m_plane.m_P2);
    }
    const CVisee& first = onP1 ? *onP1 : *FieldBookOf(&m_doc)->m_arrVisees[n - 2];
    const CVisee& last = *FieldBookOf(&m_doc)->m_arrVisees[n - 1];
    auto* p1 = qobject_cast<QComboBox*>(GetDlgItem(kPickers[0]));
    auto* p2 = qobject_cast<QComboBox*>(GetDlgItem(kPickers[1]));
    p1->setCurrentIndex(p1->findText(QString::fromStdString(first.m_strPoint), Qt::MatchExactly));
    p2->setCurrentIndex(p2->findText(QString::fromStdString(last.m_strPoint), Qt::MatchExactly));
    // A plane on measured points keeps its coordinates; any other starts on
    // the names chosen.
    if (onP1 && p2Measured) return;
    PickPoint(0);
    PickPoint(1);
}

void CDialogRabattement::ShowFields() {
    const double* points[3] = {m_plane.m_P1, m_plane.m_P2, m_plane.m_P3};
    for (int p = 0; p < 3; ++p)
        for (int c = 0; c < 3; ++c)
            qobject_cast<QLineEdit*>(GetDlgItem(kP[p][c]))
                ->setText(QString::fromStdString(platform::text::Format("%.3lf", points[p][c])));
    qobject_cast<QLineEdit*>(GetDlgItem(kDx))
        ->setText(QString::fromStdString(platform::text::Format("%.3lf", m_plane.m_dOffsetX)));
    qobject_cast<QLineEdit*>(GetDlgItem(kDy))
        ->setText(QString::fromStdString(platform::text::Format("%.3lf", m_plane.m_dOffsetY)));
    if (auto* points = qobject_cast<QLineEdit*>(GetDlgItem(kPoints)))
        points->setText(QString::fromStdString(m_strPoints));
    if (auto* name = qobject_cast<QLineEdit*>(GetDlgItem(kName)))
        name->setText(QString::fromStdString(m_plane.GetName()));
}

void CDialogRabattement::ReadFields() {
    double* points[3] = {m_plane.m_P1, m_plane.m_P2, m_plane.m_P3};
    for (int p = 0; p < 3; ++p)
        for (int c = 0; c < 3; ++c)
            points[p][c] = platform::text::ToDouble(
                qobject_cast<QLineEdit*>(GetDlgItem(kP[p][c]))->text().toStdString());
    m_plane.m_dOffsetX =
        platform::text::ToDouble(qobject_cast<QLineEdit*>(GetDlgItem(kDx))->text().toStdString());
    m_plane.m_dOffsetY =
        platform::text::ToDouble(qobject_cast<QLineEdit*>(GetDlgItem(kDy))->text().toStdString());
    if (auto* points = qobject_cast<QLineEdit*>(GetDlgItem(kPoints)))
        m_strPoints = points->text().toStdString();
    if (auto* name = qobject_cast<QLineEdit*>(GetDlgItem(kName))) m_plane.SetName(name->text().toStdString());
}

void CDialogRabattement::EnableThirdPoint() {
    const bool third = qobject_cast<QCheckBox*>(GetDlgItem(kThird))->isChecked();
    GetDlgItem(kPickers[2])->setEnabled(third);
    for (int id : kP[2])
        GetDlgItem(id)->setEnabled(third);
    // A floor survey folds nothing: its points are not asked.
    const bool floor = IsChecked(*this, kFloor);
    std::vector<int> points = {kThird, kPickers[0], kPickers[1], kPickers[2]};
    for (const auto& row : kP)
        points.insert(points.end(), std::begin(row), std::end(row));
    for (int id : points)
        if (QWidget* control = GetDlgItem(id)) control->setVisible(!floor);
    // The group and the labels of the points have no id of their own: they
    // are known by their text.
    static const QString kPointLabels[] = {
        QString::fromUtf8("Définition du plan à rabattre par deux (vertical) ou trois points"),
        "Point 1",
        "Point 2",
        "X",
        "Y",
        "Z"};
    for (QWidget* control : findChildren<QWidget*>())
        if (platform::ControlId(control) == -1 &&
            std::find(std::begin(kPointLabels), std::end(kPointLabels), platform::ControlText(control)) !=
                std::end(kPointLabels))
            control->setVisible(!floor);
    if (auto* picture = dynamic_cast<VexaBitmap*>(GetDlgItem(kPicture)))
        picture->SetPicture(floor ? kFloorPicture : kPlanePicture);
}

void CDialogRabattement::PickPoint(int index) {
    const std::string name =
        qobject_cast<QComboBox*>(GetDlgItem(kPickers[index]))->currentText().toStdString();
    ReadFields();
    double* target = index == 0 ? m_plane.m_P1 : index == 1 ? m_plane.m_P2 : m_plane.m_P3;
    if (const CStationVavo* s = FieldBookOf(&m_doc)->FindStation(name)) {
        target[0] = s->m_dXst;
        target[1] = s->m_dYst;
        target[2] = s->m_dZst;
    } else if (const std::ptrdiff_t i = FieldBookOf(&m_doc)->FindViseeIndex(name); i >= 0) {
        const CVisee& v = *FieldBookOf(&m_doc)->m_arrVisees[i];
        target[0] = v.m_dXpt;
        target[1] = v.m_dYpt;
        target[2] = v.m_dZpt;
    }
    ShowFields();
}

bool CDialogRabattement::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated()) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        if ((id == kThird || id == kFloor) && platform::CommandCode(wParam) == platform::kNotifyClicked) {
            EnableThirdPoint();
            return true;
        }
        for (int i = 0; i < 3; ++i)
            if (id == kPickers[i] && platform::CommandCode(wParam) == platform::kNotifySelChange) {
                PickPoint(i);
                return true;
            }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CDialogRabattement::OnOK() {
    ReadFields();
    const bool third = qobject_cast<QCheckBox*>(GetDlgItem(kThird))->isChecked();
    const bool floor = IsChecked(*this, kFloor);
    if (!floor && (Distance(m_plane.m_P1, m_plane.m_P2) < 1e-5 ||
                   (third && (Distance(m_plane.m_P1, m_plane.m_P3) < 1e-5 ||
                              Distance(m_plane.m_P2, m_plane.m_P3) < 1e-5)))) {
        XMessageBox(kMbIconExclamation, "%s", "Les points doivent être distincts");
        return;
    }
    if (GetDlgItem(kName)) {
        m_plane.SetName(std::string(platform::text::Trim(m_plane.GetName())));
        if (m_plane.GetName().empty()) {
            XMessageBox(kMbIconInformation, "%s", "Vous devez donner un nom à la projection");
            return;
        }
    }
    EndDialog(platform::kIdOk);
    double p1[3], p2[3], p3[3];
    for (int c = 0; c < 3; ++c) {
        p1[c] = m_plane.m_P1[c];
        p2[c] = m_plane.m_P2[c];
        p3[c] = m_plane.m_P3[c];
    }
    if (floor) {
        // The plan is not folded.
        m_plane.Clear();
    } else if (!third) {
        // The vertical plane through P1 and P2.
        p3[0] = p1[0];
        p3[1] = p1[1];
        p3[2] = p1[2] + std::hypot(p2[0] - p1[0], p2[1] - p1[1]);
    }
    if (!floor) m_plane.SetPoints(p1, p2, p3);
    if (m_pCalcul)
        m_pCalcul->m_strFormule = MakeRabattementFormule(m_pCalcul->GetSeparator(), m_plane, m_strPoints);
    if (m_pPlane) *m_pPlane = m_plane;
}
