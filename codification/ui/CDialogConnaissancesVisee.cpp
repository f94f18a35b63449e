/*
 * Edits the known coordinates of a sighted point, and lets the user take them from a station or
 * another sight of the field book. Choosing a point, ticking a known box or validating GPS changes
 * the sight at once; the typed coordinates, the point name and the D, G and A offsets are applied
 * in OnOK. Display copies the sight to the controls and EnableKnown derives which of them can be
 * edited. m_bShowing is raised while the code itself fills controls, so that their notifications
 * are not taken for user input. A keypad types into the field that last lost the focus.
 */
#include "codification/ui/CDialogConnaissancesVisee.h"

#include "compute/CStationVavo.h"
#include "document/DocumentMessages.h"
#include "document/ToleranceChecks.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/GpsModeText.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/XMath.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

#include <cmath>

namespace {

constexpr unsigned kInformation = 0x40;
constexpr double kPi = 3.14159265358979323846;

QString Number(double value, int decimals) {
    return QString::fromStdString(platform::text::Format("%.*f", decimals, value));
}

// The keypad's keys and the character each types.
struct PadKey {
    int id;
    char c;
};
constexpr PadKey kPadKeys[] = {{2109, '0'}, {2130, '1'}, {2101, '2'}, {2102, '3'}, {2103, '4'}, {2104, '5'},
                               {2105, '6'}, {2106, '7'}, {2107, '8'}, {2108, '9'}, {1142, '.'}};
constexpr int kMinus = 2111, kBackspace = 2156;

} // namespace

CDialogConnaissancesVisee::CDialogConnaissancesVisee(CKestDoc* doc, CVisee* visee, CStationVavo* station,
                                                     QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_pVisee(visee), m_pStation(station) {
    // Decided once at opening, from the sight's own position, because SelectPoint may later
    // overwrite or clear the latitude and longitude it is based on. A zero in either counts as no
    // position.
    m_bGnss = visee && visee->m_dLatitude != 0.0 && visee->m_dLongitude != 0.0 &&
              !(visee->m_nFlags & CVisee::kLocalisee);
}

QComboBox* CDialogConnaissancesVisee::PointBox() const {
    return qobject_cast<QComboBox*>(GetDlgItem(kPoint));
}

bool CDialogConnaissancesVisee::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (!m_pDoc || !m_pVisee) return result;
    QComboBox* box = PointBox();
    if (!box) return result;
    box->setEditable(true);
    // Empty names and names already listed are skipped, so a point sighted several times appears
    // once.
    auto add = [box](const std::string& name) {
        const QString text = QString::fromStdString(name);
        if (!text.isEmpty() && box->findText(text, Qt::MatchExactly) < 0) box->addItem(text);
    };
    for (std::size_t i = 0; i < FieldBookOf(m_pDoc)->GetViseeCount(); ++i) {
        const CVisee* v = FieldBookOf(m_pDoc)->GetViseeAt(i);
        // Points that are also stations are left to the station loop below, which can then leave
        // out the sight's own station, even under another object with the same number.
        if (v && v != m_pVisee && !FieldBookOf(m_pDoc)->FindStation(v->m_strPoint)) add(v->m_strPoint);
    }
    for (std::size_t i = 0; i < FieldBookOf(m_pDoc)->GetStationCount(); ++i) {
        const CStationVavo* s = FieldBookOf(m_pDoc)->GetStationAt(i);
        if (s && s != m_pStation && !(m_pStation && s->m_strNumSt == m_pStation->m_strNumSt))
            add(s->m_strNumSt);
    }
    if (QWidget* gps = GetDlgItem(kValidateGps))
        gps->setVisible((m_pVisee->m_nFlags & CVisee::kLocalisee) != 0);
    // The filter notes the field and caret at focus loss, which Key needs because pressing a
    // keypad button can take the focus away.
    for (int id : {kX, kY, kZ, kD, kG, kA})
        if (QWidget* w = GetDlgItem(id)) w->installEventFilter(this);
    if (box->lineEdit()) box->lineEdit()->installEventFilter(this);
    QObject::connect(box, QOverload<int>::of(&QComboBox::activated), this, [this, box](int index) {
        if (!m_bShowing && index >= 0) SelectPoint(box->itemText(index).toStdString());
    });
    QObject::connect(box, &QComboBox::editTextChanged, this, [this, box](const QString& text) {
        if (m_bShowing) return;
        const std::string name = text.toStdString();
        // The text changes at each keystroke, so a point is selected once the text equals a listed
        // name. Comparing with m_strSelected avoids selecting it again when choosing a line also
        // changes the text.
        if (name != m_strSelected && box->findText(text, Qt::MatchExactly) >= 0) SelectPoint(name);
    });
    for (int id : {kKnownXY, kKnownZ})
        if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(id))) b->setCheckable(true);
    Display();
    const int at = box->findText(QString::fromStdString(m_pVisee->m_strPoint), Qt::MatchExactly);
    if (at >= 0) {
        // The guard keeps the text change from selecting the point; the explicit SelectPoint then
        // does it once. A name found in the list belongs to another sight or station, whose
        // coordinates are taken over.
        m_bShowing = true;
        box->setCurrentIndex(at);
        m_bShowing = false;
        SelectPoint(m_pVisee->m_strPoint);
    } else {
        m_bShowing = true;
        box->setEditText(QString::fromStdString(m_pVisee->m_strPoint));
        m_bShowing = false;
    }
    return result;
}

