// "Recherche": a prism search over the stored search window, shown until
// the search's completion came.
#pragma once

#include "ui/GModalDialog.h"

#include <memory>

class CSearchSession;
namespace platform::sensor {
class Sensor;
}

class CSearchTrimbleDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 24124;
    explicit CSearchTrimbleDialog(platform::sensor::Sensor* sensor, QWidget* parent = nullptr);
    ~CSearchTrimbleDialog() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // Receives the session's changes on the interface thread.
    void searchDelegate();
    platform::sensor::Sensor* m_pSensor;
    std::unique_ptr<CSearchSession> m_session;
    bool m_started = false;
};
