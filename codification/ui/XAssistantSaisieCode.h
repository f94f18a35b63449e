// The code-entry assistant: the wizard through which the surveyor gives an
// observation its code text with the pen. The rules live in XSaisieCode;
// this window shows its fields, pages and list of open codes, passes the
// typing, the on-screen keys and the link keys to it, and closes with OK
// once the code was validated into the observation.
#pragma once

#include "document/XSaisieCode.h"
#include "grids/ui/GAssistant.h"

#include "platform/system/WindowPost.h"

#include <array>
#include <memory>

class CDistoNotify;
class QLineEdit;

class XAssistantSaisieCode : public GAssistant, public XSaisieCode {
public:
    static constexpr unsigned kTemplate = 8593, kTemplateTools = 11337;
    static constexpr unsigned kFirstPage = 294;
    // The controls of the fields, by field index.
    static constexpr std::array<int, kFieldCount> kFieldIds = {2221, 2222, 2223, 2224, 2225, 2226, 2295,
                                                               2636, 2204, 2205, 2206, 2207, 2208, 2282,
                                                               4963, 2100, 2098, 2210, 2211};
    static constexpr int kList = 1169, kPrefix = 2115, kDescription = 1432, kComment = 3482;

    XAssistantSaisieCode(CVisee& visee, CKestDoc& document, QWidget* parent, int initialField,
                         XCodeEntryView* view, bool withTools, bool codeOnly);
    ~XAssistantSaisieCode() override;

    bool ShowPage(int page) override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    QLineEdit* FieldControl(int field) const;

protected:
    // The add-mode wizard's: its own template and pages, the join operator
    // it starts with (1 "/", 2 "=").
    XAssistantSaisieCode(CVisee& visee, CKestDoc& document, QWidget* parent, XCodeEntryView* view,
                         unsigned templateId, unsigned firstPage, int pageCount, int joinOperator);
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // XSaisieCode
    int Tell(const std::string& text, unsigned int type) override;
    void Beep() override;
    void OnFocusField(int field) override;
    void OnStateChanged() override;
    void OnCommentAccepted(const std::string& comment) override;

private:
    void Display();
    void ReadBack();
    void TakeCaret();
    bool OnKey(int id);
    // "Visée" (3485, the tools template) or a "v" typed: the observation dialog.
    void OpenViseeDialog();
    // "Pt Visé >>" (3718) with a current station in the view: the
    // sighted-point dialog, its point then shown with its code.
    void OpenKnownPointDialog();
    void ChooseCode(int kind, bool symbols, bool reverseAllowed, bool pointLink);

    // A message posted to the window: a distance reading (0x40a) or a
    // remote value (0x41a).
    void OnPosted(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam = 0);

    bool m_bCreated = false;
    bool m_bShowing = false;
    platform::WindowHandle m_hWindow = 0;
    std::unique_ptr<CDistoNotify> m_pDisto;
    bool m_bRemoteValues = false;
};

// Makes the assistant the document's code entry (CKestDoc::EnterViseeCode).
void InstallCodeEntryDialogs(QWidget* parent);
