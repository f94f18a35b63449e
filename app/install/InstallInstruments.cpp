/*
 * Connects the instrument links to the running program through one host object, registered at
 * install and withdrawn at uninstall. Reports and beeps are passed through OnUiThread, while
 * status texts and message boxes go to the main frame, which is looked up at each call. Without a
 * frame or an open site, texts fall back to stderr. The host keeps a reference to the runtime, so
 * the runtime must live until UninstallInstruments has run.
 */
#include "app/install/Install.h"

#include "app/XAppRuntime.h"
#include "app/XScriptProgress.h"
#include "app/install/Running.h"
#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "document/XDocSite.h"
#include "frame/CMainFrame.h"
#include "frame/options/GnssOptionDialogs.h"
#include "instruments/XLinkHost.h"
#include "instruments/trimble/RecepThreadProcTrimbleSDK.h"
#include "instruments/trimble/ui/TrimbleAsks.h"
#include "instruments/ui/InstrumentAsks.h"
#include "platform/system/Waits.h"
#include "settings/XGeneralOptions.h"
#include "ui/XMessageBox.h"
#include "ui/services/XLinkProgress.h"
#include "view/CDrawTool.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace {

// What the instrument links show reaches the main frame and the current
// site's report from whichever thread the link runs on.
class AppLinkHost : public XLinkHost {
public:
    explicit AppLinkHost(XAppRuntime& runtime) : m_runtime(runtime) {}
    void PrintReport(const std::string& text) override {
        // The lambda holds its own copy of the text, so it does not depend on the caller's string
        // if it runs later. The site is looked up inside it, so the report goes to whichever site
        // is current at that moment.
        install::OnUiThread([text] {
            if (CKestDoc* doc = install::RunningDocument())
                DrawingOf(doc)->PrintReportText(0, text);
            else
                std::fputs(text.c_str(), stderr);
        });
    }
    void PostStatusText(const std::string& text, bool popup) override {
        if (CMainFrame* frame = m_runtime.MainFrame())
            frame->PostStatusText(text, popup);
        else
            std::fprintf(stderr, "kestrane: %s\n", text.c_str());
    }
    void KeepStatusNotice(const std::string& text) override {
        if (CMainFrame* frame = m_runtime.MainFrame())
            frame->KeepStatusNotice(text);
        else if (!text.empty())
            std::fprintf(stderr, "kestrane: %s\n", text.c_str());
    }
    int ShowMessage(unsigned int style, const std::string& text) override {
        if (CMainFrame* frame = m_runtime.MainFrame()) return frame->SendMessageBox(text, style);
        std::fprintf(stderr, "kestrane: %s\n", text.c_str());
        return 1; // no window to ask yet: OK
    }
    void Beep(unsigned int) override {
        install::OnUiThread([] { XMessageBeep(0); });
    }
    bool IsSpeechOn() const override {
        XAppServices* app = GetAppServices();
        // Without application services, speech counts as off.
        return app && app->GetOptions().m_nActiverVoix != 0;
    }
    void ReceiverState(const XReceiverState& state) override {
        // With no site open the state is dropped, as there is nowhere to store it.
        if (CKestDoc* doc = install::RunningDocument()) LinksOf(doc)->StoreReceiverState(state);
    }
    void ScriptProgress(int percent, const std::string& text) override { m_script.Report(percent, text); }
    bool IsScriptCancelled() const override { return m_script.IsCancelled(); }
    void OpenLinkProgress(const std::string& title) override { m_linkProgress.Open(title); }
    void SetLinkProgress(int percent, const std::string& text) override {
        m_linkProgress.Progress(percent, text);
    }
    void SetLinkProgressMessage(const std::string& text) override { m_linkProgress.Message(text); }
    bool IsLinkProgressCancelled() const override { return m_linkProgress.IsCancelled(); }
    void CloseLinkProgress() override { m_linkProgress.Close(); }
    // The current site's cancel event, which the progress dialogs set.
    platform::Event* AbortEvent() override {
        XDocSite* doc = SiteOf(install::RunningDocument());
        // Null when no site is open. The event is a member of the site, so the pointer must not be
        // kept beyond the site's life.
        return doc ? &doc->m_hCancelEvent : nullptr;
    }

private:
    XAppRuntime& m_runtime;
    // The parent window is fetched through a lambda because the main frame may not exist yet when
    // the host is built. The lambda captures this, so the host must stay at one address.
    XScriptProgress m_script{[this]() -> QWidget* { return m_runtime.MainFrame(); }};
    XLinkProgress m_linkProgress{[this]() -> QWidget* { return m_runtime.MainFrame(); }};
};

std::unique_ptr<AppLinkHost> g_linkHost;

} // namespace

void InstallInstruments(XAppRuntime& runtime) {
    InstallTrimbleLink();
    InstallTrimbleDialogs();
    CDrawTool::ReceiveDistoKeys();
    g_linkHost = std::make_unique<AppLinkHost>(runtime);
    SetLinkHost(g_linkHost.get());
    InstallLinkDialogs();
    InstallGnssOptionDialogs();
    // Waits of the interface thread on a link keep the windows alive.
    platform::SetMessagePump(std::this_thread::get_id(), [] { QCoreApplication::processEvents(); });
}

void UninstallInstruments() {
    // Withdrawn before the host is destroyed, or the links would be left with a dangling pointer.
    SetLinkHost(nullptr);
    g_linkHost.reset();
    // A default thread id names no thread; with the empty function it takes the pump out.
    platform::SetMessagePump({}, {});
}
