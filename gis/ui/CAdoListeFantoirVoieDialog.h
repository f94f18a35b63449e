// The streets and lieux-dits of one commune of the street directory in a
// grid, over the caller's street recordset: after OK it stands on the
// chosen street. "Communes..." picks another commune; a five-character
// commune code given at construction chooses the first one.
#pragma once

#include "gis/streets/CAdoFantoirCommuneSet.h"
#include "ui/GDialog.h"

#include <string>

class CAdoFantoirVoieSet;
class CFantoirVoieView;

class CAdoListeFantoirVoieDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 6019;
    enum Control : int { kGrid = 1173, kCommunes = 2732, kTitle = 4306 };

    CAdoListeFantoirVoieDialog(CAdoFantoirVoieSet* streets, QWidget* parent = nullptr,
                               const char* commune = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnCommunes();
    CFantoirVoieView* Grid() const { return m_pView; }
    CAdoFantoirCommuneSet& Communes() { return m_communes; }
    const std::string& GetTitleText() const { return m_strTitle; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The streets of the commune recordset's current commune, shown again.
    void ShowCommuneStreets();
    void ShowTitle();

    CAdoFantoirVoieSet* m_pStreets;
    CAdoFantoirCommuneSet m_communes;
    std::string m_strConnection;
    std::string m_strTitle;
    CFantoirVoieView* m_pView = nullptr;
};

// A street of the directory picked for a box's street list: its commune's
// name, its type code, label, commune code and identifier.
struct CPickedFantoirVoie {
    std::string m_strCommune, m_strCodeNature, m_strLibelle, m_strCodeCommune, m_strIdVoie;
};
// The street picker over the streets of the commune code (all streets when
// it is empty), then the picked street's commune looked up by its code;
// false when the directory is not open, the picker is not confirmed or the
// commune is not found.
bool PickFantoirVoie(const std::string& communeCode, CPickedFantoirVoie& picked, QWidget* parent = nullptr);
