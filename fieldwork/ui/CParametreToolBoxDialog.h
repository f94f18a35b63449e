// "Outils stations": the touch panel of the station's commands. A button
// closes the panel, then hands its command to the drawing view.
#pragma once

#include "fieldwork/StationToolbox.h"
#include "ui/GModalDialog.h"

#include <functional>

class CParametreToolBoxDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 383;
    static constexpr std::array<int, kToolboxSlotCount> kSlotIds = {
        7163, 7164, 7165, 7166, 7167, 7168, 7169, 7170, 7171, 7172, 7173, 7174, 7183, 7184, 4057, 4058};
    // sendToView gets the command once the panel is closed.
    CParametreToolBoxDialog(const CRecepThreadInfo& link, const XToolboxContext& context,
                            std::function<void(int command)> sendToView, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    const XToolboxPage& Slots() const { return m_slots; }
    int PageNumber() const { return m_nPage; }

protected:
    bool OnInitDialog() override;

private:
    void Build(int page);
    const CRecepThreadInfo& m_link;
    XToolboxContext m_context;
    std::function<void(int)> m_sendToView;
    XToolboxPage m_slots{};
    int m_nPage = 1;
};
