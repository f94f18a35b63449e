/*
 * Holds the program-wide settings for dialog scaling and applies them to a dialog.
 * ScaleDialogToScreen measures the screen, lets ComputeScaledPlacement choose factor and
 * rectangle, and enlarges the dialog with its children and font. If LocateCompanionWindow has
 * recorded a window beforehand, the dialog is then centred over it. The state is kept in plain
 * globals without locking.
 */
#include "ui/DialogScaling.h"

#include "ui/XExtendedDialog.h"

#include "platform/gui/Controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {
// ScaleDialogToScreen does not consult this switch; callers ask for it through
// IsDialogScalingEnabled.
bool g_scalingEnabled = false;
double g_scaleFactor = 1.0;
CompanionWindowInfo g_companion;
bool g_largeFont = false;
// A ceiling for the factor. At 1.0 or below, ScaleDialogToScreen skips scaling unless fit is asked
// for.
double g_maxZoom = 10.0;
constexpr const char* kCompanionPrefixes[] = {"Pendrake Portail", "Tessaline", "Oskerby"};
} // namespace

bool IsLargeFontLayout() {
    return g_largeFont;
}
void SetLargeFontLayout(bool on) {
    g_largeFont = on;
}
void SetDialogMaxZoom(double factor) {
    g_maxZoom = factor;
}
double DialogMaxZoom() {
    return g_maxZoom;
}

bool IsDialogScalingEnabled() {
    return g_scalingEnabled;
}

void SetDialogScalingEnabled(bool on) {
    g_scalingEnabled = on;
}

double DialogScaleFactor() {
    return g_scaleFactor;
}

const CompanionWindowInfo& CompanionWindow() {
    return g_companion;
}

// Records the first visible top-level window whose title starts with a known prefix. When none is
// found it returns null but keeps the earlier record, which only ForgetCompanionWindow clears.
QWidget* LocateCompanionWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QString title = w->windowTitle();
        for (const char* prefix : kCompanionPrefixes) {
            if (!w->isVisible() || !title.startsWith(QLatin1String(prefix))) continue;
            g_companion.window = w;
            g_companion.rect = w->frameGeometry();
            const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
            const double sx = screen ? screen->logicalDotsPerInchX() / 96.0 : 1.0;
            const double sy = screen ? screen->logicalDotsPerInchY() / 96.0 : 1.0;
            const QPoint work = screen ? screen->availableGeometry().topLeft() : QPoint();
            const QRect& r = g_companion.rect;
            // Shifts the position by the part of the work area's offset that scaling adds, and
            // divides the size by the scale. At scale 1.25 with a work area starting at 100, a
            // left edge of 300 becomes 300 - (100 - 80) = 280, and a width of 1000 becomes 800.
            const int left = r.left() - static_cast<int>(work.x() - work.x() / sx);
            const int top = r.top() - static_cast<int>(work.y() - work.y() / sy);
            g_companion.rect96dpi = QRect(QPoint(left, top), QSize(static_cast<int>(r.width() / sx),
                                                                   static_cast<int>(r.height() / sy)));
            return w;
        }
    }
    return nullptr;
}

void ForgetCompanionWindow() {
    g_companion = CompanionWindowInfo{};
}

