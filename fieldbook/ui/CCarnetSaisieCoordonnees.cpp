/*
 * Builds a known point from the typed name, code and coordinates and hands it to the field book.
 * OnOK checks the fields, files the observation, notifies the views and clears the fields for the
 * next point without ending the dialog. The altitude box decides both whether Z can be typed and
 * whether it is filed.
 */
#include "fieldbook/ui/CCarnetSaisieCoordonnees.h"

#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CCarnetView.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>

namespace {
constexpr unsigned kMbInformation = 0x40;
} // namespace

CCarnetSaisieCoordonnees::CCarnetSaisieCoordonnees(XDocFieldBook& doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc) {}

bool CCarnetSaisieCoordonnees::OnInitDialog() {
    AddField(kPoint, m_strPoint, kPointSize - 1);
    AddField(kCode, m_strCode, kCodeSize - 1);
    AddField(kX, &m_dX)->SetDigits(17, 4)->SetPicture("*17.4");
    AddField(kY, &m_dY)->SetDigits(17, 4)->SetPicture("*17.4");
    AddField(kZ, &m_dZ)->SetDigits(17, 4)->SetPicture("*17.4");
    AddField(kAltitude, &m_bAltitude, 0, 0);
    const bool result = GDialog::OnInitDialog();
    if (QWidget* z = GetDlgItem(kZ)) z->setEnabled(m_bAltitude != 0);
    return result;
}

bool CCarnetSaisieCoordonnees::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandId(wParam) == kAltitude &&
        platform::CommandCode(wParam) == platform::kNotifyClicked) {
        // The field is read first, because the test that follows uses m_bAltitude and not the box
        // itself.
        CheckField(kAltitude);
        if (QWidget* z = GetDlgItem(kZ)) z->setEnabled(m_bAltitude != 0);
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CCarnetSaisieCoordonnees::OnOK() {
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    if (m_strPoint.empty()) {
        XMessageBox(kMbInformation, "%s", GetString(54248).c_str());
        SetFocusField(kPoint, true);
        return;
    }
    auto visee = std::make_unique<CVisee>();
    visee->m_strPoint = m_strPoint;
    visee->m_strCode = m_strCode;
    visee->m_dXpt = m_dX;
    visee->m_dYpt = m_dY;
    visee->m_nFlags |= CVisee::kKnownXY;
    // With the box off, m_dZ may still hold a value typed earlier; it is not copied and kKnownZ is
    // not set.
    if (m_bAltitude) {
        visee->m_dZpt = m_dZ;
        visee->m_nFlags |= CVisee::kKnownZ;
    }
    // The observation is reached through kept after the call, not through visee, which was handed
    // to AddVisee. The mirror is updated only when kept was set.
    CVisee* kept = nullptr;
    m_doc.AddVisee(visee, m_doc.m_arrVisees.GetCount(), 0, &kept);
    if (kept) kept->UpdateMirror();
    ++m_nFiled;
    m_doc.UpdateAllViews(nullptr, CCarnetView::kHintRows);
    m_dX = m_dY = m_dZ = 0;
    m_strPoint.clear();
    DisplayFields(true);
    SetFocusField(kPoint, true);
    m_doc.MarkDataModified();
}
