/*
 * Shows one docked window for several view panes by swapping the pane it works for. Attach hooks a
 * view's pane; when that pane shows or binds, Use makes it the current one and BindRecord ties the
 * entry fields to its variables and to the stake-out record. Commands then go from the window to
 * the current pane, whose rules come back through ApplyControls as visible, enabled and pictured
 * controls. With no view's pane current, m_own stands in, so Bar() has a pane to return at any
 * time.
 */
#include "frame/CDialogBarImplantationDeportPane.h"

#include "settings/Texts.h"
#include "ui/controls/CustomControls.h"
#include "ui/controls/VexaButton.h"
#include "ui/fields/GEntryField.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"

#include <QAbstractButton>
#include <QPointer>
#include <QToolTip>

#include <algorithm>

namespace {

using Deport = CDialogBarImplantationDeport;

// Every control whose state the pane's rules decide.
constexpr int kRuled[] = {Deport::kEditPente,      Deport::kEditRatioH,   Deport::kTextRatio,
                          Deport::kEditRatioV,     Deport::kEditDeltaZ,   Deport::kEditAltitude,
                          Deport::kBtnPente2,      Deport::kEditPente2,   Deport::kEditRatio2H,
                          Deport::kTextRatio2,     Deport::kEditRatio2V,  Deport::kEditPK0,
                          Deport::kEditPas,        Deport::kEditOffsetPK, Deport::kCheckPKFlottant,
                          Deport::kBtnOrigineZero, Deport::kBtnPKCourant};
constexpr int kButtons[] = {Deport::kBtnPosition, Deport::kBtnPente, Deport::kBtnPente2};

} // namespace

CDialogBarImplantationDeportPane::CDialogBarImplantationDeportPane(bool pk, QWidget* parent)
    : XDialogBar(pk ? kTemplatePK : kTemplateOffset, parent), m_own(pk) {
    // The two windows get distinct names, "pane35245" for the PK one and "pane35244" for the
    // other.
    setObjectName(QStringLiteral("pane%1").arg(pk ? kWindowPK : kWindowOffset));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // m_own needs its callbacks before a view's pane takes over, since the window works on it
    // until then.
    Use(m_own);
}

// The attached panes can outlive the window, so their callbacks are emptied here; onDestroy takes
// a pane that goes first out of the list, which keeps these pointers valid.
CDialogBarImplantationDeportPane::~CDialogBarImplantationDeportPane() {
    for (Deport* bar : m_attached) {
        bar->onShow = {};
        bar->onBind = {};
        bar->readFields = {};
        bar->displayField = {};
        bar->onControlsChanged = {};
        bar->onDestroy = {};
    }
}

void CDialogBarImplantationDeportPane::Attach(Deport& bar) {
    // A second Attach of the same pane changes nothing, so the list holds it once.
    if (std::find(m_attached.begin(), m_attached.end(), &bar) != m_attached.end()) return;
    m_attached.push_back(&bar);
    QPointer<CDialogBarImplantationDeportPane> self(this);
    bar.onShow = [self, &bar](bool show) {
        if (!self) return;
        // Only showing takes the window over. A hide request from a pane that is not the current
        // one is ignored, otherwise it would close the window under the view using it.
        if (show) self->Use(bar);
        if (self->m_pBar == &bar) self->setVisible(show);
    };
    bar.onBind = [self, &bar](CibleImplantation* record) {
        if (!self || !record) return;
        // Use comes first because BindRecord takes the slope, ratio and height variables from
        // Bar().
        self->Use(bar);
        self->BindRecord(*record);
    };
    bar.onDestroy = [self, &bar] {
        if (!self) return;
        auto& list = self->m_attached;
        list.erase(std::remove(list.begin(), list.end(), &bar), list.end());
        // The fields still point into the pane being destroyed. Going back to m_own and binding
        // its record replaces those pointers before the memory goes; a pane that is not current
        // has no fields here and just leaves the list.
        if (self->m_pBar == &bar) {
            self->m_pBar = nullptr;
            self->Use(self->m_own);
            self->BindRecord(self->m_own.Target());
            self->hide();
        }
    };
}

void CDialogBarImplantationDeportPane::Use(Deport& bar) {
    // A null m_pBar stands for m_own, which is how Bar() reads it.
    m_pBar = &bar == &m_own ? nullptr : &bar;
    QPointer<CDialogBarImplantationDeportPane> self(this);
    // Once the window is gone there is nothing to read, so the answer is true and the caller is
    // not held back.
    bar.readFields = [self] { return !self || self->ReadFields(); };
    bar.displayField = [self](int id) {
        if (!self) return;
        // Id 0 asks for the whole set of fields, any other id for that single field.
        if (id == 0)
            self->DisplayFields(true);
        else
            self->DisplayField(static_cast<unsigned>(id));
    };
    bar.onControlsChanged = [self] {
        if (self) self->ApplyControls();
    };
}