void CDialogConnaissancesVisee::Display() {
    if (!m_pVisee) return;
    m_bShowing = true;
    const CVisee& v = *m_pVisee;
    auto set = [this](int id, const QString& text) {
        if (QWidget* w = GetDlgItem(id)) platform::SetControlText(w, text);
    };
    set(kX, Number(v.m_dXpt, 3));
    set(kY, Number(v.m_dYpt, 3));
    set(kZ, Number(v.m_dZpt, 3));
    if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(kKnownXY)))
        b->setChecked(v.m_nFlags & CVisee::kKnownXY);
    if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(kKnownZ)))
        b->setChecked(v.m_nFlags & CVisee::kKnownZ);
    m_bShowing = false;
    // Called after the guard is lowered, so the enabled state follows the flags just shown.
    EnableKnown();
}

void CDialogConnaissancesVisee::EnableKnown() {
    if (!m_pVisee) return;
    // X and Y can be edited when they are known and the point is not for stake-out; Z depends on
    // its own flag alone.
    const bool xy = (m_pVisee->m_nFlags & CVisee::kKnownXY) && !(m_pVisee->m_nFlags & CVisee::kStakeOut);
    for (int id : {kX, kY})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(xy);
    if (QWidget* w = GetDlgItem(kZ)) w->setEnabled((m_pVisee->m_nFlags & CVisee::kKnownZ) != 0);
}

