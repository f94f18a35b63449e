// The official street names of the directory for an address looked up at a
// position: the streets of the postal code's communes that share words with
// the searched name, best first, or the communes' lieux-dits. OK gives the
// selected line, or the address's street name when none is selected.
#pragma once

#include "gis/streets/CFantoirNatureHandler.h"
#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class QListWidget;

// The address handed to the dialog; the numbers and the flag are carried
// for the caller.
struct CFantoirAdresse {
    std::string m_strRue;
    std::string m_strCodePostal;
    std::string m_strCommune;
    std::int64_t m_nValue1 = 0;
    std::int64_t m_nValue2 = 0;
    std::uint8_t m_bFound = 0;
};

class CAdoFantoirDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 836;
    enum Control : int { kList = 4500, kSearchText = 58957, kSearch = 4302, kLieuxDits = 4303 };

    CAdoFantoirDialog(const CFantoirAdresse& address, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void Search();
    void OnLieuxDits();

    // The chosen street name, after OK.
    std::string m_strResult;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowCommuneNotFound();

    CFantoirAdresse m_address;
    CFantoirNatureHandler m_types;
    QListWidget* m_pList = nullptr;
};
