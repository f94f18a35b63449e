// Edits one quote line: code, label, price, VAT rate, unit and kind, and
// the criteria that measure its quantity (created, removed, shown and
// measured here). Price, rate and unit are open for an Article only.
#pragma once

#include "ui/GDialog.h"

class CArticle;
class XCritereDocument;

class CMetresArticleDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 668;
    enum Control : int {
        kCode = 3630,
        kLibelle = 2646,
        kPrix = 2784,
        kTva = 2440,
        kUnite = 2772,
        kCriteres = 3404,
        kCreer = 22,
        kSup = 23,
        kVoir = 24,
        kCalculer = 7042,
    };
    // The kind buttons, bits 0 to 5.
    static constexpr int kKindButtons[6] = {2471, 2472, 2468, 3449, 2469, 2470};

    CMetresArticleDialog(const XCritereDocument& drawing, CArticle& line, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // Enables price, rate and unit for an Article.
    void EnableArticleFields();
    void OnCreer();
    void OnSupprimer();
    void OnVoir();
    void OnCalculer();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ReadBack();
    int SelectedCriterion() const;

    const XCritereDocument& m_drawing;
    CArticle& m_line;
};