void CDialogBarImplantationDeportPane::BindControls() {
    // Docked beside the other panes, the pane keeps its template's size.
    if (Content()) Content()->setMinimumSize(DefaultSize());
    BindRecord(Bar().Target());
    Bar().BindFields();
}

void CDialogBarImplantationDeportPane::BindRecord(CibleImplantation& r) {
    // Before the controls exist there is nothing to bind; BindControls later binds the current
    // pane's target.
    if (!Content()) return;
    // Fields let go of their controls before they are removed, so that the new fields can attach
    // to the same controls.
    for (int i = 0; i < GetFieldCount(); ++i)
        GetFieldAt(i)->DetachControl();
    RemoveAllFields();
    Deport& bar = Bar();
    // One list serves both templates: an id the loaded template lacks gets no field. The variable
    // is passed by address, so the record and the pane must stay alive until the next BindRecord.
    auto number = [this](int id, double* var) {
        QWidget* control = GetDlgItem(id);
        if (!control) return;
        GEntryField* f = AddField(static_cast<unsigned>(id), var)->SetDigits(15, 3)->SetPicture("*15.3");
        f->AttachControl(control, true);
    };
    number(Deport::kEditDeport, &r.m_dDeport);
    number(Deport::kEditPente, &bar.m_dPente);
    number(Deport::kEditRatioH, &bar.m_dRatioH);
    number(Deport::kEditRatioV, &bar.m_dRatioV);
    number(Deport::kEditDeltaZ, &bar.m_dDeltaZ);
    number(Deport::kEditAltitude, &bar.m_dAltitude);
    number(Deport::kEditPente2, &bar.m_dPente2);
    number(Deport::kEditRatio2H, &bar.m_dRatio2H);
    number(Deport::kEditRatio2V, &bar.m_dRatio2V);
    if (QWidget* check = GetDlgItem(Deport::kCheckEntreeEnTerre))
        AddField(Deport::kCheckEntreeEnTerre, &r.m_bPente, 0, 0)->AttachControl(check, false);
    number(Deport::kEditPK0, &r.m_dPK0);
    number(Deport::kEditPas, &r.m_dPas);
    number(Deport::kEditOffsetPK, &r.m_dOriginePas);
}

bool CDialogBarImplantationDeportPane::ReadFields() {
    // Field id 0 means that no field is invalid.
    const unsigned refused = GetFirstInvalidField();
    if (refused == 0) return true;
    // A number half typed ("-", "") is not worth a message box: the field says so.
    if (QWidget* control = GetDlgItem(static_cast<int>(refused)))
        QToolTip::showText(control->mapToGlobal(QPoint(0, control->height())),
                           QString::fromStdString(GetString(kStrRefused)), control);
    return false;
}

void CDialogBarImplantationDeportPane::ApplyControls() {
    Deport& bar = Bar();
    // The same list covers both templates, so controls absent from this one are skipped.
    for (int id : kRuled) {
        QWidget* control = GetDlgItem(id);
        if (!control) continue;
        const Deport::ControlState state = bar.Control(id);
        control->setVisible(state.shown);
        control->setEnabled(state.enabled);
    }
    for (int id : kButtons) {
        auto* button = dynamic_cast<VexaButton*>(GetDlgItem(id));
        if (!button) continue;
        const Deport::Face face = bar.ButtonFace(id);
        // An image of 0 keeps the picture the button already has, whereas a text of 0 clears its
        // text.
        if (face.image) button->SetPicture(static_cast<unsigned>(face.image));
        // The text right of the picture, in the button's own text layout.
        if (face.text)
            SetControlTextLayout(button, QString::fromStdString(GetString(face.text)), 0x2A, 2);
        else
            button->SetText(QString());
        button->update();
    }
    // The tick is taken from the record each time, so it follows changes made elsewhere than by a
    // click.
    if (auto* floating = qobject_cast<QAbstractButton*>(GetDlgItem(Deport::kCheckPKFlottant)))
        floating->setChecked(bar.Target().m_bSuiviCanne != 0);
}

bool CDialogBarImplantationDeportPane::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    Deport& bar = Bar();
    if (code == platform::kNotifyChange) {
        // The pane's own refreshes run no handler.
        if (m_bDisplaying) return true;
        return bar.OnFieldChanged(id);
    }
    if (code != platform::kNotifyClicked) return XDialogBar::OnCommand(wParam, sender);
    bool enabled = true;
    // A click on a command the pane reports as disabled is swallowed here, so the base class does
    // not get it either.
    if (bar.OnUpdateCommand(id, enabled) && !enabled) return true;
    if (bar.OnCommand(id)) {
        // A handled command may change what is shown or enabled, hence the refresh; a command the
        // pane does not take goes to the base class.
        ApplyControls();
        return true;
    }
    return XDialogBar::OnCommand(wParam, sender);
}
