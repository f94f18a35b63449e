#include "building/ui/CDialogContrainteValeur.h"

#include "building/sketch/XContrainte.h"
#include "building/sketch/XContrainteValeur.h"
#include "building/sketch/XSketchPlacement.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"

#include <QLineEdit>

#include <cstdlib>

int CDialogContrainteValeur::s_exitCode = 0;

namespace {
// The keypad's buttons and the characters they type.
constexpr struct {
    int id;
    char key;
} kKeys[] = {{2130, '1'}, {2101, '2'}, {2102, '3'}, {2103, '4'}, {2104, '5'}, {2105, '6'}, {2106, '7'},
             {2107, '8'}, {2108, '9'}, {2109, '0'}, {1142, '.'}, {2156, '\b'}, {1315, 0x7F}};
constexpr struct {
    int id;
    int code;
} kDirections[] = {{1625, sketch::kDirectionClose},
                   {1354, sketch::kDirectionAhead},
                   {1621, sketch::kDirectionLeft},
                   {1623, sketch::kDirectionRight}};
} // namespace

CDialogContrainteValeur::CDialogContrainteValeur(XContrainte& constraint, bool degrees, QWidget* parent)
    : GDialog(kTemplateId, parent), m_constraint(constraint), m_bDegrees(degrees) {}

bool CDialogContrainteValeur::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    platform::SetControlText(GetDlgItem(kValeur),
                             QString::fromStdString(sketch::ShownValue(m_constraint, m_bDegrees)));
    platform::SetControlText(GetDlgItem(kPoids),
                             QString::fromStdString(platform::text::Format("%.2lf", m_constraint.m_dPoids)));
    if (auto* value = qobject_cast<QLineEdit*>(GetDlgItem(kValeur))) {
        m_nCaret = value->text().size();
        if (m_constraint.m_nType == XContrainte::kAlignement) {
            value->setEnabled(false);
            SetFocusField(kPoids, true);
        } else {
            SetFocusField(kValeur, true);
        }
    }
    return result;
}

void CDialogContrainteValeur::TypeKey(char key) {
    auto* value = qobject_cast<QLineEdit*>(GetDlgItem(kValeur));
    if (!value) return;
    const std::string text = value->text().toStdString();
    // The line edit keeps its caret when it loses the focus to a key.
    m_nCaret = value->cursorPosition();
    const int start = value->hasSelectedText() ? value->selectionStart() : m_nCaret;
    const int end = value->hasSelectedText() ? start + static_cast<int>(value->selectedText().size()) : m_nCaret;
    int caret = m_nCaret;
    const std::string typed = sketch::TypeKey(text, start, end, caret, key);
    value->setText(QString::fromStdString(typed));
    value->setModified(true);
    value->setFocus();
    value->setCursorPosition(caret);
    m_nCaret = caret;
}

bool CDialogContrainteValeur::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        for (const auto& k : kKeys)
            if (k.id == id) {
                TypeKey(k.key);
                return true;
            }
        for (const auto& d : kDirections)
            if (d.id == id) {
                s_exitCode = d.code;
                OnOK();
                return true;
            }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogContrainteValeur::OnOK() {
    const std::string text = platform::ControlText(GetDlgItem(kValeur)).toStdString();
    const double weight = std::strtod(platform::ControlText(GetDlgItem(kPoids)).toStdString().c_str(), nullptr);
    if (!sketch::AcceptValue(m_constraint, text, weight, m_bDegrees)) {
        s_exitCode = 0;
        return;
    }
    GDialog::OnOK();
}
