// "Implantation": the point that was to be staked out beside the point just
// measured for it, with the differences target minus measured, shown by the
// record command before it files the measured point. The measured point's
// code can be changed, typed or chosen among the symbol codes.
#pragma once

#include "ui/GModalDialog.h"

#include <functional>
#include <string>

class CKestDoc;
class CVisee;

class CDialogImplantationResultat : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 443;
    enum : int {
        kCible = 1142,
        kCibleX = 1401,
        kCibleY = 1402,
        kCibleZ = 1403,
        kMesure = 2803,
        kCode = 2115,
        kChoixCode = 913,
        kMesureX = 2791,
        kMesureY = 2685,
        kMesureZ = 2689,
        kEcartX = 2834,
        kEcartY = 2687,
        kEcartZ = 2688,
    };

    // doc: the site whose symbol codes the chooser offers (none: no chooser).
    CDialogImplantationResultat(const CVisee& cible, CVisee& mesure, double dx, double dy, double dz,
                                QWidget* parent = nullptr, CKestDoc* doc = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // The symbol-code chooser of the codification; an empty answer is a cancel.
    static std::function<std::string(CKestDoc& doc, QWidget* parent)> s_chooseSymbolCode;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc* m_pDoc;
    const CVisee& m_cible;
    CVisee& m_mesure;
    double m_dEcart[3];
};
