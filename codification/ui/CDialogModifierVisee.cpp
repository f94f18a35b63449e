/*
 * Shows an observation's measurement and target coordinates for correction, with nine operators
 * that shift the target point. The constructor finds the station and a reference observation, and
 * OnInitDialog enables the operators that have what they need. Text typed in an operator field
 * goes to OperatorEdited, which either keeps it in m_strOperators or treats it as a command: fill
 * the default or move to another field. OnOK validates the numeric fields, writes them to the
 * observation, closes the dialog and then applies the operators to the corrected point.
 */
#include "codification/ui/CDialogModifierVisee.h"

#include "codification/PenKeys.h"
#include "compute/CStationVavo.h"
#include "document/DocumentMessages.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CListeViseeDialog.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"
#include "ui/XMessageBox.h"

#include <QLineEdit>

#include <cmath>

namespace {

constexpr int kD = 0, kG = 1, kA = 2, kP = 3, kS = 4, kL = 5, kR = 6, kOpX = 7,
              kOpZ = 8; // not the X and Z fields
// The default keys and the operator each fills.
struct DefaultKey {
    int id, op;
};
// The X and Z operators have no default key; DefaultOf gives 0 for them.
constexpr DefaultKey kDefaultKeys[] = {{2377, kD}, {2378, kG}, {2379, kA}, {3885, kP},
                                       {3796, kL}, {3795, kR}, {2536, kS}};

int DefaultOf(int op) {
    const XGeneralOptions& o = kst::document::DocumentOptions();
    switch (op) {
    case kD:
        return o.m_nOperateurD;
    case kG:
        return o.m_nOperateurG;
    case kA:
        return o.m_nOperateurA;
    case kP:
        return o.m_nOperateurP;
    case kS:
        return o.m_nOperateurS;
    case kL:
        return o.m_nOperateurL;
    case kR:
        return o.m_nOperateurR;
    default:
        return 0;
    }
}

QString Number(double value, int decimals) {
    return QString::fromStdString(platform::text::Format("%.*f", decimals, value));
}

// The field's number when it changed from what was shown; false for text
// that is no number.
bool ReadNumber(const QWidget* field, const QString& shown, double& value) {
    const QString text = platform::ControlText(field).trimmed();
    // An untouched field must not round the stored value: 12.34567 is shown as "12.346", and
    // leaving that text keeps 12.34567.
    if (text == shown) return true;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok) return false;
    value = v;
    return true;
}

} // namespace

CDialogModifierVisee::CDialogModifierVisee(CKestDoc* doc, CVisee* visee, unsigned templateId, QWidget* parent)
    : GDialog(templateId, parent), m_pDoc(doc), m_pVisee(visee) {
    // Without a document or an observation, station and reference stay null, which disables the
    // operators tied to them and makes OnOK skip the move.
    if (!doc || !visee) return;
    m_pStation = FieldBookOf(doc)->FindStation(visee->m_strStation);
    const std::ptrdiff_t at = FieldBookOf(doc)->GetViseeIndex(visee);
    const std::size_t count = FieldBookOf(doc)->GetViseeCount();
    // The reference is the preceding observation, or the last one when this observation comes
    // first or is not in the book. With five observations, index 3 takes index 2, while index 0
    // takes index 4.
    if (at > 0)
        m_pReference = FieldBookOf(doc)->GetViseeAt(static_cast<std::size_t>(at - 1));
    else if (count >= 2)
        m_pReference = FieldBookOf(doc)->GetViseeAt(count - 1);
    // An observation must not be its own reference; the choice from the list in OnCommand keeps
    // the same rule.
    if (m_pReference == visee) m_pReference = nullptr;
}

QLineEdit* CDialogModifierVisee::OperatorField(int index) const {
    return index >= 0 && index < 9 ? qobject_cast<QLineEdit*>(GetDlgItem(kOperatorIds[index])) : nullptr;
}

// A zero latitude or longitude counts as no position. The answer decides what fields 2182, 2776
// and 2099 show and which members OnOK writes from them, so both places must use this same test.
bool CDialogModifierVisee::IsGnss() const {
    return m_pVisee && m_pVisee->m_dLatitude != 0.0 && m_pVisee->m_dLongitude != 0.0 &&
           !(m_pVisee->m_nFlags & CVisee::kLocalisee);
}

