/*
 * Keeps a modal dialog in step with what the receiver reports. OnInitDialog builds the sky plot,
 * the satellite list and a timer as children of the dialog, then fills everything once; each tick
 * repeats the refresh through OnTimer. The figures come from the document's XDocLinks, and the
 * position from the last measurement of the field work. The list's row count is taken under
 * m_gnssLock, and done stops the timer.
 */
#include "fieldwork/ui/CSatelliteDialog.h"

#include "compute/ui/CSatelliteView.h"
#include "document/CSatellite.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/ui/CSatelliteLookup.h"
#include "fieldwork/ui/StationDialogFields.h"

#include <QTimer>

#include <mutex>

using namespace stationfields;

// The links are bound as a reference for the dialog's whole life, so the document must have them.
// work may be null.
CSatelliteDialog::CSatelliteDialog(CKestDoc& doc, const CFieldWork* work, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_doc(doc), m_links(*LinksOf(&doc)), m_pWork(work) {}

CSatelliteDialog::~CSatelliteDialog() = default;

namespace {

// A child that takes the place of the template's frame of that id.
template <class W> W* Replace(QWidget* dialog, QWidget* frame, W* widget) {
    // Without a frame the widget is still shown, at its default geometry.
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
    m_bGps = m_links.m_nNbSatGps > 0;
    m_bGlonass = m_links.m_nNbSatGlonass > 0;
    m_pLookup = Replace(this, GetDlgItem(kSkyPlot), new CSatelliteLookup(&m_doc, this));
    // The grid takes the place of the template's list frame, over the
    // document's satellites.
    QWidget* frame = GetDlgItem(kListe);
    m_pList = new CSatelliteView(&m_doc, this);
    if (frame) m_pList->AttachToControl(frame, FieldBookOf(&m_doc), nullptr);
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTimerMs);
    // Passing the dialog as context ends the connection with it, so the lambda cannot run on a
    // destroyed this.
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_pTimer->start();
    // The first tick comes a full interval later, so the first values are put in here.
    FillList();
    ShowFields();
    return result;
}

void CSatelliteDialog::ShowFields() {
    SetNumber(this, kPdop, m_links.m_fPDOP, 2);
    SetNumber(this, kHdop, m_links.m_fHDOP, 2);
    SetNumber(this, kVdop, m_links.m_fVDOP, 2);
    SetDialogItemText(this, kRadio, std::to_string(m_links.m_nRadio));
    SetDialogItemText(this, kGps, std::to_string(m_links.m_nNbSatGps));
    SetDialogItemText(this, kGlonass, std::to_string(m_links.m_nNbSatGlonass));
    SetDialogItemText(this, kBeidou, std::to_string(m_links.m_nNbSatBeidou));
    SetDialogItemText(this, kGalileo, std::to_string(m_links.m_nNbSatGalileo));
    const CVisee* last = m_pWork ? &m_pWork->m_lastMesure : nullptr;
    SetNumber(this, kX, last ? last->m_dXpt : 0.0, 3);
    SetNumber(this, kY, last ? last->m_dYpt : 0.0, 3);
    SetNumber(this, kZ, last ? last->m_dZpt : 0.0, 3);
}

void CSatelliteDialog::FillList() {
    if (!m_pList) return;
    // The row count is read under the receiver's lock; the paint that
    // follows takes it again.
    {
        std::lock_guard lock(m_links.m_gnssLock);
        m_pList->UpdateRowCounts();
    }
    m_pList->update();
}

void CSatelliteDialog::OnTimer() {
    if (m_pLookup) m_pLookup->update();
    FillList();
    ShowFields();
}

void CSatelliteDialog::done(int result) {
    // Stopped before the base class closes the dialog, so no tick refreshes it afterwards.
    if (m_pTimer) m_pTimer->stop();
    GModalDialog::done(result);
}
