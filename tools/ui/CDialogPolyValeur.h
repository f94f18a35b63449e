// Dialog 747: the next vertex of a polyline as a distance and an angle from
// the last vertex, the angle counted from the last edge; proposes the
// clicked distance and the preset nearest to the click's turn, and types
// its keypad's keys into whichever field had the focus last.
#pragma once

#include "tools/CPolyTool.h"
#include "ui/GDialog.h"

#include <cstdint>

class QLineEdit;

class CDialogPolyValeur : public GDialog {
public:
    static constexpr int kTemplateId = 747;
    static constexpr int kDistance = 1024, kAngleCombo = 1091, kAngle = 3899;
    static constexpr int kPointKey = 1142, kBackspaceKey = 2156;

    CDialogPolyValeur(const CPolyTool::ValueRequest& request, double* distance, double* angle,
                      std::uint16_t angleFlags, QWidget* parent = nullptr);
    // The hook of the polyline tool: the dialog over the application's angle settings.
    static bool Run(const CPolyTool::ValueRequest& request, double& distance, double& angle);

    // A keypad key into the field that had the focus last, at its kept selection.
    void TypeKey(char key);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* Field(int id) const;

    CPolyTool::ValueRequest m_request;
    double* m_pDistance;
    double* m_pAngle;
    std::uint16_t m_nFlags;
    bool m_bDistanceLast = true;
    int m_selection[2][2] = {{0, 0}, {0, 0}}; // start, end of distance then angle
};