bool CDialogModifierVisee::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (!m_pVisee) return result;
    const CVisee& v = *m_pVisee;
    auto set = [this](int id, const QString& text) {
        if (QWidget* w = GetDlgItem(id)) platform::SetControlText(w, text);
    };
    if (IsGnss()) {
        // The geographic position is shown only; the height is edited.
        set(3890, "lat");
        set(1336, "lon");
        set(3891, "haut");
        // Angles are stored in radians and shown in degrees: 0.8 appears as 45.83662361.
        const double rad = 180.0 / 3.14159265358979323846;
        set(2182, Number(v.m_dLatitude * rad, 8));
        set(2776, Number(v.m_dLongitude * rad, 8));
        for (int id : {2182, 2776})
            if (auto* e = qobject_cast<QLineEdit*>(GetDlgItem(id))) e->setReadOnly(true);
        set(2099, Number(v.m_dHauteur, 3));
    } else {
        set(2182, Number(v.m_dAz, 4));
        set(2776, Number(v.m_dDz, 4));
        set(2099, Number(v.m_dDsp, 3));
    }
    set(kX, Number(v.m_dXpt, 3));
    set(kY, Number(v.m_dYpt, 3));
    set(kZ, Number(v.m_dZpt, 3));
    set(kStation, m_pStation ? QString::fromStdString(m_pStation->m_strNumSt) : QString());
    set(kReference, m_pReference ? QString::fromStdString(m_pReference->m_strPoint) : QString());
    // textChanged fires for setText as well as for typing, so code that writes to these fields
    // must hold m_bTyping meanwhile.
    for (int i = 0; i < 9; ++i)
        if (QLineEdit* f = OperatorField(i))
            QObject::connect(f, &QLineEdit::textChanged, this, [this, i] { OperatorEdited(i); });
    for (int op : {kD, kG, kA})
        if (QLineEdit* f = OperatorField(op)) f->setEnabled(m_pStation != nullptr);
    for (int op : {kP, kL, kR, kS, kOpX})
        if (QLineEdit* f = OperatorField(op)) f->setEnabled(m_pReference != nullptr);
    // The comparison with kA relies on D, G and A being numbered 0 to 2, ahead of the operators
    // that need the reference.
    for (const DefaultKey& k : kDefaultKeys)
        if (QWidget* b = GetDlgItem(k.id))
            b->setEnabled(k.op <= kA ? m_pStation != nullptr : m_pReference != nullptr);
    if (QWidget* x = GetDlgItem(3876)) x->setEnabled(m_pReference != nullptr);
    if (QWidget* coordinates = GetDlgItem(3718))
        coordinates->setVisible(m_pDoc && LinksOf(m_pDoc)->m_linkInstrument.m_bRunning);
    if (QLineEdit* d = OperatorField(kD)) d->setFocus();
    return result;
}

void CDialogModifierVisee::FillDefault(int index) {
    // The stored text is set here directly, because the guarded setText below does not get through
    // OperatorEdited.
    m_strOperators[static_cast<std::size_t>(index)] = std::to_string(DefaultOf(index));
    if (QLineEdit* f = OperatorField(index)) {
        m_bTyping = true;
        f->setText(QString::fromStdString(m_strOperators[static_cast<std::size_t>(index)]));
        m_bTyping = false;
    }
}

void CDialogModifierVisee::OperatorEdited(int index) {
    if (m_bTyping) return;
    QLineEdit* field = OperatorField(index);
    if (!field) return;
    m_bTyping = true;
    const XOperatorTyped typed = TypeOperatorField(index, field->text().toStdString());
    auto& value = m_strOperators[static_cast<std::size_t>(index)];
    // Text that is not a plain value was a command, so the field goes back to the last accepted
    // text.
    if (typed.action == OperatorTyping::kRead) {
        value = field->text().toStdString();
    } else {
        field->setText(QString::fromStdString(value));
    }
    // Released before the switch, since FillDefault raises and clears the same flag.
    m_bTyping = false;
    switch (typed.action) {
    case OperatorTyping::kFillDefault:
        FillDefault(index);
        break;
    case OperatorTyping::kNext:
    case OperatorTyping::kPrevious:
    case OperatorTyping::kMoveTo:
        // OperatorField returns null for an index outside 0 to 8, and the focus then stays where
        // it is.
        if (QLineEdit* to = OperatorField(typed.field)) {
            to->setFocus();
            to->selectAll();
        }
        break;
    default:
        break;
    }
}

