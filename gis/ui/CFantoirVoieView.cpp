/*
 * Ties the street grid to its own recordset on VOIES for the view's lifetime and swallows double
 * clicks.
 */
#include "gis/ui/CFantoirVoieView.h"

#include "gis/ui/FantoirViews.h"

#include <QMouseEvent>

CFantoirVoieView::CFantoirVoieView(QWidget* parent)
    : KestAdoListeView(kViewKind, "FANTOIRVOIE", nullptr, parent) {
    streets::OpenOwnRecordset(*this, m_set, "VOIES");
}

CFantoirVoieView::~CFantoirVoieView() {
    if (m_set.IsOpen()) m_set.Close();
}

void CFantoirVoieView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}
