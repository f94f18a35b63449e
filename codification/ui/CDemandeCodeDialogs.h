// The name of the code that a drawing object is turned into: an alignment
// code, or a symbol code punctual or oriented, typed or chosen among the
// codes of the codification.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class CKestDoc;

class CDemandeCodeAlignementDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8560;
    enum Control : int { kName = 2210, kChoose = 2810 };
    CDemandeCodeAlignementDialog(CKestDoc* doc, std::string* name, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnChooseCode();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc* m_pDoc;
    std::string* m_pName;
};

class CDemandeCodeSymboleDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8561;
    enum Control : int {
        kName = 2210,
        kPunctual = 913,
        kOriented = 4551,
        kChoosePunctual = 2541,
        kChooseOriented = 2809
    };
    // The caller sets the two radios first (1, 0 for a punctual request).
    CDemandeCodeSymboleDialog(CKestDoc* doc, std::string* name, std::int32_t* orientation,
                              QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnChoosePunctual() { Choose(-1); }
    void OnChooseOriented() { Choose(1); }

    std::int32_t m_nPonctuel = 1;
    std::int32_t m_nOriente = 0;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Choose(int filter);
    CKestDoc* m_pDoc;
    std::string* m_pName;
    std::int32_t* m_pOrientation;
};
