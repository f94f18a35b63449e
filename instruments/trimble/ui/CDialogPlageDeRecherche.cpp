/*
 * Shows two whole-number openings in edits, each with a scroll bar acting as its spin button, and
 * on OK copies what was typed into the caller's variables. EditSearchWindow runs the dialog on
 * local copies of the stored window and writes them back only after an OK whose values
 * KeepSearchWindow accepts. The bars depend on a control class that the constructor registers
 * before its base class is built.
 */
#include "instruments/trimble/ui/CDialogPlageDeRecherche.h"

#include "instruments/trimble/TrimbleManual.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/MeasuringAidSections.h"

#include <QLineEdit>
#include <QScrollBar>

#include <cstdlib>

namespace {

constexpr int kMaxHorizontal = 400;
constexpr int kMaxVertical = 200;

// The spin button of the templates: a small vertical bar whose steps the
// dialog copies into the edit beside it.
void RegisterSpinClass() {
    // The static initialiser runs once per process, and a class already registered under that name
    // is kept.
    static const bool once = [] {
        if (!platform::IsControlClassRegistered("msctls_updown32"))
            platform::RegisterControlClass("msctls_updown32", [](const platform::ControlTemplate&, QWidget* parent) {
                auto* bar = new QScrollBar(Qt::Vertical, parent);
                // Up raises the value, as a spin button does.
                bar->setInvertedAppearance(true);
                bar->setInvertedControls(true);
                return static_cast<QWidget*>(bar);
            });
        return true;
    }();
    (void)once;
}

int ReadInteger(const GDialog& d, int id) {
    const auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(id));
    // Text that does not start with a number reads as 0, and "12abc" reads as 12. The range of the
    // bar is not applied to what is typed.
    return edit ? static_cast<int>(std::strtol(edit->text().toStdString().c_str(), nullptr, 10)) : 0;
}

void BindOpening(GDialog& d, int editId, int spinId, int maximum, int value) {
    auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(editId));
    if (!edit) return;
    edit->setText(QString::number(value));
    auto* spin = qobject_cast<QScrollBar*>(d.GetDlgItem(spinId));
    if (!spin) return;
    spin->setRange(0, maximum);
    // Only the bar is clamped: a stored 450 for the horizontal stays 450 in the edit while the bar
    // stands at 400. The connection comes after this call, so that setting the bar does not
    // overwrite the edit.
    spin->setValue(std::min(std::max(value, 0), maximum));
    QObject::connect(spin, &QScrollBar::valueChanged, edit, [edit](int v) { edit->setText(QString::number(v)); });
}

} // namespace

CDialogPlageDeRecherche::CDialogPlageDeRecherche(int& horizontal, int& vertical, QWidget* parent)
    : CDialogPlageDeRecherche(kTemplateId, horizontal, vertical, parent) {}

// The comma expression registers the class before the base constructor receives the template
// number. The two references are kept, so the caller's integers must outlive the dialog.
CDialogPlageDeRecherche::CDialogPlageDeRecherche(unsigned templateId, int& horizontal, int& vertical,
                                                 QWidget* parent)
    : GModalDialog((RegisterSpinClass(), templateId), parent), m_horizontal(horizontal), m_vertical(vertical) {}

bool CDialogPlageDeRecherche::OnInitDialog() {
    const bool ok = GModalDialog::OnInitDialog();
    BindOpening(*this, kHorizontalId, kHorizontalSpinId, kMaxHorizontal, m_horizontal);
    BindOpening(*this, kVerticalId, kVerticalSpinId, kMaxVertical, m_vertical);
    return ok;
}

void CDialogPlageDeRecherche::ReadOpenings() {
    m_horizontal = ReadInteger(*this, kHorizontalId);
    m_vertical = ReadInteger(*this, kVerticalId);
}

void CDialogPlageDeRecherche::OnOK() {
    ReadOpenings();
    EndDialog(platform::kIdOk);
}

bool EditSearchWindow(QWidget* parent) {
    std::int32_t h = 10, v = 5;
    ReadKeyPlageRechercheAppareil(h, v);
    int horizontal = h, vertical = v;
    CDialogPlageDeRecherche dialog(horizontal, vertical, parent);
    // The values are checked only after an OK, and on Cancel or a refusal the settings stay as
    // they were.
    if (dialog.Run() != platform::kIdOk || !trimble::KeepSearchWindow(horizontal, vertical)) return false;
    WriteKeyPlageRechercheAppareil(horizontal, vertical);
    return true;
}
