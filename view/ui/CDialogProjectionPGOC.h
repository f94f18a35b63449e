// The projection zone of the PGOC export: one of the zones the format knows,
// chosen from a fixed list.
#pragma once

#include "ui/GModalDialog.h"

#include <string>

class CDialogProjectionPGOC : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 11310;
    static constexpr int kZone = 4388;
    // The zones offered, in their order.
    static const char* const kZones[16];
    // The zone shown first (none when it is not in the list), taken back on OK.
    CDialogProjectionPGOC(std::string& zone, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string& m_strZone;
};
