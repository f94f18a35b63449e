// "Gestionnaire de fichiers": the files a GNSS receiver keeps, with its free
// space; one is imported into a folder of this computer or deleted.
#pragma once

#include "ui/GModalDialog.h"

#include <string>
#include <vector>

namespace platform::sensor {
class Sensor;
class ReceiverFiles;
} // namespace platform::sensor

class CGPSTrimbleFileSystemDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 24125;
    enum : int {
        kFreeSpaceId = 1000,
        kFilesId = 1001,
        kRefreshId = 1002,
        kImportId = 1003,
        kDeleteId = 1004,
        kStopImportId = 1005,
    };
    explicit CGPSTrimbleFileSystemDialog(platform::sensor::Sensor* sensor, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;

private:
    void OnRefresh();
    void OnImport();
    void OnDelete();
    // The receiver's name of the selected file; empty without a selection.
    std::string Selected() const;
    platform::sensor::ReceiverFiles* m_pFiles = nullptr;
    std::vector<std::string> m_names;
};
