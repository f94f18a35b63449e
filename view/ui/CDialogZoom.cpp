/*
 * Runs a frameless pad of picture buttons and returns the chosen zoom as a number. RunPad clears
 * the answer, OnInitDialog places the pad and sets the pictures that show a state, and OnCommand
 * records an answer or flips a switch, then closes the pad. Switches answer -1, so the caller has
 * no zoom to carry out. The auto-centring and voice switches change the application's options
 * directly.
 */
#include "view/ui/CDialogZoom.h"

#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "platform/gui/Commands.h"
#include "settings/XGeneralOptions.h"
#include "ui/DialogScaling.h"
#include "ui/controls/VexaButton.h"
#include "view/CCadView.h"

#include <QTimer>

namespace {
// The link of the application's current document is running.
bool CurrentLinkOpen() {
    // Looks at the application's current document, whereas the picture chosen in OnInitDialog asks
    // the view.
    XAppServices* app = GetAppServices();
    XDocLinks* doc = LinksOf(app ? app->GetCurrentDocument() : nullptr);
    return doc && doc->m_linkInstrument.m_bRunning.load();
}
} // namespace

CDialogZoom::CDialogZoom(CCadView& view, QWidget* parent) : GModalDialog(kTemplate, parent), m_view(view) {}

int CDialogZoom::RunPad() {
    // Cleared first, so closing without a button does not return the answer of an earlier run.
    m_nResult = -1;
    Run();
    return m_nResult;
}

bool CDialogZoom::OnInitDialog() {
    // The pad keeps the size of its pictures.
    const bool scaling = IsDialogScalingEnabled();
    // Scaling is off just for the base set-up, and the earlier value is put back for other
    // dialogs.
    SetDialogScalingEnabled(false);
    const bool result = GModalDialog::OnInitDialog();
    SetDialogScalingEnabled(scaling);
    setWindowFlag(Qt::FramelessWindowHint);
    if (QWidget* client = parentWidget()) {
        const QPoint corner = client->mapToGlobal(QPoint(client->width(), 0));
        // Right-aligned: in a parent 800 wide, a pad 120 wide starts 680 from the parent's left
        // edge.
        move(corner.x() - width(), corner.y());
    }
    XAppServices* app = GetAppServices();
    const bool autoCentre = app && app->GetOptions().m_bAutoCentrage != 0;
    const bool spoken = app && app->GetOptions().m_nActiverVoix != 0;
    const bool link = m_view.IsMainLinkOpen();
    if (auto* b = dynamic_cast<VexaButton*>(GetDlgItem(826)))
        b->SetPicture(link ? (autoCentre ? 827 : 826) : 828);
    if (auto* b = dynamic_cast<VexaButton*>(GetDlgItem(34713))) b->SetPicture(spoken ? 34713 : 34712);
    return result;
}

bool CDialogZoom::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) != platform::kNotifyClicked)
        return GModalDialog::OnCommand(wParam, sender);
    XAppServices* app = GetAppServices();
    switch (platform::CommandId(wParam)) {
    case 817:
        m_nResult = 0;
        break;
    case 825:
        m_nResult = 1;
        break;
    case 818:
        m_nResult = 3;
        break;
    case 819:
        m_nResult = 4;
        break;
    case 820:
        m_nResult = 5;
        break;
    case 821:
        m_nResult = 6;
        break;
    case 823:
        m_nResult = 7;
        break;
    case 822:
        m_nResult = 8;
        break;
    case 824:
        m_nResult = -1;
        break;
    case 826:
        m_nResult = -1;
        // Without a running link the button leaves the option alone and just closes the pad.
        if (app && CurrentLinkOpen()) {
            auto& on = app->GetOptions().m_bAutoCentrage;
            on = on ? 0 : 1;
        }
        break;
    case 911:
        m_nResult = -1;
        CCadView::s_bSelectionAddLatch = true;
        break;
    case 34713:
        m_nResult = -1;
        if (app) {
            auto& on = app->GetOptions().m_nActiverVoix;
            on = on ? 0 : 1;
        }
        break;
    case 34714: {
        m_nResult = -1;
        // Posted: the layer properties open once the pad has closed.
        CCadView* view = &m_view;
        // Captures the view rather than the pad, which may be gone when the timer fires.
        QTimer::singleShot(0, parentWidget() ? parentWidget() : static_cast<QWidget*>(this),
                           [view] { view->OnCommand(32853); });
        break;
    }
    default:
        return GModalDialog::OnCommand(wParam, sender);
    }
    OnOK();
    return true;
}
