/*
 * Asks for the instrument's search window with a dialog suited to its family.
 * RunSearchWindowDialog picks the dialog and passes it references to the fields of SearchWindow,
 * which OnOK overwrites, so the caller reads the result from the same structure. The helpers at
 * the top look controls up by id and tolerate a template that lacks one.
 */
#include "fieldwork/ui/SearchWindowDialogs.h"

#include "instruments/LinkKinds.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"

#include <QAbstractButton>
#include <QSlider>

namespace {

constexpr const char* kModeDefault = "DEFAUT";
constexpr const char* kModePower = "POWERSEARCH";
constexpr const char* kModePower360 = "POWERSEARCH360";
// The value of a slider the template lacks.
constexpr int kMissingSlider = 100;

QAbstractButton* Check(const GDialog& d, int id) {
    return qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
}

// A button that is missing counts as unchecked.
bool IsChecked(const GDialog& d, int id) {
    const QAbstractButton* b = Check(d, id);
    return b && b->isChecked();
}

void SetChecked(const GDialog& d, int id, bool checked) {
    if (QAbstractButton* b = Check(d, id)) b->setChecked(checked);
}

// The template's trackbars can only become QSlider widgets if their class is registered before the
// controls are built. The GEOTRONICS constructor therefore calls this inside the argument of its
// base class. The static runs the work once, and an existing registration is kept.
void RegisterSliderClass() {
    static const bool once = [] {
        if (!platform::IsControlClassRegistered("msctls_trackbar32"))
            platform::RegisterControlClass("msctls_trackbar32",
                                           [](const platform::ControlTemplate&, QWidget* parent) {
                                               return static_cast<QWidget*>(new QSlider(Qt::Horizontal, parent));
                                           });
        return true;
    }();
    (void)once;
}

void SetSlider(const GDialog& d, int id, int minimum, int maximum, int page, int value) {
    if (auto* slider = qobject_cast<QSlider*>(d.GetDlgItem(id))) {
        // The range must come before the value, because QSlider clamps to the range in force: 300
        // set on a new slider, whose range is 0 to 99, would end as 99. With 1 to 400 in place,
        // 300 is kept and 500 becomes 400.
        slider->setRange(minimum, maximum);
        slider->setPageStep(page);
        slider->setValue(value);
    }
}

int SliderValue(const GDialog& d, int id) {
    const auto* slider = qobject_cast<const QSlider*>(d.GetDlgItem(id));
    // The fallback of 100 lies within the ranges of all three sliders used below.
    return slider ? slider->value() : kMissingSlider;
}

} // namespace

// --- openings and search mode ---

CDialogPlageDeRechercheLEICA::CDialogPlageDeRechercheLEICA(int& horizontal, int& vertical, std::string& mode,
                                                           bool sokkia, QWidget* parent)
    : CDialogPlageDeRecherche(kTemplateId, horizontal, vertical, parent), m_mode(mode), m_bSokkia(sokkia) {}

bool CDialogPlageDeRechercheLEICA::OnInitDialog() {
    const bool ok = CDialogPlageDeRecherche::OnInitDialog();
    // A mode other than the two search modes leaves both boxes unchecked.
    SetChecked(*this, kPowerSearchId, m_mode == kModePower);
    SetChecked(*this, kSearch360Id, m_mode == kModePower360);
    if (m_bSokkia) {
        if (QAbstractButton* power = Check(*this, kPowerSearchId))
            power->setText(QString::fromStdString(GetString(33987)));
        if (QAbstractButton* all = Check(*this, kSearch360Id)) all->setVisible(false);
    }
    return ok;
}

bool CDialogPlageDeRechercheLEICA::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    // Clicks are acted on only once the dialog exists. Checking one box clears the other, but
    // unchecking one leaves both clear, which OnOK turns into kModeDefault. The command goes on to
    // the base class in every case.
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        // The two modes exclude each other.
        if (id == kSearch360Id && IsChecked(*this, kSearch360Id)) SetChecked(*this, kPowerSearchId, false);
        if (id == kPowerSearchId && IsChecked(*this, kPowerSearchId)) SetChecked(*this, kSearch360Id, false);
    }
    return CDialogPlageDeRecherche::OnCommand(wParam, sender);
}

void CDialogPlageDeRechercheLEICA::OnOK() {
    ReadOpenings();
    m_mode = IsChecked(*this, kPowerSearchId) ? kModePower : kModeDefault;
    // Tested last, so the 360 mode wins if both boxes are checked.
    if (IsChecked(*this, kSearch360Id)) m_mode = kModePower360;
    EndDialog(platform::kIdOk);
}

// --- openings and vertical centre ---

CDialogPlageDeRechercheGEOTRONICS::CDialogPlageDeRechercheGEOTRONICS(int& horizontal, int& vertical, int& centre,
                                                                     QWidget* parent)
    : GModalDialog((RegisterSliderClass(), kTemplateId), parent), m_horizontal(horizontal), m_vertical(vertical),
      m_centre(centre) {}

bool CDialogPlageDeRechercheGEOTRONICS::OnInitDialog() {
    const bool ok = GModalDialog::OnInitDialog();
    SetSlider(*this, kHorizontalId, 1, 400, 1, m_horizontal);
    SetSlider(*this, kVerticalId, 1, 200, 10, m_vertical);
    SetSlider(*this, kCentreId, 60, 140, 10, m_centre);
    return ok;
}

void CDialogPlageDeRechercheGEOTRONICS::OnOK() {
    m_horizontal = SliderValue(*this, kHorizontalId);
    m_vertical = SliderValue(*this, kVerticalId);
    m_centre = SliderValue(*this, kCentreId);
    EndDialog(platform::kIdOk);
}

// Returns true only when a dialog was closed with OK. A family without a case here opens nothing
// and gives false.
bool RunSearchWindowDialog(CFieldWork::SearchWindow& window, QWidget* parent) {
    switch (window.family) {
    case links::kFamilyTopcon: {
        CDialogPlageDeRecherche dialog(window.horizontal, window.vertical, parent);
        return dialog.Run() == platform::kIdOk;
    }
    case links::kFamilySokkia:
    case links::kFamilyLeica: {
        // Both families share this dialog; the flag makes it change the label of the power search
        // box and hide the 360 one for Sokkia.
        CDialogPlageDeRechercheLEICA dialog(window.horizontal, window.vertical, window.mode,
                                            window.family == links::kFamilySokkia, parent);
        return dialog.Run() == platform::kIdOk;
    }
    case links::kFamilyGeotronics: {
        CDialogPlageDeRechercheGEOTRONICS dialog(window.horizontal, window.vertical, window.centre, parent);
        return dialog.Run() == platform::kIdOk;
    }
    default:
        return false;
    }
}
