#include "surfaces/ui/CGenererDessinDialog.h"

#include "document/CKestDoc.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/CodeGenerationSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/ui/SurfaceDialogFields.h"

using namespace surfaces_ui;

CGenererDessinDialog::CGenererDessinDialog(CKestDoc& doc, std::string& listText, bool& assisted,
                                           QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_strList(listText), m_bAssisted(assisted) {}

bool CGenererDessinDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    SetText(GetDlgItem(kListId), m_strList);
    SetChecked(GetDlgItem(kStationsId), (m_doc.m_nGenererFlags & kStationsBit) != 0);
    SetChecked(GetDlgItem(kIgnoreId), (m_doc.m_nGenererFlags & kIgnoreBit) != 0);
    SetChecked(GetDlgItem(kKeepId), false);
    return result;
}

bool CGenererDessinDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        if (id == kLabelsId) {
            m_doc.SetupCodificationLabels(true);
            return true;
        }
        if (id == kAssistId) {
            Accept(true);
            return true;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CGenererDessinDialog::OnOK() {
    Accept(false);
}

void CGenererDessinDialog::Accept(bool assist) {
    const std::string text = platform::ControlText(GetDlgItem(kListId)).toStdString();
    if (text.empty()) {
        XShowMessage(kMbIconInformation, GetString(53344));
        return;
    }
    // The parser says what it could not read.
    CKestDoc::XPointList points;
    if (!m_doc.ParsePointFormula(text, points)) return;
    auto bit = [this](int id, std::int32_t mask) {
        if (IsChecked(GetDlgItem(id)))
            m_doc.m_nGenererFlags |= mask;
        else
            m_doc.m_nGenererFlags &= ~mask;
    };
    bit(kStationsId, kStationsBit);
    bit(kIgnoreId, kIgnoreBit);
    if (IsChecked(GetDlgItem(kKeepId))) {
        // The document's bits and excluded layer go with the stored offsets.
        std::string excluded;
        std::int32_t flags = 0, precZ = 2;
        double pointX = 0, pointY = 0, altiX = 0, altiY = 0, seuilZ = 0;
        ReadKeyGenerer(excluded, flags, pointX, pointY, altiX, altiY, precZ, seuilZ);
        WriteKeyGenerer(m_doc.m_strPlanExclusion, m_doc.m_nGenererFlags, pointX, pointY, altiX, altiY, precZ,
                        seuilZ);
    }
    m_strList = text;
    m_bAssisted = assist;
    EndDialog(platform::kIdOk);
}

void InstallGenererDessinDialog(CKestDoc& doc, QWidget* parent) {
    CKestDoc* site = &doc;
    doc.m_genererDessinDialog = [site, parent](std::string& listText, bool& assisted) {
        CGenererDessinDialog dialog(*site, listText, assisted, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
}
