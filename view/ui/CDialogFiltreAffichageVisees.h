// "Filtre d'affichage des visées": which labels the drawing view shows
// beside observations, known points and stations.
#pragma once

#include "ui/GModalDialog.h"

struct XCadViewFields;

class CDialogFiltreAffichageVisees : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 8564;
    // The view's switches change only on OK.
    explicit CDialogFiltreAffichageVisees(XCadViewFields& fields, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

private:
    XCadViewFields& m_fields;
    std::int32_t m_switches[7];
};
