// The dialogs of one palette item: its editor (name, picture, macro, link
// codes), the choice of the palette page the item opens and the background
// colour behind its icon.
#pragma once

#include "properties/palette/CMacroItem.h"
#include "ui/GDialog.h"

#include <string>

class CKestDoc;

// The macro becomes "PALETTE=" and a page name; the page the macro names
// is chosen first, else the first page.
class CSelectionPaletteDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 11358;
    static constexpr int kPage = 4473;
    CSelectionPaletteDialog(const PalettePages& pages, std::string& macro, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const PalettePages& m_pages;
    std::string& m_macro;
};

// A new page appended to the palette, with, on demand, an item for each code
// of the kinds, theme and direction chosen.
class CDialogAjouterPalette : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8512;
    enum Control : int {
        kName = 1167,
        kFill = 4477,
        kPoint = 1142,
        kPunctual = 4458,
        kOriented = 4459,
        kLine = 3289,
        kMacro = 4465,
        kTheme = 4226,
        kDirection = 4228,
    };
    CDialogAjouterPalette(PalettePages& pages, const CKestDoc* doc, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    PalettePages& m_pages;
    const CKestDoc* m_pDoc;
};

// An item is valid with a name and, without a macro, the name of a code.
class CEditerIconeDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9292;
    enum Control : int {
        kName = 1167,
        kIcon = 4464,
        kMacro = 4465,
        kLink1 = 4466,
        kLink2 = 4467,
        kLink3 = 4468,
        kFilter = 4631,
        kPalette = 11262,
        kPoint = 1142,
        kPunctual = 4458,
        kOriented = 4459,
        kLine = 3802,
        kBrowse = 4471,
    };
    CEditerIconeDialog(CMacroItem& item, const PalettePages& pages, CKestDoc* doc, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Show();
    void Read();
    // The item becomes the code chosen, with its picture.
    void ChooseCode(bool symbols, int kind);
    void BrowseIcon();

    CMacroItem& m_item;
    const PalettePages& m_pages;
    CKestDoc* m_pDoc;
    CMacroItem m_work;
};

// The background colour of palette items; OK gives the colour chosen,
// "Aucune couleur de fond" closes as Cancel does.
class CDialogCouleurDeFond : public GDialog {
public:
    static constexpr unsigned kTemplateId = 11345;
    static constexpr int kColour = 34896;
    // Where a caller without a colour starts.
    static constexpr std::uint32_t kDefaultColour = 0xB4E7FC;
    // colour: the caller's (kNoPaletteColour for none), the chosen one after OK.
    explicit CDialogCouleurDeFond(std::uint32_t& colour, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::uint32_t& m_colour;
};
