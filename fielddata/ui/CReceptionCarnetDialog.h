// The modeless "Réception carnet" window: while it is open the main link
// talks to it alone, every chunk the instrument sends is collected, and OK
// stores the whole as the next numbered field-book file beside the site and
// reads it with the reader of the instrument's format.
#pragma once

#include "fielddata/FieldBookReception.h"
#include "platform/system/WindowPost.h"
#include "ui/GDialog.h"

class CKestDoc;
class XDocLinks;
class CRecepThreadInfo;

class CReceptionCarnetDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 20651;
    static constexpr int kChunkId = 2298;
    static constexpr int kDriverId = 2092;
    static constexpr int kEffacerId = 2543;
    static constexpr int kEnvoyerId = 2544;
    static constexpr int kPortId = 2279;

    CReceptionCarnetDialog(CKestDoc& doc, QWidget* parent = nullptr);
    ~CReceptionCarnetDialog() override;

    // The window the link posts to.
    platform::WindowHandle Handle() const { return m_hWindow; }
    const XReceptionCarnet& Reception() const { return m_reception; }
    // The stored file of the last OK, empty when nothing was stored.
    const std::string& StoredPath() const { return m_strStored; }

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnDataReceived();
    void OnEffacer();
    void OnEnvoyerCommande();
    void OnSelChangeDriver();
    void OnParametragePort();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnLinkMessage(std::uint32_t message);
    void FillDrivers();
    void SelectDriver();
    // The end of OK and Cancel: the link stopped, the document told, the
    // window gone.
    void Close(int result);

    CKestDoc& m_doc;
    XDocLinks& m_links;
    CRecepThreadInfo& m_link;
    XReceptionCarnet m_reception;
    platform::WindowHandle m_hWindow = 0;
    std::string m_strStored;
    bool m_bClosed = false;
};

// "Réception Carnet...": prepares the main link under the settings
// "Carnet" (its driver and port, else the connection dialog) and opens the
// reception window; null when one is open, the main link runs, or no driver
// could be chosen.
CReceptionCarnetDialog* ReceptionCarnet(CKestDoc& doc, QWidget* parent);