bool CDialogModifierVisee::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        for (const DefaultKey& k : kDefaultKeys)
            if (k.id == id) {
                FillDefault(k.op);
                return true;
            }
        if (id == 3876 || id == 3866) return true;
        if (id == 1173 && m_pDoc) {
            // The list opens on the current reference, or on the last observation if there is
            // none. It gets the address of index, which is checked against the book's bounds
            // afterwards.
            int index = static_cast<int>(
                m_pReference ? FieldBookOf(m_pDoc)->GetViseeIndex(m_pReference)
                             : static_cast<std::ptrdiff_t>(FieldBookOf(m_pDoc)->GetViseeCount()) - 1);
            CListeViseeDialog list(&index, this, FieldBookOf(m_pDoc));
            if (list.DoModal() == platform::kIdOk && index >= 0 &&
                static_cast<std::size_t>(index) < FieldBookOf(m_pDoc)->GetViseeCount()) {
                CVisee* chosen = FieldBookOf(m_pDoc)->GetViseeAt(static_cast<std::size_t>(index));
                if (chosen && chosen != m_pVisee) {
                    m_pReference = chosen;
                    if (QWidget* w = GetDlgItem(kReference))
                        platform::SetControlText(w, QString::fromStdString(chosen->m_strPoint));
                }
            }
            return true;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogModifierVisee::OnOK() {
    if (!m_pVisee) {
        GDialog::OnOK();
        return;
    }
    CVisee& v = *m_pVisee;
    // The fields first: a text that is no number keeps the dialog open and
    // nothing is applied.
    double x = v.m_dXpt, y = v.m_dYpt, z = v.m_dZpt, az = v.m_dAz, dz = v.m_dDz,
           third = IsGnss() ? v.m_dHauteur : v.m_dDsp;
    const bool gnss = IsGnss();
    struct Read {
        int id;
        double* value;
        QString shown;
    };
    // The decimals must match those used in OnInitDialog, three for coordinates and the third
    // measure, four for angles; otherwise an untouched field would look edited and its value would
    // be rounded.
    std::vector<Read> reads = {{kX, &x, Number(v.m_dXpt, 3)},
                               {kY, &y, Number(v.m_dYpt, 3)},
                               {kZ, &z, Number(v.m_dZpt, 3)},
                               {2099, &third, Number(third, 3)}};
    // With a GNSS position these two fields hold latitude and longitude, which must not end up in
    // m_dAz and m_dDz.
    if (!gnss) {
        reads.push_back({2182, &az, Number(v.m_dAz, 4)});
        reads.push_back({2776, &dz, Number(v.m_dDz, 4)});
    }
    for (const Read& r : reads)
        if (QWidget* w = GetDlgItem(r.id); w && !ReadNumber(w, r.shown, *r.value)) {
            XMessageBox(0x40, "%s", "Valeur numérique invalide");
            w->setFocus();
            return;
        }
    if (gnss) {
        v.m_dHauteur = third;
    } else {
        v.m_dAz = az, v.m_dDz = dz, v.m_dDsp = third;
    }
    // Exact comparison works because ReadNumber leaves the value of an unedited field as it was.
    if (x != v.m_dXpt || y != v.m_dYpt || z != v.m_dZpt) v.SetCoord(x, y, z);
    // Read from the accepted texts rather than the fields, so a typed command cannot become an
    // operator value.
    for (int i = 0; i < 9; ++i)
        m_nOperators[static_cast<std::size_t>(i)] =
            static_cast<int>(platform::text::ToLong(m_strOperators[static_cast<std::size_t>(i)]));
    GDialog::OnOK();
    // If the base class kept the dialog open, the operators wait for the next OK.
    if (result() != platform::kIdOk && isVisible()) return;
    // Once closed: a second OK can never move the point twice.
    if (!m_pStation && !m_pReference) return;
    // Centimetres to metres: 150 becomes 1.5.
    auto m = [this](int op) { return m_nOperators[static_cast<std::size_t>(op)] / 100.0; };
    // G counts as positive and D as negative, and a non-zero G wins. D = 30 alone gives -0.30;
    // with G = 20 as well the result is 0.20. L and R combine the same way.
    const double lateral = m_nOperators[kG] != 0 ? m(kG) : -m(kD);
    const double perpendicular = m_nOperators[kL] != 0 ? m(kL) : -m(kR);
    // The arguments do not follow the ring's order: A comes first, and each opposed pair has been
    // reduced to one signed value.
    v.ApplyOperators(m(kA), lateral, m(kP), m(kOpX), m(kS), perpendicular, m(kOpZ), m_pStation, m_pReference);
}
