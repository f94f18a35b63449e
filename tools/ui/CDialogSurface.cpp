#include "tools/ui/CDialogSurface.h"

#include "building/shares/CTantieme.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Dialog.h"
#include "settings/DrawingGenerationSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "tools/CZoomTool.h"
#include "ui/fields/GEntryField.h"
#include "view/CDrawTool.h"

namespace {
constexpr int kTextLength = 255;
} // namespace

CDialogSurface::CDialogSurface(CKestDoc& doc, std::string& name, double area, const double label[2],
                               QWidget* parent)
    : GDialog(kTemplate, parent), m_doc(doc), m_rName(name), m_strName(name),
      m_dArea(area), m_label{label[0], label[1]} {}

bool CDialogSurface::OnInitDialog() {
    ReadKeySurface(m_strStyle, m_strLayer, m_dSize, m_nPrecision);
    m_pShares = &CZoomTool::SurfaceShares(m_doc);
    if (!m_pShares->m_arrElements.empty()) m_strLot = m_pShares->m_arrElements.back()->m_strLot;
    m_nTexts = 1, m_nShares = 0;
    AddField(kName, m_strName, kTextLength);
    AddField(kArea, &m_dArea);
    AddField(kTexts, &m_nTexts, 0, 0);
    AddField(kShares, &m_nShares, 0, 0);
    AddField(kPrecision, &m_nPrecision);
    AddField(kSize, &m_dSize);
    AddField(kStyle, m_strStyle, kTextLength)->UseControlList();
    AddField(kLayer, m_strLayer, kTextLength)->UseControlList();
    AddField(kLot, m_strLot, kTextLength);
    {
        XDialogNameList styles(this, kStyle);
        DrawingOf(&m_doc)->FillStyleList(styles);
        XDialogNameList layers(this, kLayer);
        DrawingOf(&m_doc)->FillLayerList(layers);
    }
    const bool result = GDialog::OnInitDialog();
    SetFocusField(kName, true);
    return result;
}

bool CDialogSurface::ValidateData() {
    const bool texts = (m_nTexts & 1) != 0, shares = (m_nShares & 1) != 0 && m_pShares;
    if (texts)
        if (const int refused = CZoomTool::CheckSurfaceTexts(m_doc, m_strStyle, m_strLayer, m_dSize)) {
            XShowMessage(refused == 54109 ? kMbIconError : kMbIconInformation, ::GetString(refused));
            return false;
        }
    if (shares && (m_strName.empty() || m_strLot.empty())) {
        XShowMessage(kMbIconInformation, ::GetString(m_strName.empty() ? 33328 : 33329));
        return false;
    }
    if (texts) {
        CZoomTool::WriteSurfaceTexts(m_doc, m_strName, m_dArea, m_label, m_strStyle, m_strLayer, m_dSize,
                                     m_nPrecision);
        WriteKeySurface(m_strStyle, m_strLayer, m_dSize, m_nPrecision);
    }
    if (shares) CZoomTool::AddSurfaceToShares(m_doc, *m_pShares, m_strLot, m_strName, m_dArea);
    m_rName = m_strName;
    return true;
}

bool CDialogSurface::Run(std::string& name, double area, const double label[2]) {
    CKestDoc* doc = CDrawTool::GetCurrentDocument();
    if (!doc) return false;
    CDialogSurface dialog(*doc, name, area, label);
    return dialog.DoModal() == platform::kIdOk;
}
