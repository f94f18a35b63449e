// The five storm-water calculators. Each binds its fields to its own
// numbers; "&Ok" reads them, checks and computes in place and shows the
// results in the same dialog, which stays open; "&Annuler" closes it.
// Nothing reaches the document.
#pragma once

#include "compute/HydraulicsFormulas.h"
#include "ui/GDialog.h"

#include <string>

class CHydrauliqueDialog : public GDialog {
public:
    static constexpr int kFirstInput = 1101, kFirstResult = 1111;
    using GDialog::GDialog;

protected:
    void OnOK() override;
    // The results, or the message of the check that refused the inputs.
    virtual std::string Compute() = 0;
};

class CBassinRetenuDialog : public CHydrauliqueDialog {
public:
    static constexpr unsigned kTemplateId = 8711;
    explicit CBassinRetenuDialog(QWidget* parent = nullptr);
    XBassinRetenu m_values;

protected:
    bool OnInitDialog() override;
    std::string Compute() override { return CalculBassinRetenu(m_values); }
};

class CCaquotDialog : public CHydrauliqueDialog {
public:
    static constexpr unsigned kTemplateId = 8712;
    explicit CCaquotDialog(QWidget* parent = nullptr);
    XCaquot m_values;

protected:
    bool OnInitDialog() override;
    std::string Compute() override { return CalculCaquot(m_values); }
};

class CManningCadreDialog : public CHydrauliqueDialog {
public:
    static constexpr unsigned kTemplateId = 8713;
    explicit CManningCadreDialog(QWidget* parent = nullptr);
    XManningCadre m_values;

protected:
    bool OnInitDialog() override;
    std::string Compute() override { return CalculManningCadre(m_values); }
};

class CManningCirculaireDialog : public CHydrauliqueDialog {
public:
    static constexpr unsigned kTemplateId = 8714;
    static constexpr int kDiametre = 1103, kHauteur = 1104;
    explicit CManningCirculaireDialog(QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    XManningCirculaire m_values;

protected:
    bool OnInitDialog() override;
    std::string Compute() override { return CalculManningCirculaire(m_values); }

private:
    // A new diameter proposes its water height at once.
    void OnDiameterChanged();
    double m_dPreviousDiameter = 0.0;
};

class COrificeDialog : public CHydrauliqueDialog {
public:
    static constexpr unsigned kTemplateId = 8715;
    explicit COrificeDialog(QWidget* parent = nullptr);
    XOrifice m_values;

protected:
    bool OnInitDialog() override;
    std::string Compute() override { return CalculOrifice(m_values); }
};