void CDialogConnaissancesVisee::SelectPoint(const std::string& name) {
    if (!m_pDoc || !m_pVisee) return;
    CVisee& v = *m_pVisee;
    m_strSelected = name;
    auto clearGeographic = [&v] {
        v.m_dLatitude = 0.0, v.m_nLatitudeTag = 0;
        v.m_dLongitude = 0.0, v.m_nLongitudeTag = 0;
        v.m_dHauteur = 0.0;
    };
    // A station takes precedence over a sight of the same name. A name found in neither leaves the
    // sight's coordinates as they are.
    if (const CStationVavo* s = FieldBookOf(m_pDoc)->FindStation(name)) {
        v.m_dXpt = s->m_dXst, v.m_dYpt = s->m_dYst, v.m_dZpt = s->m_dZst;
        if (s->HasPreciseGnssPosition()) {
            v.m_dLatitude = s->m_dLatitudeSt, v.m_nLatitudeTag = static_cast<std::int32_t>(s->m_nLatitudeTag);
            v.m_dLongitude = s->m_dLongitudeSt,
            v.m_nLongitudeTag = static_cast<std::int32_t>(s->m_nLongitudeTag);
            // Moves the station's height to the sight's: with m_dHauteurSt 250.00, m_dHt 1.60,
            // m_dHp 2.00 and m_dCsteAntenne 0.10, the result is 250.50.
            v.m_dHauteur = s->m_dHauteurSt - s->m_dHt + v.m_dHp + v.m_dCsteAntenne;
            v.m_dAvCanne = 0.0, v.m_dGisCanne = 0.0;
            XMessageBox(
                kInformation,
                "Station géoréférencée, la hauteur de la visée est calculée à partir d'une hauteur prisme "
                "de %.3lf m",
                v.m_dHp);
        } else if (!m_bGnss) {
            clearGeographic();
        }
    } else if (const std::ptrdiff_t at = FieldBookOf(m_pDoc)->FindViseeIndex(name); at >= 0) {
        const CVisee* other = FieldBookOf(m_pDoc)->GetViseeAt(static_cast<std::size_t>(at));
        if (other && other != &v) {
            v.m_dXpt = other->m_dXpt, v.m_dYpt = other->m_dYpt, v.m_dZpt = other->m_dZpt;
            // The whole flag word is replaced, so the known and stake-out states that EnableKnown
            // and OnOK test now come from the other sight.
            v.m_nFlags = other->m_nFlags;
            // The height is kept aside because clearGeographic sets it to zero; it is put back
            // after the position is copied when the other sight's Z is known.
            const double height = v.m_dHauteur;
            if (!m_bGnss) clearGeographic();
            // Coordinates that are known and not for stake-out stand by themselves, so the other
            // sight's geographic position is not copied with them.
            const bool knownOnly =
                (other->m_nFlags & CVisee::kKnownXY) && !(other->m_nFlags & CVisee::kStakeOut);
            if (other->m_dLatitude != 0.0 && other->m_dLongitude != 0.0 &&
                !(other->m_nFlags & CVisee::kLocalisee) && !knownOnly) {
                other->CopyGnssPosition(v);
                XMessageBox(kInformation,
                            "Visée géoréférencée, la hauteur de la visée est calculée à partir d'une hauteur "
                            "prisme de %.3lf m",
                            v.m_dHp);
                if (other->m_nFlags & CVisee::kKnownZ) v.m_dHauteur = height;
            }
        }
    }
    // The check compares against the coordinates copied above, so it has to come after them.
    CheckDistance();
    Display();
}

void CDialogConnaissancesVisee::CheckDistance() {
    const CVisee& v = *m_pVisee;
    const CStationVavo* s = FieldBookOf(m_pDoc)->FindStation(v.m_strStation);
    if (!s) return;
    if (!((s->m_nFlags & CStationVavo::kComputedXY) || s->HasPreciseGnssPosition())) return;
    // Three zero values are taken as no measurement, and there is nothing to compare.
    if (v.m_dAz == 0.0 && v.m_dDsp == 0.0 && v.m_dDz == 0.0) return;
    // The check informs and blocks nothing. With offsets of 30 and 40 from the station, d is 50; a
    // measured m_dDh of 49.90 outside the tolerance is reported with a gap of -0.100.
    const double d = std::hypot(v.m_dXpt - s->m_dXst, v.m_dYpt - s->m_dYst);
    if (CheckCoord(FieldBookOf(m_pDoc)->m_tolerance, d - v.m_dDh, false)) return;
    XMessageBox(kInformation,
                "La distance mesurée ne correspond pas au point choisi:\nDistance mesurée %.3lf m\nDistance "
                "calculée %.3lf m\nÉcart: %.3lf m",
                v.m_dDh, d, v.m_dDh - d);
}

bool CDialogConnaissancesVisee::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            QComboBox* box = PointBox();
            // The combo's inner line edit is recognised by its pointer and recorded under the
            // combo's id, the value Key looks for.
            m_nTarget = box && edit == box->lineEdit() ? kPoint : platform::ControlId(edit);
            if (m_nTarget == kPoint) {
                m_nSelStart = m_nSelEnd = edit->text().size();
            } else if (edit->hasSelectedText()) {
                m_nSelStart = edit->selectionStart();
                m_nSelEnd = m_nSelStart + edit->selectedText().size();
            } else {
                m_nSelStart = m_nSelEnd = edit->cursorPosition();
            }
        }
    }
    return GDialog::eventFilter(watched, event);
}

