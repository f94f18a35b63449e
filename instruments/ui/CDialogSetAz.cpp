#include "instruments/ui/CDialogSetAz.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/ui/InstrumentFieldDialogSupport.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/KeypadKey.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cstdlib>
#include <thread>

using namespace fielddialogs;

namespace {

constexpr std::uint32_t kNone = 52085;

constexpr std::uint32_t kForesightQuestion = 53027;

} // namespace

// ---------------------------------------------------------------------------
// The horizontal angle to set.

std::vector<std::string> SightNames(const CStationDocument* document) {
    std::vector<std::string> names{GetString(kNone)};
    if (!document) return names;
    for (std::size_t i = 0; i < document->GetStationCount(); ++i)
        if (const CStationVavo* s = document->GetStationAt(i)) names.push_back(s->m_strNumSt);
    for (std::size_t i = 0; i < document->GetViseeCount(); ++i)
        if (const CVisee* v = document->GetViseeAt(i)) names.push_back(v->m_strPoint);
    return names;
}

std::optional<double> SightAngle(const CStationDocument& document, const CStationVavo& current,
                                 const std::string& name,
                                 const std::function<bool(const std::string&)>& question) {
    auto bearing = [&](double x, double y) {
        double g = CalculGisement(current.GetStationX(), current.GetStationY(), x, y);
        XMath::Cadrer(g);
        return g;
    };
    if (const CStationVavo* station = document.FindStation(name)) {
        for (std::size_t i = 0; i < document.GetViseeCount(); ++i) {
            const CVisee* v = document.GetViseeAt(i);
            if (!v || v->m_strStation != name || v->m_strPoint != current.m_strNumSt) continue;
            if (question(FillText(GetString(kForesightQuestion), {name, current.m_strNumSt}))) {
                double a = v->m_dAz + 200.0;
                XMath::Cadrer(a);
                return a;
            }
            break;
        }
        return bearing(station->GetStationX(), station->GetStationY());
    }
    for (std::size_t i = 0; i < document.GetViseeCount(); ++i) {
        const CVisee* v = document.GetViseeAt(i);
        if (v && v->m_strPoint == name) return bearing(v->m_dXpt, v->m_dYpt);
    }
    return std::nullopt;
}

CDialogSetAz::CDialogSetAz(const CStationVavo* current, double& grads, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_pCurrent(current), m_dAngle(grads) {}

QLineEdit* CDialogSetAz::Field() const {
    return qobject_cast<QLineEdit*>(GetDlgItem(kAngleId));
}

bool CDialogSetAz::OnInitDialog() {
    m_nCaret = 0;
    if (QLineEdit* field = Field()) {
        field->setText(Q(Format("%.4lf", m_dAngle)));
        KeepCaretOnFocusOut(*field, m_nCaret);
    }
    KeypadButtonsKeepFocus(*this);
    if (auto* sights = qobject_cast<QComboBox*>(GetDlgItem(kSightsId))) {
        for (const std::string& name : SightNames(m_pCurrent ? m_pCurrent->GetDocument() : nullptr))
            sights->addItem(Q(name));
        sights->setCurrentIndex(0);
    }
    return GModalDialog::OnInitDialog();
}

void CDialogSetAz::OnKeypadKey(char key) {
    // The set-angle keypad types over the selection.
    if (QLineEdit* field = Field()) KeypadKey(*field, m_nCaret, key, true);
}

void CDialogSetAz::OnSelectVisee() {
    const auto* sights = qobject_cast<QComboBox*>(GetDlgItem(kSightsId));
    if (!sights || sights->currentIndex() < 0 || !m_pCurrent || !m_pCurrent->GetDocument()) return;
    const std::optional<double> angle =
        SightAngle(*m_pCurrent->GetDocument(), *m_pCurrent, sights->currentText().toStdString(),
                   [](const std::string& text) {
                       return XMessageBox(kMbYesNo | kMbIconQuestion, "%s", text.c_str()) == kIdYes;
                   });
    if (!angle) return;
    const QString text = Q(Format("%.4lf", *angle));
    if (QLineEdit* field = Field()) field->setText(text);
    m_nCaret = static_cast<int>(text.size()) - 1;
}

bool CDialogSetAz::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated()) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        if (platform::CommandCode(wParam) == platform::kNotifySelChange && id == kSightsId) {
            OnSelectVisee();
            return true;
        }
        char key = 0;
        if (IsClick(wParam) && KeypadKeyOf(id, key)) {
            OnKeypadKey(key);
            return true;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CDialogSetAz::OnOK() {
    if (const QLineEdit* field = Field()) m_dAngle = std::atof(field->text().toStdString().c_str());
    GModalDialog::OnOK();
}
