#include "frame/XMDIChildWnd.h"

#include "frame/XDocTemplate.h"

bool XMDIChildWnd::s_bActivationSuppressed = false;

XMDIChildWnd::XMDIChildWnd(const XDocTemplate* docTemplate) : m_pTemplate(docTemplate) {
    setWindowTitle(QString::fromStdString(docTemplate->GetDocString(1)));
}
