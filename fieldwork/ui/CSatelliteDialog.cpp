#include "fieldwork/ui/CSatelliteDialog.h"

#include "document/CKestDoc.h"
#include "document/CSatellite.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/ui/CSatelliteLookup.h"
#include "fieldwork/ui/StationDialogFields.h"

#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>

#include <mutex>

using namespace stationfields;

CSatelliteDialog::CSatelliteDialog(CKestDoc& doc, const CFieldWork* work, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_doc(doc), m_pWork(work) {}

CSatelliteDialog::~CSatelliteDialog() = default;

namespace {

// A child that takes the place of the template's frame of that id.
template <class W> W* Replace(QWidget* dialog, QWidget* frame, W* widget) {
    if (frame) {
        widget->setGeometry(frame->geometry());
        frame->hide();
    }
    widget->show();
    return widget;
}

} // namespace

bool CSatelliteDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    m_bGps = m_doc.m_nNbSatGps > 0;
    m_bGlonass = m_doc.m_nNbSatGlonass > 0;
    m_pLookup = Replace(this, GetDlgItem(kSkyPlot), new CSatelliteLookup(&m_doc, this));
    m_pList = Replace(this, GetDlgItem(kListe), new QTreeWidget(this));
    m_pList->setRootIsDecorated(false);
    m_pList->setHeaderLabels({"SATELLITE", "ELEV", "CA/L1", "CA/L2", "STATUS"});
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTimerMs);
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_pTimer->start();
    FillList();
    ShowFields();
    return result;
}

void CSatelliteDialog::ShowFields() {
    SetNumber(this, kPdop, m_doc.m_fPDOP, 2);
    SetNumber(this, kHdop, m_doc.m_fHDOP, 2);
    SetNumber(this, kVdop, m_doc.m_fVDOP, 2);
    SetDialogItemText(this, kRadio, std::to_string(m_doc.m_nRadio));
    SetDialogItemText(this, kGps, std::to_string(m_doc.m_nNbSatGps));
    SetDialogItemText(this, kGlonass, std::to_string(m_doc.m_nNbSatGlonass));
    SetDialogItemText(this, kBeidou, std::to_string(m_doc.m_nNbSatBeidou));
    SetDialogItemText(this, kGalileo, std::to_string(m_doc.m_nNbSatGalileo));
    const CVisee* last = m_pWork ? &m_pWork->m_lastMesure : nullptr;
    SetNumber(this, kX, last ? last->m_dXpt : 0.0, 3);
    SetNumber(this, kY, last ? last->m_dYpt : 0.0, 3);
    SetNumber(this, kZ, last ? last->m_dZpt : 0.0, 3);
}

void CSatelliteDialog::FillList() {
    if (!m_pList) return;
    m_pList->clear();
    std::lock_guard lock(m_doc.m_gnssLock);
    for (const auto& s : m_doc.m_arSatellites) {
        if (!s) continue;
        // The constellations the dialog opened without stay out of the list.
        if ((s->m_nSysteme == 0 && !m_bGps) || (s->m_nSysteme == 1 && !m_bGlonass)) continue;
        auto* row = new QTreeWidgetItem(m_pList);
        row->setText(0, QString::number(s->m_nPRN));
        row->setText(1, QString::number(s->m_nElevation));
        row->setText(2, QString::number(s->m_nSNR1 ? s->m_nSNR1 : s->m_nSNR));
        row->setText(3, QString::number(s->m_nSNR2));
        row->setText(4, QString::number(s->m_bUtilise));
    }
}

void CSatelliteDialog::OnTimer() {
    if (m_pLookup) m_pLookup->update();
    FillList();
    ShowFields();
}

void CSatelliteDialog::done(int result) {
    if (m_pTimer) m_pTimer->stop();
    GModalDialog::done(result);
}
