#include "fielddata/ui/CTransfertCarnetDialog.h"

#include "fielddata/FieldBookFile.h"
#include "fielddata/ui/LinkSideDialogs.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "instruments/LinkTrace.h"
#include "platform/gui/Commands.h"
#include "platform/system/Event.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <map>

namespace {

constexpr const char* kSettingsName = "Carnet";
constexpr std::uint32_t kMsgReply = platform::kWmUser + 2;
constexpr std::uint32_t kMsgSendDone = platform::kWmUser + 3;
constexpr std::uint32_t kMsgSendError = platform::kWmUser + 9;
constexpr std::uint16_t kLastFamilyWithFormat = 11;

// The transfer window of each document, at most one.
std::map<const CKestDoc*, CTransfertCarnetDialog*>& OpenWindows() {
    static std::map<const CKestDoc*, CTransfertCarnetDialog*> windows;
    return windows;
}

} // namespace

CTransfertCarnetDialog::CTransfertCarnetDialog(CKestDoc& doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_fieldBook(*FieldBookOf(&doc)), m_links(*LinksOf(&doc)),
      m_link(LinksOf(&doc)->m_linkInstrument) {
    // Posts come from the link's thread: they are brought to this window's
    // thread, and dropped once the window is gone.
    m_hWindow = platform::RegisterWindow([this](std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
        QMetaObject::invokeMethod(
            this, [this, message, wParam] { OnLinkMessage(message, wParam); }, Qt::QueuedConnection);
    });
}

CTransfertCarnetDialog::~CTransfertCarnetDialog() {
    platform::UnregisterWindow(m_hWindow);
    auto& windows = OpenWindows();
    if (auto it = windows.find(&m_doc); it != windows.end() && it->second == this) windows.erase(it);
}

bool CTransfertCarnetDialog::OnInitDialog() {
    GDialog::OnInitDialog();
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(kStationsId))) box->setChecked(true);
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(kDriverId));
    FillDriverList(list);
    SelectDriverIn(list, m_link.PilotFileName);
    // Only the label-line instruments make an AREA of what they receive.
    const bool area = m_link.FormatFichier == kTransferGeotronics;
    for (int id : {kAreaLabelId, kAreaId})
        if (QWidget* w = GetDlgItem(id)) w->setVisible(area);
    m_links.ConnectInstrumentToDialog(m_hWindow);
    return true;
}

std::string CTransfertCarnetDialog::Text(int id) const {
    const auto* edit = qobject_cast<QLineEdit*>(const_cast<CTransfertCarnetDialog*>(this)->GetDlgItem(id));
    return edit ? edit->text().toStdString() : std::string();
}

bool CTransfertCarnetDialog::Checked(int id) const {
    const auto* box = qobject_cast<QCheckBox*>(const_cast<CTransfertCarnetDialog*>(this)->GetDlgItem(id));
    return box && box->isChecked();
}

void CTransfertCarnetDialog::OnLinkMessage(std::uint32_t message, std::uintptr_t) {
    if (m_bClosed) return;
    if (message == kMsgReply) OnReply();
    // The link tells a write by its byte count, a failed one apart.
    else if (message == kMsgSendDone)
        OnSendDone(true);
    else if (message == kMsgSendError)
        OnSendDone(false);
}

void CTransfertCarnetDialog::OnReply() {
    std::string text;
    m_link.GetRecepText(text, true);
    if (text.empty()) return;
    if (IsLinkTrace()) m_fieldBook.PrintReport(-1, "<< %s\n", platform::text::FromCp1252(text).c_str());
    if (!m_pPacer) return;
    m_pPacer->OnReply(text);
    // A "*" turns the link to mode 0 until its driver file is read again.
    m_link.Line6Value = m_pPacer->Mode();
}

void CTransfertCarnetDialog::OnSendDone(bool success) {
    if (m_pPacer) m_pPacer->OnSendDone(success);
}

void CTransfertCarnetDialog::OnOK() {
    if (m_bClosed || (m_pPacer && m_pPacer->Running())) return;
    const std::string formula = Text(kFormulaId), area = Text(kAreaId);
    const bool withStations = Checked(kStationsId);
    m_lines.clear();
    if (AskFieldBook(
            "Voulez-vous transmettre les coordonnées des points et stations sélectionnés à l'appareil?",
            kFieldBookQuestion) != kIdYes)
        return;
    XDocFieldBook::XPointList list;
    if (!m_fieldBook.ParsePointFormula(formula, list)) {
        XDocFieldBook::DeleteUnattachedEntities(list);
        return;
    }
    const std::uint16_t family = m_link.FormatFichier;
    const std::uint16_t mode = m_link.Line6Value;
    if (family == kTransferGeotronics && area.empty()) {
        XDocFieldBook::DeleteUnattachedEntities(list);
        AskFieldBook("Vous devez saisir le nom de l'AREA à créer", kMbIconInformation);
        return;
    }
    // Stations go only as stations, with their own coordinates.
    std::vector<XTransferPoint> points;
    for (const CVisee* v : list.points)
        if (!m_fieldBook.FindStation(v->m_strPoint))
            points.push_back({v->m_strPoint, v->m_dXpt, v->m_dYpt, v->m_dZpt});
    XDocFieldBook::DeleteUnattachedEntities(list);
    if (withStations)
        for (const CStationVavo* s : m_fieldBook.m_arrStations.Items())
            points.push_back({s->m_strNumSt, s->m_dXst, s->m_dYst, s->m_dZst});
    std::vector<std::string> lines;
    if (family > kLastFamilyWithFormat || !BuildTransferLines(family, mode, area, points, lines)) {
        AskFieldBook("Format non supporté", kMbIconInformation);
        return;
    }
    // What a line cannot hold is refused before anything goes.
    if (const std::string refused = CheckTransferPoints(points, family == kTransferTopcon && mode != 5);
        !refused.empty()) {
        AskFieldBook(refused, kMbIconError);
        return;
    }
    m_lines = std::move(lines);
    if (QWidget* ok = GetDlgItem(platform::kIdOk)) ok->setEnabled(false);
    XTransferLink& link = *this;
    m_pPacer = std::make_unique<XTransferPacer>(link, family, mode);
    m_pPacer->Start(m_lines);
    WriteKeyCOMM(kSettingsName, m_link);
}

