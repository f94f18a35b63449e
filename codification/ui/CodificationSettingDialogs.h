// The small dialogs of the code table that collect one setting for the
// selected codes or the codification: a layer and its colour, a text style
// and its size, layer renamings, the reference scale, a polyline width.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class XDocDrawing;

class CDialogCodificationModifPlan : public GDialog {
public:
    static constexpr unsigned kTemplateId = 359;
    enum Control : int { kLayer = 1502, kColor = 2814, kSwatch = 4527 };
    CDialogCodificationModifPlan(XDocDrawing* doc, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void UpdateSwatch();

    std::string m_strPlan;
    std::int16_t m_nCouleur = -1;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XDocDrawing* m_pDoc;
};

class CDialogCodificationModifStyle : public GDialog {
public:
    static constexpr unsigned kTemplateId = 360;
    enum Control : int { kStyle = 1503, kSize = 2813 };
    CDialogCodificationModifStyle(XDocDrawing* doc, QWidget* parent = nullptr);

    std::string m_strStyle;
    double m_dTaille = 0.0;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XDocDrawing* m_pDoc;
};

class CDialogCodificationRenommerPlan : public GDialog {
public:
    static constexpr unsigned kTemplateId = 11359;
    enum Control : int { kOld = 1502, kNew = 1393, kFile = 4883 };
    CDialogCodificationRenommerPlan(XDocDrawing* doc, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // The file button on a chosen path: its pairs join the list, and two
    // names or more close the dialog.
    void ReadFile(const std::string& path);
    // The open-file chooser of the CSV file; empty when cancelled.
    static std::function<std::string(QWidget*)>& ChooseFile();

    // Old name, new name, old name, new name...
    std::vector<std::string> m_arrRenames;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XDocDrawing* m_pDoc;
    std::string m_strOld, m_strNew;
};

class CDialogCodificationScale : public GDialog {
public:
    static constexpr unsigned kTemplateId = 373;
    static constexpr int kScale = 1075;
    CDialogCodificationScale(std::int32_t scale, QWidget* parent = nullptr);
    std::int32_t m_nScale;

protected:
    bool OnInitDialog() override;
};

// The width given to the polylines of the selected codes. It borrows the
// field book's one-field dialog under a title of its own; the field book's
// caption above the field is hidden.
class CEpaisseurPolyligne : public GDialog {
public:
    static constexpr unsigned kTemplateId = 332;
    enum Control : int { kCaption = 1431, kWidth = 1432 };
    explicit CEpaisseurPolyligne(double width = 0.0, QWidget* parent = nullptr);
    double m_dEpaisseur;

protected:
    bool OnInitDialog() override;
};
