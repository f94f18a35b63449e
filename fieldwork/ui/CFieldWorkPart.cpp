#include "fieldwork/ui/CFieldWorkPart.h"

#include "document/CKestDoc.h"
#include "fielddata/ui/LinkSideDialogs.h"
#include "fieldwork/ui/CDialogImplantationPoint.h"
#include "fieldwork/ui/CMesureDialog.h"
#include "instruments/CRecepThreadInfo.h"
#include "platform/drawing/GsView.h"
#include "settings/XCommandRegistry.h"
#include "view/CDrawTool.h"

#include <QTimer>
#include <QWidget>

CFieldWorkPart::CFieldWorkPart(CKestDoc& doc, CCadView& view, QWidget* window)
    : m_doc(doc), m_work(doc), m_implantation(doc, m_work), m_hWnd(view.GetLinkWindow()) {
    m_work.m_pViewSender = &view;
    // Commands posted to the view reach this part through the view's own
    // command handling; the other messages come here.
    view.m_onLinkMessage = [this](std::uint32_t message, std::uintptr_t w, std::intptr_t l) {
        m_work.OnLinkMessage(message, w, l);
    };
    m_work.m_hViewWnd = m_hWnd;
    m_work.onViewCommand = [this](int command) { OnViewCommand(command); };
    m_work.onCentreOn = [&view](const double world[3], double factor) {
        view.ZoomAtWorldPoint(world, factor);
    };
    m_work.onVisibleBox = [&view](double box[4]) {
        platform::drawing::GsView* g = view.GetGsView();
        if (!g) return false;
        const auto shown = g->VisibleWorldBox();
        box[0] = shown.MinPoint().x();
        box[1] = shown.MinPoint().y();
        box[2] = shown.MaxPoint().x();
        box[3] = shown.MaxPoint().y();
        return true;
    };
    doc.m_hLinkNotifyWnd = m_hWnd;
    doc.m_pLinkView = &m_work;
    // The connection commands ask the links' own dialog, over the view.
    m_work.connectionDialog = [window](CRecepThreadInfo& link, const std::string& settingsName) {
        return ShowLinkSettingsDialog(link, settingsName, 0, window);
    };
    m_work.onConnectToggle = [this](bool quiet) { m_work.ConnecterAppareil(quiet); };
    // A staked point leads to the next one, the choice of what to stake out,
    // or out of stake-out; commands of the dialogs run once they closed.
    m_work.onStakeOutChoice = [this] { m_implantation.ShowImplantationChoice(); };
    m_work.onStakeOutEnd = [this] {
        if (m_work.m_nMode == CImplantation::kModeStakeOut) m_implantation.OnImplantation();
    };
    // The rod's position is the document's last position: it dates the
    // stake-out guidance and refreshes the readout.
    m_work.onPositionChanged = [this] {
        m_implantation.m_nLastPositionTicks = m_work.m_nLastMesureTicks;
        m_implantation.UpdatePositionDisplay(true);
    };
    m_streamWatch = std::make_unique<QTimer>();
    m_streamWatch->setInterval(1000);
    QObject::connect(m_streamWatch.get(), &QTimer::timeout, [this] { m_work.CheckGnssStream(); });
    m_streamWatch->start();
    m_implantation.bringIntoView = m_work.onCentreOn;
    m_implantation.postCommand = [this](int command) {
        platform::PostToWindow(m_hWnd, platform::kWmCommand, static_cast<std::uintptr_t>(command));
    };
    m_implantation.sendCommand = [this](int command) { OnViewCommand(command); };
    // The stake-out choices hand the click to the drawing view's tools.
    m_implantation.selectTool = [](int tool, int option) { CDrawTool::SelectTool(tool, option); };
    if (window) {
        InstallImplantationDialogs(m_implantation, doc, window);
        m_bar = new CMesureDialog(window);
        if (m_bar->Create(CMesureDialog::Options::Read())) {
            m_bar->onCommand = [this](int command) { OnViewCommand(command); };
            m_work.m_pMesurePane = m_bar.data();
            m_work.onMesureBarLayout = [this](bool connected) {
                if (m_bar) m_bar->UpdateLayout(true, connected);
            };
            m_bar->UpdateLayout(true, doc.m_linkInstrument.m_bRunning);
        }
    }
}

