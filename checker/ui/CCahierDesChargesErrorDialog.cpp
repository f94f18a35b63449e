/*
 * Shows the errors of a base-map check in a list, with the detail of the selected one, and steers
 * the drawing view to the element at fault. Selecting a row drives everything: it updates the
 * detail, centres the view and highlights the element. The view may be null, in which case the
 * list and the detail still work. A list row serves directly as an index into the checker's
 * errors, so both must keep the same order while the dialog is open.
 */
#include "checker/ui/CCahierDesChargesErrorDialog.h"

#include "checker/lorvex/CVerificateurFondDePlan.h"
#include "checker/ui/CheckerAsks.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/gui/Commands.h"

#include <QLabel>
#include <QListWidget>

using namespace platform::drawing;

CCahierDesChargesErrorDialog::CCahierDesChargesErrorDialog(const CVerificateurFondDePlan& checker,
                                                           XFondDePlanView* view, QWidget* parent)
    : GDialog(kTemplateId, parent), m_checker(checker), m_pView(view) {}

bool CCahierDesChargesErrorDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kErreurs))) {
        for (const auto& error : m_checker.Erreurs())
            list->addItem(QString::fromStdString(error->m_strSummary));
        // Connected after the list is filled and before row 0 is selected, so that this first
        // selection runs the handler and shows the first error at once.
        connect(list, &QListWidget::currentRowChanged, this, [this](int) { OnSelChangeErreurs(); });
        if (list->count() > 0) list->setCurrentRow(0);
    }
    return result;
}

void CCahierDesChargesErrorDialog::OnSelChangeErreurs() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kErreurs));
    // A missing list and a list without selection both give -1, which the range test below rejects
    // before the cast to an unsigned index can matter.
    const int row = list ? list->currentRow() : -1;
    const auto& errors = m_checker.Erreurs();
    const bool selected = row >= 0 && static_cast<std::size_t>(row) < errors.size();
    // Without a valid row the previous text stays in m_strDetail and is shown again.
    if (selected) m_strDetail = errors[static_cast<std::size_t>(row)]->m_strDetail;
    if (auto* detail = qobject_cast<QLabel*>(GetDlgItem(kDetail)))
        detail->setText(QString::fromStdString(m_strDetail));
    if (!selected || !m_pView) return;
    const DgElementId id = errors[static_cast<std::size_t>(row)]->m_idElement;
    // An element gone since the run, or without extents, leaves the view where it is.
    try {
        auto element = id.Open<DgGraphicsElement>();
        Extents3d box;
        // The view is centred on the middle of the extents: x from 10 to 30 gives 20.
        if (element->GetRange(box) && box.IsValid()) {
            const Point3d& a = box.MinPoint();
            const Point3d& b = box.MaxPoint();
            m_pView->CenterOnWorldPoint(
                Point3d((a.x() + b.x()) / 2, (a.y() + b.y()) / 2, (a.z() + b.z()) / 2));
        }
    } catch (const std::exception&) {
    }
    // Runs even when the block above threw or found no extents, so the highlight does not depend
    // on the centring.
    m_pView->HighlightElement(id);
}

void CCahierDesChargesErrorDialog::OnZoomPlus() {
    if (m_pView) m_pView->PostViewCommand(kViewZoomIn);
}

void CCahierDesChargesErrorDialog::OnZoomMoins() {
    if (m_pView) m_pView->PostViewCommand(kViewZoomOut);
}

// Only clicks on the two zoom buttons are consumed here; every other command or notification goes
// on to the base class.
bool CCahierDesChargesErrorDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (static_cast<int>(platform::CommandId(wParam))) {
        case kZoomPlus:
            OnZoomPlus();
            return true;
        case kZoomMoins:
            OnZoomMoins();
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

// DoModal returns once the dialog is closed, so checker and view must stay alive for the length of
// this call.
void ShowBaseMapErrors(const CVerificateurFondDePlan& checker, XFondDePlanView* view, QWidget* parent) {
    CCahierDesChargesErrorDialog dialog(checker, view, parent);
    dialog.DoModal();
}
