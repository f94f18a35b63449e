/*
 * Edits a list of points held in the caller's string and can load it from a contour or store it
 * back into one. The combo lists the drawing's contours; choosing one fills the list, and OK
 * checks the list before it offers to update the contour. ChosenContour links the combo to the
 * drawing by position, so both must keep the same order while the dialog is open.
 */
#include "fieldbook/ui/CCalculSurfaceDialog.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/ui/CViseeConnaissances.h"
#include "fieldbook/ui/ObservationDialogSupport.h"
#include "gis/cadastre/CContour.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QSignalBlocker>

using namespace observationdialogs;

namespace {

constexpr unsigned kMbOkCancelQuestion = 0x01 | 0x20;

} // namespace

CCalculSurfaceDialog::CCalculSurfaceDialog(CKestDoc& doc, std::string* list, int size, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_fieldBook(*FieldBookOf(&doc)), m_drawing(*DrawingOf(&doc)),
      m_pList(list), m_nSize(size) {}

bool CCalculSurfaceDialog::OnInitDialog() {
    // The field takes one character less than m_nSize; OnCommand cuts a contour's description to
    // the same length.
    AddField(kList, *m_pList, m_nSize - 1);
    const bool result = GDialog::OnInitDialog();
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kContour))) {
        // The first item added to an empty combo becomes current and would be signalled as a
        // choice, so signals are held back until the index is cleared.
        const QSignalBlocker quiet(combo);
        const XObArray<XEntity>& entities = m_drawing.GetEntityList();
        for (std::ptrdiff_t i = 0; i < entities.GetCount(); ++i)
            if (const auto* contour = dynamic_cast<const CContour*>(entities.GetAt(i)))
                combo->addItem(QString::fromStdString(contour->m_strName));
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    return result;
}

CContour* CCalculSurfaceDialog::ChosenContour() const {
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kContour));
    // Text typed over an item leaves the index where it was, so the text must match the item as
    // well.
    if (!combo || combo->currentIndex() < 0 || combo->currentText() != combo->itemText(combo->currentIndex()))
        return nullptr;
    // The index counts contours, not entities: in a list of line, contour, line, contour, index 1
    // is the fourth entity.
    int n = 0;
    const XObArray<XEntity>& entities = m_drawing.GetEntityList();
    for (std::ptrdiff_t i = 0; i < entities.GetCount(); ++i)
        if (auto* contour = dynamic_cast<CContour*>(entities.GetAt(i)))
            if (n++ == combo->currentIndex()) return contour;
    return nullptr;
}

bool CCalculSurfaceDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandId(wParam) == kContour &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        if (CContour* contour = ChosenContour()) {
            *m_pList = contour->m_strPointsDescription.substr(0, static_cast<std::size_t>(m_nSize - 1));
            DisplayField(kList);
        }
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CCalculSurfaceDialog::OnOK() {
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    if (!ReadsAsPointList(m_fieldBook, *m_pList)) {
        SetFocusField(kList, true);
        return;
    }
    if (CContour* contour = ChosenContour()) {
        // A difference of case alone asks nothing. Refusing the question leaves the contour as it
        // was, but the dialog still closes with OK and the caller keeps the typed list.
        if (!platform::text::EqualsNoCase(contour->m_strPointsDescription, *m_pList) &&
            XMessageBox(kMbOkCancelQuestion, "%s",
                        FillMessage(GetString(53321), {contour->m_strName}).c_str()) == platform::kIdOk) {
            contour->m_strPointsDescription = *m_pList;
            m_fieldBook.SetModifiedFlag(true);
        }
    }
    // A contour is made from its vertices and their links in the contour
    // dialog; a name typed here without one names none.
    EndDialog(platform::kIdOk);
}
