#include "fielddata/ui/CReceptionCarnetDialog.h"

#include "document/DocumentMessages.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "fielddata/ui/LinkSideDialogs.h"
#include "instruments/LinkTrace.h"
#include "platform/gui/Commands.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <filesystem>

using kst::document::kIconQuestionYesNo;
using kst::document::TellUser;

namespace {

constexpr const char* kSettingsName = "Carnet";
constexpr int kIdYes = 6;
constexpr std::uint32_t kMsgDataReceived = platform::kWmUser + 2;

void ShowChunk(QWidget* edit, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(edit))
        e->setText(text);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(edit))
        t->setPlainText(text);
    else if (auto* r = qobject_cast<QTextEdit*>(edit))
        r->setPlainText(text);
}

} // namespace

CReceptionCarnetDialog::CReceptionCarnetDialog(CKestDoc& doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_links(*LinksOf(&doc)),
      m_link(LinksOf(&doc)->m_linkInstrument),
      m_reception(doc, LinksOf(&doc)->m_linkInstrument.FormatFichier) {
    // Posts come from the link's thread: they are brought to this window's
    // thread, and dropped once the window is gone.
    m_hWindow = platform::RegisterWindow([this](std::uint32_t message, std::uintptr_t, std::intptr_t) {
        QMetaObject::invokeMethod(
            this, [this, message] { OnLinkMessage(message); }, Qt::QueuedConnection);
    });
}

CReceptionCarnetDialog::~CReceptionCarnetDialog() {
    platform::UnregisterWindow(m_hWindow);
    if (m_links.m_pReceptionCarnetDlg == this) m_links.m_pReceptionCarnetDlg = nullptr;
}

bool CReceptionCarnetDialog::OnInitDialog() {
    GDialog::OnInitDialog();
    m_links.ConnectInstrumentToDialog(m_hWindow);
    FillDrivers();
    SelectDriver();
    return true;
}

void CReceptionCarnetDialog::FillDrivers() {
    FillDriverList(qobject_cast<QComboBox*>(GetDlgItem(kDriverId)));
}

void CReceptionCarnetDialog::SelectDriver() {
    SelectDriverIn(qobject_cast<QComboBox*>(GetDlgItem(kDriverId)), m_link.PilotFileName);
}

void CReceptionCarnetDialog::OnLinkMessage(std::uint32_t message) {
    if (m_bClosed) return;
    if (message == kMsgDataReceived) OnDataReceived();
}

void CReceptionCarnetDialog::OnDataReceived() {
    std::string chunk;
    m_link.GetRecepText(chunk, true);
    if (chunk.empty()) return;
    if (!m_reception.Append(chunk, IsLinkTrace())) return;
    ShowChunk(GetDlgItem(kChunkId), QString::fromStdString(platform::text::FromCp1252(chunk)));
}

void CReceptionCarnetDialog::OnEffacer() {
    if (TellUser("Voulez-vous effacer tout le contenu de la mémoire de réception?", kIconQuestionYesNo) !=
        kIdYes)
        return;
    m_reception.Clear();
    ShowChunk(GetDlgItem(kChunkId), QString());
}

void CReceptionCarnetDialog::OnEnvoyerCommande() {
    CEnvoiCmdDialog dialog(this);
    dialog.m_strCommand.clear();
    dialog.m_nCrLf = 1;
    if (dialog.Run() != platform::kIdOk || dialog.m_strCommand.empty()) return;
    m_link.SendCommandStr(dialog.CommandTemplate());
}

void CReceptionCarnetDialog::OnSelChangeDriver() {
    const auto* list = qobject_cast<QComboBox*>(GetDlgItem(kDriverId));
    if (list && list->currentIndex() >= 0) {
        m_link.PilotFileName = list->currentText().toStdString();
        if (m_link.ReadPilotFile(false)) {
            m_reception.SetFamily(m_link.FormatFichier);
            return;
        }
    }
    m_link.PilotFileName.clear();
    TellUser("Impossible de lire le format spécifié");
    OnCancel();
}

void CReceptionCarnetDialog::OnParametragePort() {
    // The stop rewrites and forgets the driver's name; the settings saved
    // next keep the driver chosen here.
    const std::string driver = m_link.PilotFileName;
    m_links.DisconnectInstrument(false);
    platform::SleepMs(1000);
    m_link.PilotFileName = driver;
    WriteKeyCOMM(kSettingsName, m_link);
    if (ShowLinkSettingsDialog(m_link, kSettingsName, 1, this) && m_link.ReadPilotFile(false)) {
        m_reception.SetFamily(m_link.FormatFichier);
        SelectDriver();
        m_links.ConnectInstrumentToDialog(m_hWindow);
        return;
    }
    m_link.PilotFileName.clear();
    OnCancel();
}

bool CReceptionCarnetDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && !m_bClosed) {
        const unsigned id = platform::CommandId(wParam);
        const unsigned code = platform::CommandCode(wParam);
        if (code == platform::kNotifySelChange && id == kDriverId) {
            OnSelChangeDriver();
            return true;
        }
        if (code == platform::kNotifyClicked) {
            switch (id) {
            case kEffacerId:
                OnEffacer();
                return true;
            case kEnvoyerId:
                OnEnvoyerCommande();
                return true;
            case kPortId:
                OnParametragePort();
                return true;
            }
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CReceptionCarnetDialog::OnOK() {
    if (m_bClosed) return;
    m_reception.SetFamily(m_link.FormatFichier);
    m_strStored = m_reception.Finish();
    if (!m_strStored.empty()) WriteKeyCOMM(kSettingsName, m_link);
    Close(platform::kIdOk);
}

void CReceptionCarnetDialog::OnCancel() {
    if (m_bClosed) return;
    Close(platform::kIdCancel);
}

void CReceptionCarnetDialog::Close(int result) {
    m_bClosed = true;
    m_reception.Clear();
    m_links.DisconnectInstrument(false);
    platform::SleepMs(100);
    if (m_links.m_pReceptionCarnetDlg == this) m_links.m_pReceptionCarnetDlg = nullptr;
    EndDialog(result);
    deleteLater();
}

CReceptionCarnetDialog* ReceptionCarnet(CKestDoc& doc, QWidget* parent) {
    XDocLinks& links = *LinksOf(&doc);
    if (links.m_pReceptionCarnetDlg || links.m_pThreadInstrument) return nullptr;
    CRecepThreadInfo& link = links.m_linkInstrument;
    ReadKeyCOMM(kSettingsName, link);
    bool ready = !link.PilotFileName.empty() && link.ReadPilotFile(false) && link.Port.Open(false, &link);
    if (ready) link.Port.Close();
    if (!ready && !ShowLinkSettingsDialog(link, kSettingsName, 1, parent) && !link.ReadPilotFile(false))
        return nullptr;
    auto* dialog = new CReceptionCarnetDialog(doc, parent);
    if (!dialog->Create()) {
        delete dialog;
        return nullptr;
    }
    links.m_pReceptionCarnetDlg = dialog;
    dialog->show();
    return dialog;
}