CFieldWorkPart::~CFieldWorkPart() {
    // The window is the view's: posts still on their way are dropped with it.
    if (m_doc.m_hLinkNotifyWnd == m_hWnd) m_doc.m_hLinkNotifyWnd = 0;
    if (m_doc.m_pLinkView == &m_work) m_doc.m_pLinkView = nullptr;
    if (m_bar) {
        m_bar->onCommand = {};
        delete m_bar.data();
    }
}

namespace {

const XCommandTable kFieldWorkCommands(
    CFieldWorkPart::kCommandScope, XCommandTable::kView,
    {CFieldWork::kCmdDemandeMesure, CFieldWork::kCmdPaneMesure,      CFieldWork::kCmdEnregistrer,
     CFieldWork::kCmdValider,       CFieldWork::kCmdCoordonneesBase, CFieldWork::kCmdVision,
     CFieldWork::kCmdSaisie,        CFieldWork::kCmdPaneSaisie,      CImplantation::kCmdSelect,
     CImplantation::kCmdZoomVisee,  CImplantation::kCmdPremier,      CImplantation::kCmdPrecedent,
     CImplantation::kCmdSuivant,    CImplantation::kCmdDernier,      CImplantation::kCmdSaisieX,
     CImplantation::kCmdSaisieY,    CImplantation::kCmdSaisieZ,      CImplantation::kCmdImplantation,
     CImplantation::kCmdSortir,     CImplantation::kCmdDesigner,     CImplantation::kCmdDesignerObjet,
     CImplantation::kCmdPivot,      CImplantation::kCmdAxe,          CImplantation::kCmdFile,
     CImplantation::kCmdDeports,    CImplantation::kCmdPlateforme});
// The connections of the main instrument and of the localisation antenna.
const XCommandTable kConnectionCommands(CFieldWorkPart::kCommandScope, XCommandTable::kView,
                                        {CFieldWorkPart::kCmdConnexion, CFieldWorkPart::kCmdLocalisationGps});

} // namespace

bool CFieldWorkPart::OnViewCommand(int command) {
    // The links and the measure bar send their own commands too, which no
    // button sends: those the table does not hold still run.
    switch (kConnectionCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        if (command == kCmdConnexion)
            m_work.ConnecterAppareil(false);
        else
            m_work.OnLocalisationGps();
        return true;
    case XCommandTake::kPass:
        break;
    }
    if (kFieldWorkCommands.Take(static_cast<std::uint32_t>(command)) == XCommandTake::kProbe) return true;
    return m_work.OnCommand(command) || m_implantation.OnCommand(command);
}

CFieldWorkPart* CFieldWorkPart::Of(const CCadView& view) {
    for (const auto& part : view.Parts())
        if (auto* fieldWork = dynamic_cast<CFieldWorkPart*>(part.get())) return fieldWork;
    return nullptr;
}

bool CFieldWorkPart::StakeOutPoint(const double point[3]) {
    m_implantation.FindPointAt(point[0], point[1], point[2]);
    return true;
}

bool CFieldWorkPart::StakeOutEntity(XEntity* entity, const double picked[3], int kind) {
    m_implantation.Implanter(entity, picked, kind);
    return true;
}

CMesureDialog* CFieldWorkPart::Bar() const {
    return m_bar.data();
}

void CFieldWorkPart::UseFramePane(XPaneDialog* pane) {
    if (!pane || (m_bar && !m_bar->GetOptions().paneMode)) return;
    m_pFramePane = std::make_unique<CFramePaneButtons>(pane);
    m_work.m_pMesurePane = m_pFramePane.get();
}
