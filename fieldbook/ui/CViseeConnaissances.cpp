/*
 * Edits what is known of one observation: coordinates, weights, precision class and attribute. The
 * bound fields write straight into the observation, so the constructor copies the values first and
 * Cancel puts them back through Restore. Clicks on the flag boxes pass through OnCommand, which
 * refreshes what is enabled, and CopyFrom brings in another observation's position. OK closes the
 * dialog, then carries the coordinates to linked parcel vertices and, on request, to the other
 * observations of the same point.
 */
#include "fieldbook/ui/CViseeConnaissances.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/ui/CDialogListeAttributs.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CListeViseeDialog.h"
#include "gis/cadastre/CContour.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XVertex.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>

namespace {

constexpr std::uint32_t kBitXY = CVisee::kKnownXY, kBitZ = CVisee::kKnownZ;

// Lets check boxes work on the observation's flags in place, as AddField binds them by a signed
// 32-bit pointer and a bit number.
std::int32_t* FlagWord(CVisee& visee) {
    return reinterpret_cast<std::int32_t*>(&visee.m_nFlags);
}

void Enable(QWidget* w, bool on) {
    if (w) w->setEnabled(on);
}

} // namespace

// Takes the copies that Restore writes back, so it must run before any edit. A new field bound to
// the observation needs a copy here and its line in Restore. The document must have both a field
// book and a drawing, since both results are dereferenced at once.
CViseeConnaissances::CViseeConnaissances(CVisee& visee, CKestDoc& doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_visee(visee), m_doc(doc), m_fieldBook(*FieldBookOf(&doc)),
      m_drawing(*DrawingOf(&doc)), m_nFlags(visee.m_nFlags), m_dXpt(visee.m_dXpt), m_dYpt(visee.m_dYpt),
      m_dZpt(visee.m_dZpt), m_dG(visee.m_dG), m_dPondDist(visee.m_dPondDist),
      m_dPondAngle(visee.m_dPondAngle), m_dPondAlt(visee.m_dPondAlt), m_nClasse(visee.m_nClassePrecision),
      m_strAttribRfu(visee.m_strAttribRfu), m_dLongitude(visee.m_dLongitude), m_dLatitude(visee.m_dLatitude),
      m_dHauteur(visee.m_dHauteur), m_dAvCanne(visee.m_dAvCanne), m_dGisCanne(visee.m_dGisCanne),
      m_nLongitudeTag(visee.m_nLongitudeTag), m_nLatitudeTag(visee.m_nLatitudeTag) {
    // The chooser lists this same field book, so the row it returns is the index that CopyFrom
    // expects.
    m_chooseVisee = [this](int& row) {
        CListeViseeDialog chooser(&row, this, &m_fieldBook);
        return chooser.DoModal() == platform::kIdOk;
    };
    m_chooseAttribute = [this](std::string& attribute) {
        CDialogListeAttributs dialog(attribute, this);
        return dialog.DoModal() == platform::kIdOk;
    };
}

// Class 1 is item 0, class 9 is item 2, and any other class shows as item 1.
int CViseeConnaissances::ClassItem(int classe) {
    return classe == 1 ? 0 : classe == 9 ? 2 : 1;
}

// Not a full inverse of ClassItem: item 1 gives class 2, so a class 3 shown as item 1 is stored as
// 2 on OK. An index of -1, with nothing selected, also gives 2.
std::uint16_t CViseeConnaissances::ItemClass(int item) {
    return item == 0 ? 1 : item == 2 ? 9 : 2;
}

bool CViseeConnaissances::OnInitDialog() {
    std::int32_t* flags = FlagWord(m_visee);
    AddField(kKnownXY, flags, 0, 0);
    AddField(kKnownZ, flags, 1, 0);
    AddField(kLocalisee, flags, 8, 0);
    AddField(kX, &m_visee.m_dXpt)->SetDigits(17, 4)->SetPicture("*17.4");
    AddField(kY, &m_visee.m_dYpt)->SetDigits(17, 4)->SetPicture("*17.4");
    AddField(kZ, &m_visee.m_dZpt)->SetDigits(17, 4)->SetPicture("*17.4");
    // Bound to the dialog's own member rather than to the observation, so Restore has nothing to
    // undo for it.
    AddField(kGeneraliser, &m_bGeneraliser, 0, 0);
    // The third argument is the bit number, not a mask: 11 stands for 0x800.
    AddField(kRfu, flags, 11, 0);
    AddField(kAttribut, m_visee.m_strAttribRfu, 0);
    AddField(kPondDistOn, flags, 6, 0);
    AddField(kPondDist, &m_visee.m_dPondDist)->SetDigits(15, 4)->SetPicture("*15.4");
    AddField(kPondAngleOn, flags, 7, 0);
    AddField(kPondAngle, &m_visee.m_dPondAngle)->SetDigits(15, 4)->SetPicture("*15.4");
    AddField(kPondAltOn, flags, 17, 0);
    AddField(kPondAlt, &m_visee.m_dPondAlt)->SetDigits(15, 4)->SetPicture("*15.4");
    const bool result = GDialog::OnInitDialog();
    if (QWidget* title = GetDlgItem(kTitle))
        platform::SetControlText(title, QString::fromStdString(FillMessage(
                                            GetString(58724), {m_visee.m_strStation, m_visee.m_strPoint})));
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kClasse))) {
        const QSignalBlocker quiet(combo);
        // The order must match ClassItem and ItemClass: the first text is class 1, the second
        // class 2, the last class 9.
        for (unsigned id : {33713u, 33714u, 33712u})
            combo->addItem(QString::fromStdString(GetString(id)));
        combo->setCurrentIndex(ClassItem(m_visee.m_nClassePrecision));
    }
    UpdateEnabling();
    return result;
}

