// The instrument links of the survey document: the main instrument, the GNSS
// antenna, the distance meter and the detector, their worker threads and the
// correction stream, and the GNSS receiver state that the decoders of the
// links write.
//
// A link thread, a decoder or a window that starts, stops or reads a link
// takes this part of the document.
#pragma once

#include "document/CBubble.h"
#include "document/CSatellite.h"
#include "instruments/CDistoNotify.h"
#include "instruments/CLinkThread.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/NtripStream.h"
#include "instruments/XLinkView.h"
#include "platform/system/Event.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CAssociationEllipseProjection;
class CReceptionCarnetDialog;
struct XReceiverState;

class XDocLinks : public XReceptionTarget {
public:
    ~XDocLinks() override;

    // What this part asks of the whole document.
    virtual void UpdateAllViews(const void* sender, int hint, const void* object = nullptr) = 0;
    virtual CAssociationEllipseProjection* GetCoordinateSystem() const = 0;

    CRecepThreadInfo m_linkInstrument;
    CRecepThreadInfo m_linkGpsAntenne;
    CRecepThreadInfo m_linkDisto;

    // The distance meter's last reading, and its vendor library when one was
    // loaded (never on this system).
    XDistoReading m_distoReading;
    std::unique_ptr<XDistoLibrary> m_pDistoLibrary;
    CRecepThreadInfo m_linkDetecteur;

    // The links' worker threads: a link is connected exactly while its
    // pointer is set. Threads that did not end within a stop's bound wait in
    // m_endingThreads until they do (they are joined at the latest with the
    // document).
    std::unique_ptr<CLinkThread> m_pThreadInstrument;
    std::unique_ptr<CLinkThread> m_pThreadGpsAntenne;
    std::unique_ptr<CLinkThread> m_pThreadDisto;
    std::unique_ptr<CLinkThread> m_pThreadDetecteur;
    std::vector<std::unique_ptr<CLinkThread>> m_endingThreads;

    // The drawing view's window, which the links notify when no other
    // window is given, and the view itself; set by the drawing view.
    platform::WindowHandle m_hLinkNotifyWnd = 0;
    XLinkView* m_pLinkView = nullptr;

    // --- Starting and stopping the links (interface thread) ---
    // view: the window to notify, 0 for the drawing view. Failures are shown
    // and leave the link stopped.
    virtual void ConnectInstrument(platform::WindowHandle view = 0) = 0;
    virtual void ConnectGpsAntenna(platform::WindowHandle view = 0) = 0;
    virtual void ConnectDisto(platform::WindowHandle view = 0) = 0;
    virtual void ConnectDetecteur(platform::WindowHandle view = 0) = 0;

    // noWait: the thread is not waited for (its line is closed as it ends).
    virtual void DisconnectInstrument(bool noWait = false) = 0;
    virtual void DisconnectGpsAntenna() = 0;
    virtual void DisconnectDisto() = 0;

    // Ends the detector link: stop events, a pumping wait of at most 10 s,
    // the thread forgotten all the same, the port closed unless the link
    // opened none, the ribbon button given back its connection text.
    virtual void DisconnectDetecteur() = 0;

    // The main link connected to a dialog of its own (the field-book
    // reception): what arrives is acknowledged and posted to the dialog as
    // received text, never decoded.
    virtual void ConnectInstrumentToDialog(platform::WindowHandle dialog) = 0;

    // The link whose NTRIP gateway block serves the corrections: the main
    // link when it runs and is a GNSS receiver, else the antenna link when
    // it runs and is one, else the main link.
    virtual CRecepThreadInfo& GetGpsNtripLine() = 0;

    // Starts the correction stream on the link (its gateway port opened
    // unless the link's own port is shared); false when one runs already or
    // the port does not open (said so).
    virtual bool StartNtripStream(CRecepThreadInfo* link) = 0;

    // Stops the stream when it feeds the GNSS receiver of that link thread
    // (the main link's or the antenna's); otherwise nothing.
    virtual void StopNtripStream(const CLinkThread* linkThread) = 0;

    // The drawing view's caster command: with a stream running, stops the
    // streams of the main and antenna links; otherwise connects the running
    // GNSS receiver's link to the caster of the GNSS parameters and starts
    // the stream. False, said so, when nothing could be started.
    virtual bool ToggleCasterConnection() = 0;
    std::unique_ptr<CNtripThread> m_pNtripThread;

    // The open field-book reception dialog, at most one; null for none.
    CReceptionCarnetDialog* m_pReceptionCarnetDlg = nullptr;

    // Stops every link and joins their threads, for the document's end.
    virtual void StopAllLinks() = 0;

    // A data line came from an instrument since the code tool was last made
    // current: the DGN view's code tool then leaves the clicks alone. Set by
    // the link threads, cleared on the interface thread.
    std::atomic<bool> m_bInstrumentData{false};
    bool m_bAux18 = false;

    // The companion map program sent a measurement: clicks in the view stay
    // away from the code tool until another tool is chosen.
    bool m_bCompanionMeasure = false;

    // The GNSS antenna's constant, metres ("Constante d'antenne").
    double m_dCsteAntenne = 0.0;

    // Guards what the field-data decoders write from their link threads.
    std::mutex m_gnssLock;

    // The GNSS receiver state, written by the decoders of the receiver's
    // lines on the interface thread (a writer on a link thread takes
    // m_gnssLock) and read by the GNSS workflow. Dilutions and precisions
    // are single precision, as the receivers send them.
    std::vector<std::unique_ptr<CSatellite>> m_arSatellites; // GPS first, then GLONASS
    std::int32_t m_nGpsMode = 0;
    std::int32_t m_nNbSatGps = 0, m_nNbSatGlonass = 0, m_nNbSatBeidou = 0, m_nNbSatGalileo = 0;
    std::int32_t m_nNbSatVisibles = 0;
    std::int32_t m_nNbSat = 0;
    std::int32_t m_nRadio = 0;
    float m_fPDOP = 50.0f, m_fHDOP = 50.0f, m_fVDOP = 50.0f;
    float m_fTDOP = 0.0f;
    float m_fHPos = 0.0f, m_fVPos = 0.0f;
    CBubble m_Bubble;

    // Every satellite gone and the in-view counts to 0.
    virtual void FlushSatellites() = 0;

    // What a receiver's messages told, from the link thread: written under
    // m_gnssLock, the bubble window repainted on the interface thread.
    virtual void StoreReceiverState(const XReceiverState& state) = 0;
};
