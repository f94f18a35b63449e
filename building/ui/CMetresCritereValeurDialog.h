// Shows what a criterion measured: its lengths, count, area and value.
#pragma once

#include "ui/GDialog.h"

class CCritere;

class CMetresCritereValeurDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 674;
    enum Control : int {
        kLongueur = 2455,
        kLongDroite = 2456,
        kLongCourbe = 2457,
        kNombre = 2458,
        kSurface = 2459,
        kQuantite = 2785,
    };

    explicit CMetresCritereValeurDialog(const CCritere& critere, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    const CCritere& m_critere;
};
