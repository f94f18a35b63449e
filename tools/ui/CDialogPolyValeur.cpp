#include "tools/ui/CDialogPolyValeur.h"

#include "document/XAppServices.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "tools/XNumberEntry.h"
#include "tools/XPolyValeur.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

#include <array>
#include <cmath>

namespace {
constexpr std::uint32_t kZeroDistance = 54087;
constexpr unsigned kIconInformation = 64;
constexpr std::array<int, 10> kDigitKeys{2109, 2130, 2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108};
} // namespace

CDialogPolyValeur::CDialogPolyValeur(const CPolyTool::ValueRequest& request, double* distance, double* angle,
                                     std::uint16_t angleFlags, QWidget* parent)
    : GDialog(kTemplateId, parent), m_request(request), m_pDistance(distance), m_pAngle(angle),
      m_nFlags(angleFlags) {}

bool CDialogPolyValeur::Run(const CPolyTool::ValueRequest& request, double& distance, double& angle) {
    XAppServices* app = GetAppServices();
    const std::uint16_t flags = app ? app->GetOptions().m_wFlagsAngles : 10;
    CDialogPolyValeur dialog(request, &distance, &angle, flags);
    return dialog.DoModal() == platform::kIdOk;
}

QLineEdit* CDialogPolyValeur::Field(int id) const {
    return qobject_cast<QLineEdit*>(GetDlgItem(id));
}

bool CDialogPolyValeur::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (QLineEdit* d = Field(kDistance)) {
        d->setText(m_request.distance == 0
                       ? QString()
                       : QString::fromStdString(platform::text::Format("%.3lf", m_request.distance)));
        d->installEventFilter(this);
    }
    const std::string angle = poly_valeur::ProposedAngle(
        m_request.last, m_request.hasPrevious ? m_request.previous : nullptr, m_request.click, m_nFlags);
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kAngleCombo));
    if (combo) {
        combo->clear();
        const char* const* presets = poly_valeur::AnglePresets(m_nFlags);
        for (int i = 0; i < 8; ++i)
            combo->addItem(presets[i]);
        combo->view()->setMinimumWidth(80);
        if (combo->isEditable()) combo->setEditText(QString::fromStdString(angle));
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, combo](int index) {
            if (QLineEdit* a = Field(kAngle)) {
                a->setText(combo->itemText(index));
                a->setFocus();
            }
        });
    }
    if (QLineEdit* a = Field(kAngle)) {
        a->setText(QString::fromStdString(angle));
        a->installEventFilter(this);
    }
    if (QLineEdit* d = Field(kDistance)) d->setFocus();
    m_bDistanceLast = true;
    return result;
}

bool CDialogPolyValeur::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (int which : {0, 1}) {
            QLineEdit* field = Field(which == 0 ? kDistance : kAngle);
            if (watched != field) continue;
            m_bDistanceLast = which == 0;
            const int start = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
            const int end = field->hasSelectedText() ? start + field->selectedText().size() : start;
            m_selection[which][0] = start, m_selection[which][1] = end;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CDialogPolyValeur::TypeKey(char key) {
    const int which = m_bDistanceLast ? 0 : 1;
    QLineEdit* field = Field(which == 0 ? kDistance : kAngle);
    if (!field) return;
    std::string text = field->text().toStdString();
    int caret = m_selection[which][0];
    number_entry::TypeKey(text, caret, m_selection[which][0], m_selection[which][1], key);
    field->setText(QString::fromStdString(text));
    field->setFocus();
    field->setCursorPosition(caret);
    m_selection[which][0] = m_selection[which][1] = caret;
}

bool CDialogPolyValeur::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) != platform::kNotifyClicked || id == platform::kIdOk ||
        id == platform::kIdCancel)
        return GDialog::OnCommand(wParam, sender);
    for (std::size_t d = 0; d < kDigitKeys.size(); ++d)
        if (kDigitKeys[d] == id) {
            TypeKey(static_cast<char>('0' + d));
            return true;
        }
    if (id == kPointKey) {
        TypeKey('.');
        return true;
    }
    if (id == kBackspaceKey) {
        TypeKey(number_entry::kBackspace);
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogPolyValeur::OnOK() {
    QLineEdit* d = Field(kDistance);
    const auto distance = number_entry::Parse(d ? d->text().trimmed().toStdString() : std::string(), false);
    if (!distance || std::fabs(*distance) < 0.00001) {
        if (XAppServices* app = GetAppServices())
            app->ShowMessage(::GetString(kZeroDistance), kIconInformation);
        if (d) d->setFocus();
        return;
    }
    QLineEdit* a = Field(kAngle);
    const auto angle =
        poly_valeur::TypedAngleToRadians(a ? a->text().trimmed().toStdString() : std::string("0"), m_nFlags);
    if (m_pDistance) *m_pDistance = *distance;
    if (m_pAngle) *m_pAngle = angle ? *angle : 0;
    GDialog::OnOK();
}
