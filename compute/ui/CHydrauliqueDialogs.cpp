/*
 * All the calculators share one cycle: OnInitDialog binds each control to a member of m_values,
 * and OnOK validates the fields, calls the class's own Compute and redisplays. Fields are added
 * before the base OnInitDialog runs. The circular pipe adds one live link, from the diameter to
 * the water height.
 */
#include "compute/ui/CHydrauliqueDialogs.h"

#include "platform/gui/Commands.h"
#include "settings/XMessageHook.h"

#include <cmath>

namespace {

// Controls are numbered in a row from these bases: the third input is 1103, the third result 1113.
constexpr int kIn = CHydrauliqueDialog::kFirstInput, kOut = CHydrauliqueDialog::kFirstResult;

// The kit's default for numbers, and the two pictures of the calculators.
void Plain(GEntryField* f) {
    f->SetDigits(12, 2);
}
void Fine(GEntryField* f) {
    f->SetDigits(15, 4)->SetPicture("*15.4");
}
void Three(GEntryField* f) {
    f->SetDigits(15, 3);
}
// Returns the field, so a format helper can be wrapped around it.
GEntryField* Result(GEntryField* f) {
    return f->SetReadOnly();
}

} // namespace

// The base OnOK is not called, which is what keeps the dialog open. An invalid field or a refusal
// from Compute returns before the display, so the results on screen remain those of the last
// successful computation.
void CHydrauliqueDialog::OnOK() {
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    // An empty string means success; any other text is the refusal shown to the user.
    const std::string refused = Compute();
    if (!refused.empty()) {
        XShowMessage(kMbIconInformation, refused);
        return;
    }
    DisplayFields(true);
}

CBassinRetenuDialog::CBassinRetenuDialog(QWidget* parent) : CHydrauliqueDialog(kTemplateId, parent) {}

bool CBassinRetenuDialog::OnInitDialog() {
    XBassinRetenu& v = m_values;
    Fine(AddField(kIn, &v.Qf));
    Plain(AddField(kIn + 1, &v.Ca));
    Fine(AddField(kIn + 2, &v.S));
    Plain(AddField(kIn + 3, &v.a));
    Plain(AddField(kIn + 4, &v.b));
    // The order of this array assigns the controls: Sa goes to 1111 and tmax to 1117.
    double* results[] = {&v.Sa, &v.qs, &v.H, &v.Hs, &v.I, &v.V, &v.tmax};
    for (int i = 0; i < 7; ++i)
        Plain(Result(AddField(static_cast<unsigned>(kOut + i), results[i])));
    return CHydrauliqueDialog::OnInitDialog();
}

CCaquotDialog::CCaquotDialog(QWidget* parent) : CHydrauliqueDialog(kTemplateId, parent) {}

bool CCaquotDialog::OnInitDialog() {
    XCaquot& v = m_values;
    Fine(AddField(kIn, &v.I));
    Plain(AddField(kIn + 1, &v.C));
    Fine(AddField(kIn + 2, &v.S));
    Plain(AddField(kIn + 3, &v.a));
    Plain(AddField(kIn + 4, &v.b));
    Three(Result(AddField(kOut, &v.K)));
    Plain(Result(AddField(kOut + 1, &v.u)));
    Plain(Result(AddField(kOut + 2, &v.v)));
    Plain(Result(AddField(kOut + 3, &v.w)));
    Three(Result(AddField(kOut + 4, &v.Q)));
    return CHydrauliqueDialog::OnInitDialog();
}

CManningCadreDialog::CManningCadreDialog(QWidget* parent) : CHydrauliqueDialog(kTemplateId, parent) {}

bool CManningCadreDialog::OnInitDialog() {
    XManningCadre& v = m_values;
    Fine(AddField(kIn, &v.I));
    // No format is set here, so the field keeps what AddField gives it. Below, L and l are two
    // distinct inputs that differ only in case.
    AddField(kIn + 1, &v.K);
    Fine(AddField(kIn + 2, &v.L));
    Fine(AddField(kIn + 3, &v.l));
    Fine(AddField(kIn + 4, &v.H));
    Plain(Result(AddField(kOut, &v.S)));
    Plain(Result(AddField(kOut + 1, &v.P)));
    Plain(Result(AddField(kOut + 2, &v.R)));
    Three(Result(AddField(kOut + 3, &v.Q)));
    Plain(Result(AddField(kOut + 4, &v.V)));
    return CHydrauliqueDialog::OnInitDialog();
}

CManningCirculaireDialog::CManningCirculaireDialog(QWidget* parent)
    : CHydrauliqueDialog(kTemplateId, parent) {}

bool CManningCirculaireDialog::OnInitDialog() {
    XManningCirculaire& v = m_values;
    Fine(AddField(kIn, &v.I));
    AddField(kIn + 1, &v.K);
    // These named ids are the third and fourth inputs, 1103 and 1104; they have names because the
    // change handler looks them up.
    Fine(AddField(kDiametre, &v.D));
    Fine(AddField(kHauteur, &v.h));
    double* results[] = {&v.S, &v.P, &v.R, &v.Q, &v.V};
    for (int i = 0; i < 5; ++i)
        Fine(Result(AddField(static_cast<unsigned>(kOut + i), results[i])));
    // Taking the starting diameter as the previous one keeps an unchanged value from replacing the
    // height.
    m_dPreviousDiameter = v.D;
    return CHydrauliqueDialog::OnInitDialog();
}

// The base class handles the command first. Changes made while the dialog itself is displaying
// values are skipped, so only an edit by the user proposes a height.
bool CManningCirculaireDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const bool taken = CHydrauliqueDialog::OnCommand(wParam, sender);
    if (IsCreated() && !m_bDisplaying && platform::CommandId(wParam) == kDiametre &&
        platform::CommandCode(wParam) == platform::kNotifyChange)
        OnDiameterChanged();
    return taken;
}

void CManningCirculaireDialog::OnDiameterChanged() {
    GEntryField* field = FindField(kDiametre);
    // Text that cannot be read as a number, as may happen in mid-typing, leaves the height alone.
    if (!field || !field->ReadControl()) return;
    // Retyping 0.50 as 0.500 gives no difference and preserves a height entered by hand; going
    // from 0.5 to 0.6 passes the tolerance and replaces it.
    if (std::fabs(m_values.D - m_dPreviousDiameter) <= 1e-5) return;
    m_dPreviousDiameter = m_values.D;
    m_values.h = kRemplissagePropose * m_values.D;
    DisplayField(kHauteur);
}

COrificeDialog::COrificeDialog(QWidget* parent) : CHydrauliqueDialog(kTemplateId, parent) {}

bool COrificeDialog::OnInitDialog() {
    XOrifice& v = m_values;
    Plain(AddField(kIn, &v.h));
    Fine(AddField(kIn + 1, &v.Q));
    Fine(Result(AddField(kOut, &v.Sc)));
    Plain(Result(AddField(kOut + 1, &v.d)));
    Plain(Result(AddField(kOut + 2, &v.c)));
    return CHydrauliqueDialog::OnInitDialog();
}