void CDialogConnaissancesVisee::Key(int id) {
    QLineEdit* edit = nullptr;
    QComboBox* box = PointBox();
    if (m_nTarget == kPoint && box)
        edit = box->lineEdit();
    else if (m_nTarget)
        edit = qobject_cast<QLineEdit*>(GetDlgItem(m_nTarget));
    if (!edit) return;
    QString text = edit->text().left(255);
    // The saved positions may be out of date if the text has changed since, so they are clamped to
    // it, and the end never falls before the start. With "12.50" and the selection 3 to 5, key 7
    // gives "12.7" with the caret at 4.
    int caret = std::clamp(m_nSelStart, 0, static_cast<int>(text.size()));
    const int end = std::clamp(m_nSelEnd, caret, static_cast<int>(text.size()));
    if (end > caret) text.remove(caret, end - caret);
    if (id == kBackspace) {
        if (caret > 0) text.remove(--caret, 1);
    } else if (id == kMinus) {
        // The minus key toggles the sign wherever the caret is and does nothing on an empty field.
        // The caret follows its digit: "-5" with the caret at 2 becomes "5" with the caret at 1.
        if (!text.isEmpty()) {
            if (text.startsWith('-')) {
                text.remove(0, 1);
                caret = std::max(0, caret - 1);
            } else {
                text.insert(0, '-');
                ++caret;
            }
        }
    } else {
        for (const PadKey& k : kPadKeys)
            if (k.id == id) text.insert(caret++, QChar(k.c));
    }
    // setText moves the cursor to the end and resets the modified state, so both are set again
    // after it. The saved selection is updated for the next key.
    edit->setText(text);
    edit->setFocus();
    edit->setCursorPosition(caret);
    edit->setModified(true);
    m_nSelStart = m_nSelEnd = caret;
}

bool CDialogConnaissancesVisee::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        const XGeneralOptions& o = kst::document::DocumentOptions();
        switch (id) {
        case 2377:
        case 2378:
        case 2379: {
            const int value = id == 2377 ? o.m_nOperateurD : id == 2378 ? o.m_nOperateurG : o.m_nOperateurA;
            if (QWidget* w = GetDlgItem(id == 2377 ? kD : id == 2378 ? kG : kA))
                platform::SetControlText(w, QString::number(value));
            return true;
        }
        case kKnownXY:
        case kKnownZ:
            // A click that arrives while Display is setting the boxes is ignored; otherwise the
            // flag follows the box at once and the fields are enabled to match.
            if (m_pVisee && !m_bShowing) {
                auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(id));
                const std::uint32_t bit = id == kKnownXY ? CVisee::kKnownXY : CVisee::kKnownZ;
                if (b && b->isChecked())
                    m_pVisee->m_nFlags |= bit;
                else
                    m_pVisee->m_nFlags &= ~bit;
                EnableKnown();
            }
            return true;
        case kValidateGps:
            ValidateGps();
            return true;
        case kMinus:
        case kBackspace:
            Key(id);
            return true;
        case 1315:
        case 2694:
            return true;
        default:
            for (const PadKey& k : kPadKeys)
                if (k.id == id) {
                    Key(id);
                    return true;
                }
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogConnaissancesVisee::ValidateGps() {
    if (!m_pDoc || !m_pVisee) return;
    CAssociationEllipseProjection* system = FieldBookOf(m_pDoc)->GetCoordinateSystem();
    if (!system) {
        XMessageBox(kInformation, "%s", GetString(53133).c_str());
        return;
    }
    CVisee& v = *m_pVisee;
    if (!(v.m_nFlags & CVisee::kLocalisee)) return;
    const std::string mode = GpsModeText(static_cast<int>(v.m_dGpsMode));
    if (XMessageBox(36, GetString(58989).c_str(), mode.c_str()) != platform::kIdYes) return;
    double x = 0, y = 0, alt = 0;
    // The conversion writes to local variables, so a failure leaves the sight unchanged.
    if (!system->GeographiqueWGS84ToPlanaire(v.m_dLongitude, v.m_dLatitude, v.m_dHauteur, x, y, alt)) {
        platform::Beep();
        return;
    }
    // The converted altitude is lowered by the antenna constant and m_dHp: 152.10 with 0.10 and
    // 2.00 gives 150.00. The correction on the next line comes after the assignment because it
    // works on the sight itself.
    v.m_dXpt = x, v.m_dYpt = y, v.m_dZpt = alt - (LinksOf(m_pDoc)->m_dCsteAntenne + v.m_dHp);
    v.ApplyCanneCorrection();
    v.m_nFlags |= CVisee::kKnownXY | CVisee::kKnownZ;
    Display();
}

