/*
 * Runs the modal entry of one constraint's value and weight, from opening to the accepted result.
 * OnInitDialog shows both numbers and, given a document, registers a window and redirects the
 * distance meter to it. Readings then pass through OnPosted to TakeReading, while keypad clicks
 * pass through OnCommand to TypeKey; both end as text in the value field. OnOK hands the texts to
 * sketch::AcceptValue and closes only if it agrees. OK, Cancel and the destructor all go through
 * StopReadings, so the redirection never outlasts the dialog.
 */
#include "building/ui/CDialogContrainteValeur.h"

#include "building/sketch/XContrainte.h"
#include "building/sketch/XContrainteValeur.h"
#include "building/sketch/XSketchPlacement.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "platform/gui/Controls.h"
#include "platform/system/WindowPost.h"
#include "platform/text/Text.h"

#include <QLineEdit>

#include <cstdlib>

// Static, so it can still be read once the dialog is gone. A direction button writes its code here
// and a refused value puts it back to 0.
int CDialogContrainteValeur::s_exitCode = 0;

namespace {
// The keypad's buttons and the characters they type.
constexpr struct {
    int id;
    char key;
} kKeys[] = {{2130, '1'}, {2101, '2'}, {2102, '3'}, {2103, '4'}, {2104, '5'},  {2105, '6'}, {2106, '7'},
             {2107, '8'}, {2108, '9'}, {2109, '0'}, {1142, '.'}, {2156, '\b'}, {1315, 0x7F}};
// These buttons accept the dialog as OK does, after storing their code in s_exitCode.
constexpr struct {
    int id;
    int code;
} kDirections[] = {{1625, sketch::kDirectionClose},
                   {1354, sketch::kDirectionAhead},
                   {1621, sketch::kDirectionLeft},
                   {1623, sketch::kDirectionRight}};
} // namespace

CDialogContrainteValeur::CDialogContrainteValeur(XContrainte& constraint, bool degrees, QWidget* parent,
                                                 CKestDoc* doc)
    : GDialog(kTemplateId, parent), m_constraint(constraint), m_bDegrees(degrees), m_pDoc(doc) {}

CDialogContrainteValeur::~CDialogContrainteValeur() {
    StopReadings();
}

bool CDialogContrainteValeur::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    platform::SetControlText(GetDlgItem(kValeur),
                             QString::fromStdString(sketch::ShownValue(m_constraint, m_bDegrees)));
    platform::SetControlText(GetDlgItem(kPoids),
                             QString::fromStdString(platform::text::Format("%.2lf", m_constraint.m_dPoids)));
    if (auto* value = qobject_cast<QLineEdit*>(GetDlgItem(kValeur))) {
        m_nCaret = value->text().size();
        // An alignment takes no typed value: its field is disabled and the focus starts on the
        // weight.
        if (m_constraint.m_nType == XContrainte::kAlignement) {
            value->setEnabled(false);
            SetFocusField(kPoids, true);
        } else {
            SetFocusField(kValeur, true);
        }
        // A meter that types its readings as a keyboard does: the bracketed
        // reading becomes its horizontal distance.
        QObject::connect(value, &QLineEdit::textEdited, this, [value](const QString& typed) {
            // textEdited fires for the user's edits and not for setText, so replacing the text
            // below does not run this handler again. Text that does not parse as a reading is left
            // as typed.
            XDistoReading reading;
            std::string text = typed.toStdString();
            if (CDistoNotify::ParseDistoReading(reading, text, false))
                value->setText(QString::fromStdString(platform::text::Format("%.3lf", reading.Distance)));
        });
    }
    if (m_pDoc) {
        m_hWindow = platform::RegisterWindow(
            [this](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
                // Queued, so the message is handled from the dialog's event loop and not inside
                // the poster's call. With this as context, Qt drops calls still pending when the
                // dialog is destroyed.
                QMetaObject::invokeMethod(
                    this, [this, message, wParam, lParam] { OnPosted(message, wParam, lParam); },
                    Qt::QueuedConnection);
            });
        m_pDisto = std::make_unique<CDistoNotify>(LinksOf(m_pDoc)->m_linkDisto,
                                                  LinksOf(m_pDoc)->m_pDistoLibrary.get());
        // The window has to be registered first, since its handle is the address the readings are
        // sent to.
        m_pDisto->Redirect(m_hWindow);
    }
    return result;
}

void CDialogContrainteValeur::OnPosted(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // A queued message can arrive after StopReadings has reset m_pDisto; it is dropped here.
    if (message != kDistoReadingMessage || !m_pDisto || !m_pDoc) return;
    if (m_pDisto->ReadDistoMeasure(LinksOf(m_pDoc)->m_distoReading, wParam, lParam))
        TakeReading(LinksOf(m_pDoc)->m_distoReading);
}

void CDialogContrainteValeur::TakeReading(const XDistoReading& reading) {
    platform::SetControlText(GetDlgItem(kValeur),
                             QString::fromStdString(platform::text::Format("%.3lf", reading.Distance)));
}

// May run twice, as OnOK or OnCancel is followed by the destructor: the second pass finds an empty
// pointer and a zero handle and does nothing. The redirection ends before its target window is
// unregistered.
void CDialogContrainteValeur::StopReadings() {
    // The meter's receiver before this dialog gets the readings again.
    m_pDisto.reset();
    if (m_hWindow) platform::UnregisterWindow(m_hWindow);
    m_hWindow = 0;
}

void CDialogContrainteValeur::OnCancel() {
    StopReadings();
    GDialog::OnCancel();
}

void CDialogContrainteValeur::TypeKey(char key) {
    auto* value = qobject_cast<QLineEdit*>(GetDlgItem(kValeur));
    if (!value) return;
    const std::string text = value->text().toStdString();
    // The line edit keeps its caret when it loses the focus to a key.
    m_nCaret = value->cursorPosition();
    // The range the key acts on: the selection, or an empty range at the caret. With "2." selected
    // in "12.5", start is 1 and end is 3; with no selection and the caret at 4, both are 4.
    const int start = value->hasSelectedText() ? value->selectionStart() : m_nCaret;
    const int end =
        value->hasSelectedText() ? start + static_cast<int>(value->selectedText().size()) : m_nCaret;
    int caret = m_nCaret;
    const std::string typed = sketch::TypeKey(text, start, end, caret, key);
    value->setText(QString::fromStdString(typed));
    // setText clears the modified flag and moves the caret to the end, so both are set again after
    // it.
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
                // Set before OnOK, which resets it to 0 if the value is refused.
                s_exitCode = d.code;
                OnOK();
                return true;
            }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogContrainteValeur::OnOK() {
    const std::string text = platform::ControlText(GetDlgItem(kValeur)).toStdString();
    // strtod gives 0 for an empty or unreadable weight.
    const double weight =
        std::strtod(platform::ControlText(GetDlgItem(kPoids)).toStdString().c_str(), nullptr);
    // On refusal the dialog stays open with the meter still redirected, so another reading can
    // replace the value.
    if (!sketch::AcceptValue(m_constraint, text, weight, m_bDegrees)) {
        s_exitCode = 0;
        return;
    }
    StopReadings();
    GDialog::OnOK();
}
