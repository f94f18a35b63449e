// The triangle calculator: a plane triangle solved from three of its
// elements in one of five cases; "&Calculer" shows the others, "#####"
// when the elements give no triangle.
#pragma once

#include "compute/TriangleSolver.h"
#include "ui/GDialog.h"

#include <array>
#include <string>

class CDialogTriangle : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8717;
    static constexpr int kCase0 = 1301, kFirstInput = 1311, kFirstInputLabel = 1321;
    static constexpr int kFirstResult = 1331, kFirstResultLabel = 1341, kCalculer = 1350;

    explicit CDialogTriangle(QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    void SetCase(int kase);
    int Case() const { return m_nCase; }
    void Calculate();

    XTriangle m_triangle;
    // b, c, alpha, beta, gamma.
    std::array<std::string, 5> m_results;

protected:
    bool OnInitDialog() override;

private:
    void ShowResults();
    int m_nCase = 0;
};
