// The faults of a base-map check, one line each: selecting one shows its
// detail and brings its element to the middle of the drawing window,
// highlighted; two buttons zoom the window in and out around it.
#pragma once

#include "ui/GDialog.h"

#include <string>

class CVerificateurFondDePlan;
class XFondDePlanView;

class CCahierDesChargesErrorDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 6011;
    enum Control : int { kErreurs = 1173, kDetail = 1467, kZoomPlus = 4260, kZoomMoins = 4261 };
    // The window moved for each fault; commands zoom it (its own ids).
    static constexpr int kViewZoomIn = 34161, kViewZoomOut = 34162;

    CCahierDesChargesErrorDialog(const CVerificateurFondDePlan& checker, XFondDePlanView* view,
                                 QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnSelChangeErreurs();
    void OnZoomPlus();
    void OnZoomMoins();
    const std::string& Detail() const { return m_strDetail; }

protected:
    bool OnInitDialog() override;

private:
    const CVerificateurFondDePlan& m_checker;
    XFondDePlanView* m_pView;
    std::string m_strDetail;
};
