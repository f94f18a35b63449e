/*
 * Applies the choices of the options dialog to the running frame and shows special cursors while
 * modifier keys are held over a drawing. OnOptions lends the dialog an adapter that forwards each
 * change to the frame, its panes or the drawing host. CreateModifierCursors draws the cursors and
 * installs one application-wide key filter, which asks ModifierCursorFor which cursor suits the
 * keys. The frame's m_bModifierCursorShown records whether an override cursor is in place, so that
 * each one set is also restored.
 */
#include "frame/CMainFrame.h"

#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "frame/XDockablePane.h"
#include "frame/XPaneMesureDialog.h"
#include "frame/options/COptionDialog.h"
#include "platform/drawing/HostServices.h"
#include "properties/ui/CCommandBar.h"
#include "settings/XGeneralOptions.h"
#include "view/CCadView.h"
#include "view/XCadView.h"
#include "view/ui/XCadViewWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// What the options dialog's OK changes in the frame.
class FrameOptions : public XOptionFrame {
public:
    explicit FrameOptions(CMainFrame& frame) : m_frame(frame) {}
    // One aperture serves both back-ends; the DWG one takes it only while
    // a document is open.
    void SetSnapAperture(int size) override {
        XAppServices* app = GetAppServices();
        // In DWG mode the size is ignored while no document is open; in the other mode it is set
        // with or without one.
        if (!app || (app->IsDwgMode() && !app->GetCurrentDocument())) return;
        platform::drawing::HostServices::SetAperture(size);
    }
    void CreateModifierCursors() override { m_frame.CreateModifierCursors(); }
    void ReloadPalettes() override {
        // The palettes hold nothing before a drawing view attached to them.
        XAppServices* app = GetAppServices();
        if (!app || !app->GetCurrentDocument()) return;
        if (auto* objets =
                m_frame.ObjetsPane() ? dynamic_cast<CCommandBar*>(m_frame.ObjetsPane()->widget()) : nullptr)
            objets->List()->LoadPalette();
        if (auto* pile =
                m_frame.PilePane() ? dynamic_cast<CCommandBar*>(m_frame.PilePane()->widget()) : nullptr)
            pile->LoadPaletteIni();
    }
    void ApplyMDITabs() override { m_frame.ApplyMDITabs(); }
    void RebuildRibbon() override { m_frame.RebuildRibbon(); }
    // Gives a view only when the instrument link runs and the current window is a drawing view of
    // that same site; each missing piece gives null.
    CCadView* MeasuringView() override {
        XAppServices* app = GetAppServices();
        XDocLinks* doc = LinksOf(app ? app->GetCurrentDocument() : nullptr);
        if (!doc || !doc->m_linkInstrument.m_bRunning.load()) return nullptr;
        QMdiSubWindow* child = m_frame.MdiArea() ? m_frame.MdiArea()->currentSubWindow() : nullptr;
        auto* widget = child ? dynamic_cast<XCadViewWidget*>(child->widget()) : nullptr;
        CCadView* view = widget ? widget->View() : nullptr;
        // The current window may belong to another site than the one whose link runs, so the two
        // documents are compared.
        return view && LinksOf(view->GetDocument()) == doc ? view : nullptr;
    }
    void ShowMeasurePane(bool shown) override {
        if (XPaneMesureDialog* pane = m_frame.MesurePane()) pane->setVisible(shown);
    }
    QWidget* MeasurePaneButton() override {
        XPaneMesureDialog* pane = m_frame.MesurePane();
        return pane ? pane->GetDlgItem(4054) : nullptr;
    }
    void SetCompass(bool on) override {
        if (on)
            m_frame.StartSensors();
        else
            m_frame.ReleaseSensors();
    }

private:
    CMainFrame& m_frame;
};

// A black frame with a white one just inside stays visible on light and dark drawings. The cross
// reaches 4 pixels each way from the middle: for 115 by 95 it is centred on (57, 47), the hot spot
// given to that cursor.
QPixmap CursorPicture(int width, int height) {
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(0, 0, width - 1, height - 1);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(1, 1, width - 3, height - 3);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(width / 2, height / 2 - 4, width / 2, height / 2 + 4);
    painter.drawLine(width / 2 - 4, height / 2, width / 2 + 4, height / 2);
    return picture;
}

bool IsDrawingView(QWidget* widget) {
    for (; widget; widget = widget->parentWidget())
        if (dynamic_cast<XCadView*>(widget)) return true;
    return false;
}

} // namespace

// Shows a modifier cursor over the drawing views while its keys are held.
class ModifierCursorFilter : public QObject {
public:
    explicit ModifierCursorFilter(CMainFrame& frame) : QObject(&frame), m_frame(frame) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The modifiers of a Qt key event are those that hold after it, so releasing Ctrl already
        // reports it as up. The event itself is passed on, not consumed.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            Update(static_cast<QKeyEvent*>(event)->modifiers());
        return QObject::eventFilter(watched, event);
    }

    void Update(Qt::KeyboardModifiers keys) {
        const QCursor* cursor = m_frame.ModifierCursorFor(keys);
        if (cursor && !IsDrawingView(QApplication::widgetAt(QCursor::pos()))) cursor = nullptr;
        // Qt stacks override cursors. Removing ours before setting another keeps at most one of
        // them on the stack, so one restore is enough when the keys are released.
        if (m_frame.m_bModifierCursorShown) {
            QApplication::restoreOverrideCursor();
            m_frame.m_bModifierCursorShown = false;
        }
        if (cursor) {
            QApplication::setOverrideCursor(*cursor);
            m_frame.m_bModifierCursorShown = true;
        }
    }

private:
    CMainFrame& m_frame;
};

void CMainFrame::OnOptions() {
    // The adapter lives on the stack for this call, so the dialog must not keep the pointer after
    // it returns.
    FrameOptions frame(*this);
    RunOptionDialog(&frame);
}

void CMainFrame::CreateModifierCursors() {
    // The clamp keeps the picture valid: a stored 0 gives 1 pixel, a stored 1000 gives 256. On
    // later calls the cursors are replaced but the filter is not installed again.
    const int side = std::clamp<int>(Options().m_wPaletteTailleIcone, 1, 256);
    m_modifierCursors[0] = QCursor(CursorPicture(side, side), side / 2, side / 2);
    m_modifierCursors[1] = QCursor(CursorPicture(115, 95), 57, 47);
    if (!m_bModifierFilter && qApp) {
        // Owned by the frame: it stops watching when the frame goes.
        qApp->installEventFilter(new ModifierCursorFilter(*this));
        m_bModifierFilter = true;
    }
}

// The match is exact over Ctrl, Shift and Alt: Ctrl+Shift gives the first cursor, Ctrl+Alt the
// second, all three together none. Other flags, such as the keypad's, are masked off first.
const QCursor* CMainFrame::ModifierCursorFor(Qt::KeyboardModifiers keys) const {
    const Qt::KeyboardModifiers held = keys & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (held == (Qt::ControlModifier | Qt::ShiftModifier)) return &m_modifierCursors[0];
    if (held == (Qt::ControlModifier | Qt::AltModifier)) return &m_modifierCursors[1];
    return nullptr;
}