// Reads the flags in the observation, not the state of the boxes, so call it after each change of
// those flags.
void CViseeConnaissances::UpdateEnabling() {
    Enable(GetDlgItem(kX), m_visee.IsKnownXY());
    Enable(GetDlgItem(kY), m_visee.IsKnownXY());
    Enable(GetDlgItem(kZ), (m_visee.m_nFlags & kBitZ) != 0);
    Enable(GetDlgItem(kPondDist), (m_visee.m_nFlags & CVisee::kPondDist) != 0);
    Enable(GetDlgItem(kPondAngle), (m_visee.m_nFlags & CVisee::kPondAngle) != 0);
    Enable(GetDlgItem(kPondAlt), (m_visee.m_nFlags & CVisee::kPondAlt) != 0);
}

bool CViseeConnaissances::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const unsigned id = platform::CommandId(wParam);
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (id) {
        case kKnownXY:
        case kKnownZ:
        case kPondDistOn:
        case kPondAngleOn:
        case kPondAltOn:
            // The click has to be taken in first, because UpdateEnabling works from the flag word.
            CheckField(id);
            UpdateEnabling();
            return true;
        case kAttributList: {
            // The chooser edits a copy, so cancelling it leaves the attribute as it was.
            std::string attribute = m_visee.m_strAttribRfu;
            if (m_chooseAttribute && m_chooseAttribute(attribute)) {
                m_visee.m_strAttribRfu = attribute;
                // Choosing an attribute also turns its flag on, which is why both fields are
                // redisplayed.
                m_visee.m_nFlags |= CVisee::kRfu;
                DisplayField(kAttribut);
                DisplayField(kRfu);
            }
            return true;
        }
        case kCopyFrom: {
            // A row left at -1 is rejected by CopyFrom.
            int row = -1;
            if (m_chooseVisee && m_chooseVisee(row)) CopyFrom(row);
            return true;
        }
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CViseeConnaissances::CopyFrom(int row) {
    // With 10 observations, rows 0 to 9 pass; -1 and 10 return without a change.
    if (row < 0 || static_cast<std::size_t>(row) >= m_fieldBook.GetViseeCount()) return;
    const CVisee* other = m_fieldBook.GetViseeAt(static_cast<std::size_t>(row));
    if (!other) return;
    m_visee.m_dXpt = other->m_dXpt;
    m_visee.m_dYpt = other->m_dYpt;
    m_visee.m_dZpt = other->m_dZpt;
    if (other->IsGPS()) {
        // Both known bits are cleared before the GNSS position is copied, whereas coordinates from
        // any other observation are marked as known.
        m_visee.m_nFlags &= ~(kBitXY | kBitZ);
        other->CopyGnssPosition(m_visee);
    } else {
        m_visee.m_nFlags |= kBitXY | kBitZ;
    }
    m_visee.UpdateMirror();
    // The observation was changed behind the fields, so they are shown again, and enabling then
    // follows the new flags.
    DisplayFields(true);
    UpdateEnabling();
    m_visee.UpdateExtents();
}

void CViseeConnaissances::OnOK() {
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    // The combo box is not bound through AddField, so its choice reaches the observation only
    // here.
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kClasse)))
        m_visee.m_nClassePrecision = ItemClass(combo->currentIndex());
    // The method goes on after this call: the updates below run on values that have passed the
    // field check.
    EndDialog(platform::kIdOk);

    // A parcel boundary stands on known points: its vertex follows the point.
    const XObArray<XEntity>& entities = m_drawing.GetEntityList();
    for (std::ptrdiff_t i = 0; i < entities.GetCount(); ++i) {
        auto* contour = dynamic_cast<CContour*>(entities.GetAt(i));
        if (!contour) continue;
        for (const auto& link : contour->Links()) {
            // Compared by address, so another observation of the same point does not count.
            if (link->m_pVisee != &m_visee) continue;
            // The bit is set again even if the user has just cleared it. This comes before the
            // generalisation below, which then treats the plane coordinates as known.
            if (!(m_visee.m_nFlags & kBitXY)) {
                m_visee.m_nFlags |= kBitXY;
                m_visee.UpdateMirror();
            }
            if (XVertex* vertex = link->m_pVertex) {
                vertex->m_x = m_visee.m_dXpt;
                vertex->m_y = m_visee.m_dYpt;
                vertex->m_z = m_visee.m_dZpt;
            }
            contour->UpdateExtents();
            // Only the first matching link of a contour is followed, but the outer loop goes on,
            // so a point shared by two parcels moves a vertex in each.
            break;
        }
    }
    m_visee.UpdateExtents();

    if (!m_bGeneraliser) return;
    for (std::size_t i = 0, n = m_fieldBook.GetViseeCount(); i < n; ++i) {
        CVisee* other = m_fieldBook.GetViseeAt(i);
        if (!other || other == &m_visee || other->m_strPoint != m_visee.m_strPoint) continue;
        // The state before the copy is kept to tell a real change from a copy of equal values.
        const std::uint32_t before = other->m_nFlags;
        const double x = other->m_dXpt, y = other->m_dYpt, z = other->m_dZpt;
        if (m_visee.IsKnownXY()) {
            other->m_dXpt = m_visee.m_dXpt;
            other->m_dYpt = m_visee.m_dYpt;
            other->m_nFlags |= kBitXY;
        } else {
            // Only the bit is cleared; the other observation keeps its old numbers. The altitude
            // is treated the same way, independently of the plane coordinates.
            other->m_nFlags &= ~kBitXY;
        }
        if (m_visee.m_nFlags & kBitZ) {
            other->m_dZpt = m_visee.m_dZpt;
            other->m_nFlags |= kBitZ;
        } else {
            other->m_nFlags &= ~kBitZ;
        }
        // Exact comparison works because the values are copied, not recomputed. An observation
        // that already agreed is skipped and does not mark the field book as modified.
        if (other->m_nFlags == before && other->m_dXpt == x && other->m_dYpt == y && other->m_dZpt == z)
            continue;
        other->UpdateMirror();
        m_fieldBook.MarkDataModified();
        other->UpdateExtents();
    }
}