bool CDialogConnaissancesVisee::ReadFields() {
    CVisee& v = *m_pVisee;
    double* values[] = {&v.m_dXpt, &v.m_dYpt, &v.m_dZpt};
    const int ids[] = {kX, kY, kZ};
    for (int i = 0; i < 3; ++i)
        if (QWidget* w = GetDlgItem(ids[i])) {
            bool ok = false;
            const double value = platform::ControlText(w).trimmed().toDouble(&ok);
            if (ok) *values[i] = value;
        }
    if (QComboBox* box = PointBox()) v.m_strPoint = box->currentText().trimmed().toStdString();
    return true;
}

void CDialogConnaissancesVisee::OnOK() {
    if (!m_pDoc || !m_pVisee) {
        GDialog::OnOK();
        return;
    }
    CVisee& v = *m_pVisee;
    ReadFields();
    auto number = [this](int id) {
        QWidget* w = GetDlgItem(id);
        return w ? static_cast<int>(platform::text::ToLong(platform::ControlText(w).toStdString())) : 0;
    };
    const int d = number(kD), g = number(kG), a = number(kA);
    if (v.m_strPoint.empty()) {
        XMessageBox(kInformation, "%s", GetString(53070).c_str());
        return;
    }
    GDialog::OnOK();
    // If the base class kept the dialog open, the offsets must not be applied, or the next OK
    // would add them a second time.
    if (result() != platform::kIdOk && isVisible()) return;
    // The offsets are whole hundredths: 3 in the A field adds 0.03. This comes before the angle,
    // which therefore uses the corrected distance.
    if (a != 0) v.m_dDsp += a / 100.0;
    // D before G: the reverse of the observation dialog.
    const double e = d != 0 ? -d / 100.0 : g / 100.0;
    if (e != 0.0 && v.m_dDsp != 0.0) {
        // The sideways offset over the distance is a small angle in radians, and 200/pi turns it
        // into gons: 0.05 at 50 is 0.001 radian, about 0.0637 gon. The test above avoids dividing
        // by a zero distance.
        v.m_dAz += e / v.m_dDsp * 200.0 / kPi;
        XMath::Cadrer(v.m_dAz);
    }
    const bool knownXY = (v.m_nFlags & CVisee::kKnownXY) && !(v.m_nFlags & CVisee::kStakeOut);
    if (v.m_dLatitude != 0.0 && v.m_dLongitude != 0.0 && knownXY) {
        auto taken = [this, &v](const std::string& name) {
            std::vector<CVisee*> found;
            FieldBookOf(m_pDoc)->FindVisees({}, name, false, &found);
            for (const CVisee* other : found)
                if (other != &v) return true;
            return false;
        };
        // A sight with both a geographic position and known X and Y gets a name of its own. If
        // "P12" is taken, "P12R1" is tried, then "P12R2"; the number is appended to the original
        // name, so suffixes do not pile up.
        if (taken(v.m_strPoint)) {
            const std::string base = v.m_strPoint;
            for (int n = 1;; ++n) {
                std::string name = base + "R" + std::to_string(n);
                if (!taken(name)) {
                    v.m_strPoint = name;
                    break;
                }
            }
        }
    }
    // Other sights with the final name receive the known values, so this must follow the renaming.
    // X and Y are passed on separately from Z, each with its flag.
    for (std::size_t i = 0; i < FieldBookOf(m_pDoc)->GetViseeCount(); ++i) {
        CVisee* other = FieldBookOf(m_pDoc)->GetViseeAt(i);
        if (!other || other == &v || other->m_strPoint != v.m_strPoint) continue;
        if (knownXY) {
            other->m_dXpt = v.m_dXpt, other->m_dYpt = v.m_dYpt;
            other->m_nFlags |= CVisee::kKnownXY;
        }
        if (v.m_nFlags & CVisee::kKnownZ) {
            other->m_dZpt = v.m_dZpt;
            other->m_nFlags |= CVisee::kKnownZ;
        }
    }
}
