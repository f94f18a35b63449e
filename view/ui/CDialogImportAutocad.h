// The version of the drawing handed to the CAD program: the "Autocad 2000"
// box is bit 0 of the setting ".\Initialisation\DAO\Autocad2000".
#pragma once

#include "ui/GModalDialog.h"

#include <cstdint>

class CDialogImportAutocad : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 448;
    static constexpr int kVersion2000 = 2693;
    static constexpr const char* kSetting = ".\\Initialisation\\DAO\\Autocad2000";
    explicit CDialogImportAutocad(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

private:
    std::int32_t m_nValue = 0;
};
