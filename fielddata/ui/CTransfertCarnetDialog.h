// The modeless "Exportation du carnet" window of "Transfert carnet...": the
// chosen points and the stations go to the instrument on the main link, one
// prepared line at a time, paced by the instrument's replies or the link's
// send notifications (XTransferPacer).
#pragma once

#include "fielddata/TransferLines.h"
#include "platform/system/WindowPost.h"
#include "ui/GDialog.h"

#include <memory>

class CKestDoc;
class XDocFieldBook;
class XDocLinks;
class CRecepThreadInfo;

class CTransfertCarnetDialog : public GDialog, private XTransferLink {
public:
    static constexpr unsigned kTemplateId = 20660;
    static constexpr int kDriverId = 2092;
    static constexpr int kFormulaId = 1169;
    static constexpr int kAreaLabelId = 3626;
    static constexpr int kAreaId = 3627;
    static constexpr int kStationsId = 1101;
    static constexpr int kReplyId = 2412;
    static constexpr int kLineId = 2413;
    static constexpr int kPortId = 2279;
    static constexpr int kAnnulerId = 20;

    CTransfertCarnetDialog(CKestDoc& doc, QWidget* parent = nullptr);
    ~CTransfertCarnetDialog() override;

    platform::WindowHandle Handle() const { return m_hWindow; }
    // The lines of the transfer under way (empty before OK and after Cancel).
    const std::vector<std::string>& Lines() const { return m_lines; }
    const XTransferPacer* Pacer() const { return m_pPacer.get(); }

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // WM_USER+2: the instrument's reply; WM_USER+3 and +9: a line went, or
    // its write failed.
    void OnReply();
    void OnSendDone(bool success);
    void OnSelChangeDriver();
    void OnParametragePort();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // XTransferLink
    bool HasPendingCommand() override;
    void WaitTick() override;
    void SendLine(const std::string& line) override;
    int Ask(const std::string& text, unsigned int type) override;
    void ShowReply(const std::string& text) override;
    void ShowLine(const std::string& line) override;
    void TransferEnded() override;

    void OnLinkMessage(std::uint32_t message, std::uintptr_t wParam);
    std::string Text(int id) const;
    bool Checked(int id) const;

    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XDocLinks& m_links;
    CRecepThreadInfo& m_link;
    platform::WindowHandle m_hWindow = 0;
    std::vector<std::string> m_lines;
    std::unique_ptr<XTransferPacer> m_pPacer;
    bool m_bClosed = false;
};

// "Transfert carnet..." (6362): prepares the main link under the settings
// "Carnet" as the reception does and opens the window; null while a
// reception or a transfer window is open, or the main link runs.
CTransfertCarnetDialog* TransfertCarnet(CKestDoc& doc, QWidget* parent);
// The transfer window open on the document, or null.
CTransfertCarnetDialog* OpenTransfertCarnet(const CKestDoc& doc);
