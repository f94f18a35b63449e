#include "frame/XEmptyView.h"

#include <QLabel>
#include <QVBoxLayout>

XEmptyView::XEmptyView(std::string viewClass, CKestDoc* doc)
    : m_strViewClass(std::move(viewClass)), m_pDoc(doc) {
    setObjectName(QString::fromStdString(m_strViewClass));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QString::fromStdString(m_strViewClass), this);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    layout->addWidget(label);
    setMinimumSize(320, 200);
}
