/*
 * Lets the user edit the site's header and carries the accepted values through to the
 * observations. EditSiteInformation converts the stored drawing angle to the user's unit and runs
 * the dialog modally. OnInitDialog ties the controls to the private copy m_edit and to m_dAngle,
 * so typing never touches the document. OnOK writes to the shared header once the base class has
 * accepted the fields, then recomputes, saves and notifies, in that order.
 */
#include "app/CFichierModifierDialog.h"

#include "document/XAppServices.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "platform/gui/Dialog.h"
#include "settings/MeasuringAidSections.h"

namespace {
// The views' hint after a change of the site's header.
constexpr int kHintHeader = 13;
} // namespace

CFichierModifierDialog::CFichierModifierDialog(QWidget* parent, XDocFieldBook& doc, double angle)
    : GDialog(kTemplateId, parent), m_dAngle(angle), m_doc(doc), m_edit(doc.m_header) {}

bool CFichierModifierDialog::OnInitDialog() {
    AddField(kReference, m_edit.m_jobTexts[0], 0);
    AddField(kInfo1, m_edit.m_strInfo1, 0);
    AddField(kInfo2, m_edit.m_strInfo2, 0);
    AddField(kInfo3, m_edit.m_strInfo3, 0);
    AddField(kOperateur, m_edit.m_strInfo4, 0);
    // The angle is edited through m_dAngle, in the user's unit; the copy's own m_dAngleDessin
    // stays in radians and is not written back.
    AddField(kAngle, &m_dAngle)->SetDigits(12, 2);
    // One radio button per precision bit.
    auto* precision = reinterpret_cast<std::int16_t*>(&m_edit.m_nPrecision);
    const int classes[] = {kTresHaute, kHaute, kNormale, kSommaire};
    for (int bit = 0; bit < 4; ++bit)
        AddField(static_cast<unsigned>(classes[bit]), precision, bit, 0);
    AddField(kEcartType, &m_edit.m_dEcartTypeApp)->SetDigits(12, 2);
    auto* corrections = reinterpret_cast<std::int16_t*>(&m_edit.m_nCorrections);
    AddField(kEchelleOn, corrections, 0, 0);
    AddField(kRefractionOn, corrections, 1, 0);
    AddField(kPrismeOn, corrections, 2, 0);
    AddField(kEchelle, &m_edit.m_dFacteurEchelle)->SetDigits(15, 6)->SetPicture("*15.6");
    AddField(kRefraction, &m_edit.m_dCoefRefraction)->SetDigits(15, 6)->SetPicture("*15.6");
    AddField(kPrisme, &m_edit.m_dConstantePrisme)->SetDigits(15, 6)->SetPicture("*15.6");
    AddField(kOffsetGeoide, &m_edit.m_dOffsetGeoide)->SetDigits(15, 3)->SetPicture("*15.3");
    return GDialog::OnInitDialog();
}

void CFichierModifierDialog::OnOK() {
    GDialog::OnOK();
    // A field refused keeps the dialog open and the site as it was.
    if (result() != platform::kIdOk) return;
    // Members are copied one by one because assigning the whole of m_edit would also put back
    // every header member this dialog does not edit, as it stood when the dialog was built.
    CHeader& header = m_doc.m_header;
    header.m_jobTexts[0] = m_edit.m_jobTexts[0];
    header.m_strInfo1 = m_edit.m_strInfo1;
    header.m_strInfo2 = m_edit.m_strInfo2;
    header.m_strInfo3 = m_edit.m_strInfo3;
    header.m_strInfo4 = m_edit.m_strInfo4;
    header.m_nPrecision = m_edit.m_nPrecision;
    header.m_dEcartTypeApp = m_edit.m_dEcartTypeApp;
    header.m_nCorrections = m_edit.m_nCorrections;
    header.m_dFacteurEchelle = m_edit.m_dFacteurEchelle;
    header.m_dCoefRefraction = m_edit.m_dCoefRefraction;
    header.m_dConstantePrisme = m_edit.m_dConstantePrisme;
    header.m_dOffsetGeoide = m_edit.m_dOffsetGeoide;
    XAppServices* app = GetAppServices();
    // Without the application services the angle is taken as radians, which matches
    // EditSiteInformation. The result is brought into one turn: -pi/2 is stored as 3 pi/2.
    header.m_dAngleDessin = XMath::CadrerRadian(app ? app->AngleToRadian(m_dAngle) : m_dAngle);
    // This must follow the header assignments, so that the observations are recomputed with the
    // new corrections, and precede UpdateAllViews, so that the views find the new distances.
    for (std::size_t i = 0; i < m_doc.GetViseeCount(); ++i)
        if (CVisee* visee = m_doc.GetViseeAt(i)) visee->ComputeDh();
    WriteKeyEcartTypeApp(header.m_dEcartTypeApp);
    m_doc.UpdateAllViews(nullptr, kHintHeader);
}

bool EditSiteInformation(XDocFieldBook& doc, QWidget* parent) {
    XAppServices* app = GetAppServices();
    const double angle = app ? app->RadianToAngle(doc.m_header.m_dAngleDessin) : doc.m_header.m_dAngleDessin;
    CFichierModifierDialog dialog(parent, doc, angle);
    return dialog.DoModal() == platform::kIdOk;
}
