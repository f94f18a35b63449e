// The dialogs of the commands that ready a drawing for other programs: the
// bulk change of block definitions, the style given to a layer's texts, and
// the text conversion formats with their editor.
#pragma once

#include "surfaces/editing/XConversionFormat.h"
#include "ui/GDialog.h"

#include <string>
#include <vector>

class XDocDrawing;
class XBlock;

struct XBlockModification {
    bool changeColor = true;
    int color = 0;
    bool changeScale = true;
    double factor = 1.0;
    std::vector<XBlock*> blocks;
};

class CModifierBlocDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 460;
    static constexpr int kColorId = 1472;
    static constexpr int kFactorId = 1473;
    static constexpr int kChangeColorId = 1474;
    static constexpr int kChangeScaleId = 1475;
    static constexpr int kBlocksId = 1169;

    CModifierBlocDialog(XDocDrawing& doc, XBlockModification& values, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void UpdateControls();

    XDocDrawing& m_doc;
    XBlockModification& m_values;
};

struct XTextStyleChoice {
    std::string layer, style, prefix;
};

class CAppliquerStyleDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 384;
    static constexpr int kLayerId = 1166;
    static constexpr int kStyleId = 1427;
    static constexpr int kPrefixId = 3508;

    CAppliquerStyleDialog(XDocDrawing& doc, XTextStyleChoice& choice, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XDocDrawing& m_doc;
    XTextStyleChoice& m_choice;
};

// The format editor: one row per entry ("%d\t%d", code and replacement).
class CDialogEditerFormat : public GDialog {
public:
    static constexpr unsigned kTemplateId = 428;
    static constexpr int kTableId = 1169;
    static constexpr int kCodeId = 1432;
    static constexpr int kNameId = 1167;
    static constexpr int kDescriptionId = 1467;

    CDialogEditerFormat(CConversionFormat& format, std::string folder, bool nameEditable, bool modified,
                        QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowSelectedEntry();
    void CodeChanged();

    CConversionFormat& m_format;
    std::string m_folder;
    bool m_bNameEditable;
    bool m_bModified;
    bool m_bOpening = true;
};

class CDialogConvertirText : public GDialog {
public:
    static constexpr unsigned kTemplateId = 410;
    static constexpr int kFormatId = 1116;
    static constexpr int kDescriptionId = 1467;
    static constexpr int kEditId = 2127;
    static constexpr int kCreateId = 1468;
    static constexpr int kDeleteId = 1469;

    CDialogConvertirText(CConversionFormat& format, std::string folder, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;

private:
    void FillList();
    void ShowFields();
    void LoadChosen();
    void RunEditor(bool created);
    void DeleteCurrent();

    CConversionFormat& m_format;
    std::string m_folder;
};