void CTransfertCarnetDialog::OnCancel() {
    if (m_bClosed) return;
    m_bClosed = true;
    if (m_pPacer) m_pPacer->Stop();
    m_lines.clear();
    m_links.DisconnectInstrument(false);
    EndDialog(platform::kIdCancel);
    deleteLater();
}

void CTransfertCarnetDialog::OnSelChangeDriver() {
    const auto* list = qobject_cast<QComboBox*>(GetDlgItem(kDriverId));
    if (list && list->currentIndex() >= 0) {
        m_link.PilotFileName = list->currentText().toStdString();
        if (m_link.ReadPilotFile(false)) return;
    }
    m_link.PilotFileName.clear();
    AskFieldBook("Impossible de lire le format spécifié", kMbIconInformation);
    OnCancel();
}

void CTransfertCarnetDialog::OnParametragePort() {
    // The stop rewrites and forgets the driver's name; the settings keep it.
    const std::string driver = m_link.PilotFileName;
    m_links.DisconnectInstrument(false);
    m_link.PilotFileName = driver;
    WriteKeyCOMM(kSettingsName, m_link);
    if (ShowLinkSettingsDialog(m_link, kSettingsName, 1, this) && m_link.ReadPilotFile(false)) {
        // Connected again, as the reception does, so that OK can send.
        SelectDriverIn(qobject_cast<QComboBox*>(GetDlgItem(kDriverId)), m_link.PilotFileName);
        m_links.ConnectInstrumentToDialog(m_hWindow);
        return;
    }
    m_link.PilotFileName.clear();
    OnCancel();
}

bool CTransfertCarnetDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && !m_bClosed) {
        const unsigned id = platform::CommandId(wParam);
        const unsigned code = platform::CommandCode(wParam);
        if (code == platform::kNotifySelChange && id == kDriverId) {
            OnSelChangeDriver();
            return true;
        }
        if (code == platform::kNotifyClicked && id == kPortId) {
            OnParametragePort();
            return true;
        }
        if (code == platform::kNotifyClicked && id == kAnnulerId) {
            OnCancel();
            return true;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

bool CTransfertCarnetDialog::HasPendingCommand() {
    std::lock_guard lock(m_link.SendLock);
    return !m_link.PendingSendText.empty();
}

void CTransfertCarnetDialog::WaitTick() {
    static platform::Event never;
    platform::WaitForObjectPumping(never, 10);
}

void CTransfertCarnetDialog::SendLine(const std::string& line) {
    auto tell = [this](std::uint32_t message) {
        QMetaObject::invokeMethod(
            this, [this, message] { OnLinkMessage(message, 0); }, Qt::QueuedConnection);
    };
    // An empty entry puts nothing on the line, and the link tells nothing
    // of it: it counts as sent.
    if (line.empty()) return tell(kMsgSendDone);
    // The link takes program text and gives the instrument its 8-bit form.
    // Its driver writes at once and says nothing of a write that went (a
    // failed one it tells); its thread tells both.
    const bool driver = m_link.pAppareil.load() != nullptr;
    const bool sent = m_link.SendCommand(platform::text::FromCp1252(line)) != 0;
    if (driver && sent) tell(kMsgSendDone);
    if (!driver && !sent) tell(kMsgSendError);
}

int CTransfertCarnetDialog::Ask(const std::string& text, unsigned int type) {
    return AskFieldBook(text, type);
}

void CTransfertCarnetDialog::ShowReply(const std::string& text) {
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kReplyId)))
        label->setText(QString::fromStdString(text));
}

void CTransfertCarnetDialog::ShowLine(const std::string& line) {
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kLineId)))
        label->setText(QString::fromStdString(platform::text::FromCp1252(line)).trimmed());
}

void CTransfertCarnetDialog::TransferEnded() {
    if (QWidget* ok = GetDlgItem(platform::kIdOk)) ok->setEnabled(true);
}

CTransfertCarnetDialog* OpenTransfertCarnet(const CKestDoc& doc) {
    auto& windows = OpenWindows();
    const auto it = windows.find(&doc);
    return it == windows.end() ? nullptr : it->second;
}

CTransfertCarnetDialog* TransfertCarnet(CKestDoc& doc, QWidget* parent) {
    XDocLinks& links = *LinksOf(&doc);
    if (links.m_pReceptionCarnetDlg || OpenTransfertCarnet(doc) || links.m_pThreadInstrument) return nullptr;
    CRecepThreadInfo& link = links.m_linkInstrument;
    ReadKeyCOMM(kSettingsName, link);
    bool ready = !link.PilotFileName.empty() && link.ReadPilotFile(false) && link.Port.Open(false, &link);
    if (ready) link.Port.Close();
    if (!ready && !ShowLinkSettingsDialog(link, kSettingsName, 1, parent) && !link.ReadPilotFile(false))
        return nullptr;
    auto* dialog = new CTransfertCarnetDialog(doc, parent);
    if (!dialog->Create()) {
        delete dialog;
        return nullptr;
    }
    OpenWindows()[&doc] = dialog;
    dialog->show();
    return dialog;
}