// For a 1920 x 1080 screen with 40 reserved below and a 400 x 300 dialog, the factor starts at
// 1920 / 800 * 1.5 = 3.6. The height would be 1080, more than the 1040 available, so the factor
// drops to 1040 / 300, about 3.467. The result is 1386 x 1040 at left 267, top 0.
ScaledPlacement ComputeScaledPlacement(int W, int H, int reserveX, int reserveY, QSize dialog, bool fit,
                                       double maxZoom) {
    ScaledPlacement out;
    const double AW = W - reserveX, AH = H - reserveY;
    double factor = std::max(AW, AH) / 800.0 * 1.5;
    const double w = dialog.width(), h = dialog.height();
    if (w * factor > AW || h * factor > AH) factor = std::min(AW / w, AH / h);
    // fit takes the largest factor at which both sides have room, and maxZoom does not limit it.
    if (fit) factor = std::min(AW / w, AH / h);
    if (w != 0 && w * factor >= AW) factor = AW / w;
    if (h != 0 && h * factor >= AH) factor = AH / h;
    if (!fit) factor = std::min(factor, maxZoom);
    out.factor = factor;
    // Truncated, with room for the binary error of the factor (3.6 is 3.5999...).
    const int nw = static_cast<int>(w * factor + 1e-9), nh = static_cast<int>(h * factor + 1e-9);
    int left = static_cast<int>(AW) / 2 - nw / 2;
    int top = static_cast<int>(AH) / 2 - nh / 2;
    QRect r(left, top, nw, nh);
    if (r.left() < reserveX) r.moveLeft(reserveX);
    if (r.left() + r.width() > W) r.moveLeft(W - r.width());
    if (r.top() > reserveY) r.moveTop(r.top() + (r.top() - reserveY));
    out.rect = r;
    return out;
}

void ScaleDialogToScreen(QWidget* dialog, XExtendedDialog* part, bool fit) {
    if (!dialog) return;
    const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    const QRect full = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect avail = screen ? screen->availableGeometry() : full;
    const int W = full.width(), H = full.height();
    if (fit || DialogMaxZoom() > 1.0) {
        // The task bar's room, as the work area leaves it out.
        int reserveX = 0, reserveY = 0;
        // If the work area has the full height, the reserved room is taken from the width;
        // otherwise from the height.
        if (avail.height() == H)
            reserveX = W - avail.width();
        else
            reserveY = H - avail.height();
        const double AW = W - reserveX, AH = H - reserveY;
        g_scaleFactor = std::max(AW, AH) / 800.0;
        if (IsLargeFontLayout()) {
            const ScaledPlacement placed =
                ComputeScaledPlacement(W, H, reserveX, reserveY, dialog->size(), fit, DialogMaxZoom());
            g_scaleFactor = placed.factor;
            dialog->setGeometry(placed.rect);
            // The font grows with the dialog, never shrinks.
            QFont font = part && part->m_font ? *part->m_font : dialog->font();
            // pixelSize is -1 for a font set in points, so the height from its metrics is used
            // instead.
            const int old = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
            const int scaled = static_cast<int>(old * g_scaleFactor);
            font.setPixelSize(std::max(std::abs(old), std::abs(scaled)));
            if (part) part->m_font = font;
            for (QObject* o : dialog->children()) {
                auto* child = qobject_cast<QWidget*>(o);
                // Only direct children are resized; child windows have a geometry of their own and
                // are left out.
                if (!child || child->isWindow()) continue;
                const QRect g = child->geometry();
                auto s = [](int v) { return static_cast<int>(v * g_scaleFactor); };
                // Scales the far edges instead of the sizes, so that neighbours still touch. At
                // 1.5, a child from 10 to 14 becomes 15 to 21, and the next one, starting at 15,
                // starts at 22. The +1 and -1 are there because QRect's right() is the last pixel
                // inside.
                child->setGeometry(QRect(QPoint(s(g.left()), s(g.top())),
                                         QPoint(s(g.right() + 1) - 1, s(g.bottom() + 1) - 1)));
                if (auto* combo = qobject_cast<QComboBox*>(child))
                    combo->view()->setMinimumWidth(child->width());
                child->setFont(font);
            }
            dialog->update();
            // Reset only now, since the loop above reads the global factor for each child.
            g_scaleFactor = 1.0;
        }
    }
    if (g_companion.window) {
        // Changing a window flag hides a visible widget, which is another reason for the show()
        // that follows. The centre comes from the rectangle recorded when the companion was
        // located, not from its present position.
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        dialog->show(); // shown first, so that its frame is known
        QRect r = dialog->frameGeometry();
        r.moveCenter(g_companion.rect.center());
        dialog->move(r.topLeft());
    }
}
