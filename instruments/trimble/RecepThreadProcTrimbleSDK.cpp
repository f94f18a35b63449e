// The thread of a sensor-library link: load, connect, then run the orders
// the interface stores until the stop.
#include "instruments/trimble/RecepThreadProcTrimbleSDK.h"

#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkHooks.h"
#include "instruments/LinkOrders.h"
#include "instruments/StatusMessages.h"
#include "instruments/trimble/CTrimbleSensor.h"
#include "platform/system/Event.h"
#include "settings/XMessageHook.h"

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// A link counts as the document's when it is, by address, one of its two link members. For another
// link, or with no current document, the result is null and the thread runs without a document.
CKestDoc* DocumentOf(CRecepThreadInfo& link) {
    XAppServices* services = GetAppServices();
    CKestDoc* doc = services ? services->GetCurrentDocument() : nullptr;
    XDocLinks* links = LinksOf(doc);
    if (doc && (&links->m_linkInstrument == &link || &links->m_linkGpsAntenne == &link)) return doc;
    return nullptr;
}

} // namespace

std::uint32_t RecepThreadProcTrimbleSDK(CRecepThreadInfo& link, CKestDoc* doc) {
    std::unique_ptr<CTrimbleSensor> sensor;
    try {
        sensor = std::make_unique<CTrimbleSensor>();
    } catch (const std::exception&) {
        LinkMessage(kMbOk | kMbIconInformation, "Impossible d'initialiser l'interface Trimble, vérifier que "
                                                "le SDK Précision a bien été installé");
        return 0;
    }
    // The start chain reads the link through the sensor, so link and document are handed over
    // before connecting.
    sensor->SetRecepThreadInfo(&link, doc);
    try {
        if (!sensor->ConnectDriver()) {
            link.Post(CRecepThreadInfo::kMsgState, 3, 0);
            return 0;
        }
        sensor->OnConnect();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kestrane: the sensor link failed to start: %s\n", error.what());
        link.Post(CRecepThreadInfo::kMsgState, 3, 0);
        return 0;
    }
    for (;;) {
        if (sensor->StopRequested()) break;
        platform::Event* const events[] = {link.hStopEvent, link.hCommandEvent};
        // The stop event stands first, so index 0 means stop. The one-second limit lets the
        // StopRequested test above run even when no event is signalled.
        const int index = platform::WaitForEvents(events, -1, std::chrono::milliseconds(1000));
        if (index == 0) break;
        if (index != 1) continue;
        // Every order stored meanwhile runs, in the order stored.
        while (const auto order = TakeLinkOrder(link)) {
            // A failed order is logged and the next one still runs.
            try {
                sensor->RunOrder(*order);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "kestrane: order %d of the sensor link failed: %s\n", *order,
                             error.what());
            }
            // This leaves only the inner loop; the test at the top of the outer loop then ends the
            // thread.
            if (sensor->StopRequested()) break;
        }
    }
    try {
        sensor->EndConnection();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kestrane: the sensor link did not disconnect: %s\n", error.what());
    }
    // Orders still waiting when the stop came are dropped, not run.
    ClearLinkOrders(link);
    return 0;
}

void InstallTrimbleLink() {
    // The document is looked up when the runner is called, not at installation.
    SetSensorLinkRunner(
        [](CRecepThreadInfo& link) { return RecepThreadProcTrimbleSDK(link, DocumentOf(link)); });
}
