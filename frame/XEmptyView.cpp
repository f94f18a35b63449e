/*
 * Builds a placeholder page with a bold title and a summary line under it, centred between two
 * stretches. The class name given at construction serves as object name and as the key to the view
 * kind; the summary is built from the document at each show.
 */
#include "frame/XEmptyView.h"

#include "document/XDocFieldBook.h"
#include "settings/Texts.h"

#include <QLabel>
#include <QVBoxLayout>

#include <string>

XEmptyView::XEmptyView(std::string viewClass, const std::string& caption, XDocFieldBook* doc)
    : m_strViewClass(std::move(viewClass)), m_pDoc(doc) {
    setObjectName(QString::fromStdString(m_strViewClass));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* title = new QLabel(QString::fromStdString(caption), this);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    m_pSummary = new QLabel(this);
    m_pSummary->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pSummary);
    layout->addStretch();
    setMinimumSize(320, 200);
}

int XEmptyView::KindOf(const std::string& viewClass) {
    // CDwgViewer and CDgnViewer share 523; a class not listed gives 0.
    static const std::pair<const char*, int> kinds[] = {
        {"CCalculView", 518},   {"CCarnetView", 519}, {"CCodeView", 520}, {"CDwgViewer", 523},
        {"CDgnViewer", 523},    {"CMetresView", 539}, {"CPadView", 541},  {"CStationView", 548},
        {"CTantiemeView", 552}, {"CVerifView", 554}};
    for (const auto& [name, kind] : kinds)
        if (viewClass == name) return kind;
    return 0;
}

QString XEmptyView::SummaryText() const {
    if (!m_pDoc) return {};
    // The table text is a translation: its markers are replaced, never
    // used as a format.
    QString text = QString::fromStdString(GetString(59901));
    // The first marker takes the observations; with it gone, the same search finds the stations'
    // marker, so these lines must keep their order.
    text.replace(text.indexOf("%d"), 2, QString::number(m_pDoc->m_arrVisees.GetCount()));
    text.replace(text.indexOf("%d"), 2, QString::number(m_pDoc->m_arrStations.GetCount()));
    return text;
}

void XEmptyView::showEvent(QShowEvent* event) {
    // Counts that change while the page is visible appear at its next show.
    m_pSummary->setText(SummaryText());
    QWidget::showEvent(event);
}
