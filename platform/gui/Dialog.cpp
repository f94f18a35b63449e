/*
 * Turns a parsed template into child widgets and routes Return, Escape and closing into OnCommand.
 * Create loads the template, sizes the window, makes the controls and only then calls
 * OnInitDialog; DoModal adds the event loop. OnCommand picks OnOK or OnCancel, whose base versions
 * leave the loop through EndDialog. Pixel geometry comes from MapDialogRect, which caches the
 * font's measures.
 */
#include "platform/gui/Dialog.h"

#include "platform/gui/Controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>

#include <algorithm>

namespace platform {

Dialog::Dialog(int templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId) {}

bool Dialog::Create() {
    if (m_created) return true;
    m_template = LoadDialogTemplate(m_templateId);
    if (!m_template) return false;
    setWindowTitle(QString::fromStdString(m_template->title));
    if (m_template->style & kStyleNoCaption) setWindowFlag(Qt::FramelessWindowHint, true);
    const QRect r = MapDialogRect(QRect(0, 0, m_template->width, m_template->height));
    resize(r.size());
    std::vector<QWidget*> made;
    CreateControls(*m_template, QPoint(0, 0), true, made);
    // Set before OnInitDialog runs, so that a Create call made from inside it returns at once
    // instead of building the controls twice.
    m_created = true;
    OnInitDialog();
    return true;
}

int Dialog::DoModal() {
    if (!Create()) return -1;
    return exec();
}

void Dialog::EndDialog(int result) {
    // Must be done(), not accept() or reject(): those are overridden to go through OnCommand and
    // would come back here without end.
    done(result);
}

QWidget* Dialog::GetDlgItem(int id) const {
    return FindControl(this, id);
}

QRect Dialog::MapDialogRect(const QRect& units) const {
    if (!m_units.known || m_units.font != font()) {
        const QFontMetrics fm(font());
        m_units.font = font();
        // Mean letter width, rounded: 364 pixels for the 52 letters give 364 / 26 = 14, then (14 +
        // 1) / 2 = 7. With a height of 16, the unit rectangle 10, 10, 50 x 14 becomes 17, 20, 87 x
        // 28 pixels.
        m_units.average =
            (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 +
             1) /
            2;
        m_units.height = fm.height();
        m_units.known = true;
    }
    const int avg = m_units.average, height = m_units.height;
    auto x = [&](int v) { return v * avg / 4; };
    auto y = [&](int v) { return v * height / 8; };
    return QRect(QPoint(x(units.left()), y(units.top())), QSize(x(units.width()), y(units.height())));
}

bool Dialog::HasCaption() const {
    return !(windowFlags() & Qt::FramelessWindowHint);
}

bool Dialog::CreateControls(const DialogTemplate& tmpl, QPoint origin, bool visible,
                            std::vector<QWidget*>& made) {
    for (const auto& item : tmpl.controls) {
        QWidget* w = CreateControl(item, this);
        if (!w) return false;
        QRect r = MapDialogRect(QRect(item.x, item.y, item.width, item.height)).translated(origin);
        // A combo box's template height is the extent of its open list, as
        // dialog templates give it; the box itself is one line high.
        if (auto* combo = qobject_cast<QComboBox*>(w))
            r.setHeight(std::min(r.height(), combo->sizeHint().height()));
        w->setGeometry(r);
        // An explicit hide() keeps the control hidden when the dialog is shown later. A child
        // added to a dialog already on screen needs its own show(); before that, it appears
        // together with the dialog.
        if (!visible || (item.style & kStyleHidden))
            w->hide();
        else if (isVisible())
            w->show();
        made.push_back(w);
    }
    return true;
}

bool Dialog::OnCommand(std::uint32_t wParam, QWidget*) {
    // Focus and change notifications stop here, so an edit whose id is 1 or 2 cannot close the
    // dialog by being typed in.
    if (CommandCode(wParam) != kNotifyClicked) return false;
    switch (CommandId(wParam)) {
    case kIdOk:
        OnOK();
        return true;
    case kIdCancel:
        OnCancel();
        return true;
    default:
        return false;
    }
}

void Dialog::reject() {
    OnCommand(MakeCommand(kIdCancel, kNotifyClicked), nullptr);
}

void Dialog::accept() {
    OnCommand(MakeCommand(kIdOk, kNotifyClicked), nullptr);
}

void Dialog::keyPressEvent(QKeyEvent* event) {
    // The Enter key of the numeric pad carries KeypadModifier, so that one modifier is let
    // through.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()); button && button->isEnabled()) {
            button->click();
            return;
        }
        // Without an enabled button in focus, the last control marked "default" gives the id, or
        // OK if there is none.
        int id = kIdOk;
        if (m_template)
            for (const auto& c : m_template->controls)
                if (c.style & kStyleDefault) id = c.id;
        OnCommand(MakeCommand(static_cast<std::uint32_t>(id), kNotifyClicked), GetDlgItem(id));
        return;
    }
    if (event->key() == Qt::Key_Escape && !event->modifiers()) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace platform
