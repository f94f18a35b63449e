// The frame of a view inside the main window, the same for every template.
// While activation is suppressed (views being switched) it skips its
// activation work.
#pragma once

#include <QMdiSubWindow>

class XDocTemplate;

class XMDIChildWnd : public QMdiSubWindow {
public:
    explicit XMDIChildWnd(const XDocTemplate* docTemplate);
    const XDocTemplate* Template() const { return m_pTemplate; }

    static bool s_bActivationSuppressed;

private:
    const XDocTemplate* m_pTemplate;
};
