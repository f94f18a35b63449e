/*
 * Opens the grid's own recordset on FCOMMUNE, closes it on destruction if still open, and accepts
 * double clicks without acting on them.
 */
#include "gis/ui/CFantoirCommuneView.h"

#include "gis/ui/FantoirViews.h"

#include <QMouseEvent>

CFantoirCommuneView::CFantoirCommuneView(QWidget* parent)
    : KestAdoListeView(kViewKind, "FANTOIRCOMMUNE", nullptr, parent) {
    streets::OpenOwnRecordset(*this, m_set, "FCOMMUNE");
}

CFantoirCommuneView::~CFantoirCommuneView() {
    if (m_set.IsOpen()) m_set.Close();
}

void CFantoirCommuneView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}
