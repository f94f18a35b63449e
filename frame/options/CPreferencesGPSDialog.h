// The coordinate system GNSS positions are converted into ("GPS"), with its
// datum-shift and geoid grids and, where the set-up has one, the mobile
// antenna constant. Mode 0 (9276) chooses the system and grids only; modes
// 1 (antenna on a pole), 2 (prism and antenna) and 3 (RTK detector) show
// 9275 with the antenna constant. The last line of the systems opens the
// coordinate-system editor.
#pragma once

#include "geodesy/CTableParametresProjection.h"
#include "instruments/CGPSParam.h"
#include "ui/GModalDialog.h"

#include <string>
#include <vector>

class QComboBox;

class CPreferencesGPSDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateSystems = 9276, kTemplateAntenna = 9275;
    enum : int {
        kSystems = 3861,
        kShiftGrids = 3351,
        kGeoidGrids = 3758,
        kAntennaConstant = 1117,
        kExplanation = 11142,
        kPicture = 4908,
    };
    // Above this antenna constant (m) modes 1 and 2 ask whether to correct it.
    static constexpr double kUsualAntennaConstant = 0.31;

    CPreferencesGPSDialog(QWidget* parent, int mode);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    int Mode() const { return m_nMode; }
    bool GridsFree() const { return m_bGridsFree; }
    const CGPSParam& Param() const { return m_param; }
    QComboBox* Combo(int id) const;

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    void LoadTable();
    void FillSystems();
    void OnSystemChanged();
    void ShowPicture();
    // Selects the line of that exact text; false when the list has none.
    static bool SelectText(QComboBox* combo, const std::string& text);

    int m_nMode;
    CGPSParam m_param;
    CTableParametresProjection m_table;
    bool m_bGridsFree = false;
};