// Writes back the copies made by the constructor, undoing both typed values and a CopyFrom.
void CViseeConnaissances::Restore() {
    m_visee.m_nFlags = m_nFlags;
    m_visee.m_dXpt = m_dXpt;
    m_visee.m_dYpt = m_dYpt;
    m_visee.m_dZpt = m_dZpt;
    m_visee.m_dG = m_dG;
    m_visee.m_dPondDist = m_dPondDist;
    m_visee.m_dPondAngle = m_dPondAngle;
    m_visee.m_dPondAlt = m_dPondAlt;
    m_visee.m_nClassePrecision = m_nClasse;
    m_visee.m_strAttribRfu = m_strAttribRfu;
    // What a copy from a GNSS observation brought goes as well.
    m_visee.m_dLongitude = m_dLongitude;
    m_visee.m_dLatitude = m_dLatitude;
    m_visee.m_dHauteur = m_dHauteur;
    m_visee.m_dAvCanne = m_dAvCanne;
    m_visee.m_dGisCanne = m_dGisCanne;
    m_visee.m_nLongitudeTag = m_nLongitudeTag;
    m_visee.m_nLatitudeTag = m_nLatitudeTag;
    // CopyFrom ran these two updates on the values now discarded, so they run again once the old
    // ones are back.
    m_visee.UpdateMirror();
    m_visee.UpdateExtents();
}

void CViseeConnaissances::OnCancel() {
    // Needed because the fields edit the observation directly; closing alone would keep the edits.
    Restore();
    GDialog::OnCancel();
}
