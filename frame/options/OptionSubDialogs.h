// The small dialogs that nodes of the options tree open.
#pragma once

#include "settings/XLogicalFont.h"
#include "ui/GDialog.h"

#include <QFont>

#include <functional>

#include <array>
#include <cstdint>
#include <string>

class CKestDoc;
struct XGeneralOptions;

// The font dialog on a stored font description: true and the description
// changed to the chosen font, or false and nothing changed. The fields the
// dialog has no say on (width, escapement, character set...) are kept.
bool ChooseLogicalFont(XLogicalFont& font, QWidget* parent);
// The font dialog in tests: false for Cancel.
using XFontChooser = std::function<bool(QFont& font, QWidget* parent)>;
void SetFontChooser(XFontChooser chooser);
// The colour dialog in tests: false for Cancel. Colours are 0x00BBGGRR.
using XColourChooser = std::function<bool(std::uint32_t& colour, QWidget* parent)>;
void SetColourChooser(XColourChooser chooser);
// The font dialog, sizes kept within 6 to 64 points, then the colour
// dialog: true and both changed, or false (either cancelled) and neither.
bool ChooseFontAndColour(XLogicalFont& font, std::uint32_t& colour, QWidget* parent);

// How the link buttons of coded objects are shown: the options dialog's
// copy is edited, and stored by that dialog's OK.
class CAffichageLiaisonsDialog : public GDialog {
public:
    static constexpr unsigned kTemplate = 9253;
    static constexpr int kSide = 4652, kMagnification = 4722, kMinimumHeight = 11107;

    explicit CAffichageLiaisonsDialog(XGeneralOptions& options, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    XGeneralOptions& m_options;
    std::int16_t m_wSide, m_wMagnification, m_wMinimumHeight;
    std::string m_sides[3];
    const char* m_sideTexts[3] = {};
};

// The size of the program's scroll bars, stored at once by OK (they take it
// at the program's next start).
class CAscenseurDialog : public GDialog {
public:
    static constexpr unsigned kTemplate = 8572;
    static constexpr int kSize = 2548;

    explicit CAscenseurDialog(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    std::int32_t m_nSize = 17;
};

// The prism heights offered while measuring and the font they are listed
// in. Choosing a font stores the list too and closes the dialog, which its
// opener then opens again in the new font.
class CConfigurationHpDialog : public GDialog {
public:
    static constexpr unsigned kTemplate = 11336;
    static constexpr int kList = 4770, kAdd = 3578, kDelete = 3538, kFont = 4681;

    explicit CConfigurationHpDialog(QWidget* parent = nullptr);

    // The dialog closed for a new font: its opener opens it again.
    bool FontChosen() const { return m_bFontChosen; }
    const XLogicalFont& Font() const { return m_font; }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    void OnAdd();
    void OnDelete();
    void OnFont();

    XLogicalFont m_font;
    std::string m_strList;
    bool m_bFontChosen = false;
};

// What the dimension values of the site's constraint networks show: the
// value, the deviation always or beyond its tolerance, the distance
// tolerance and the stop threshold of the solution, written into the
// document by OK. The three fonts and colours are the document's label
// styles of the dimension values (0) and of the deviations within (6) and
// beyond (7) their tolerance, the ones the sketch draws them in; a ">>"
// changes its style at once, so Annuler keeps it.
class CContrainteCotationOptionDialog : public GDialog {
public:
    static constexpr unsigned kTemplate = 11311;
    static constexpr int kValue = 3805, kDeviation = 2821, kOutOfTolerance = 2362;
    static constexpr int kDistance = 3531, kThreshold = 2643;
    static constexpr int kValueFont = 2351, kDeviationFont = 2356, kOutOfToleranceFont = 2357;
    // The document's label styles the three ">>" edit, in the order above.
    static constexpr std::array<int, 3> kStyles = {0, 6, 7};

    explicit CContrainteCotationOptionDialog(CKestDoc& doc, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    void OnStyle(int style);

    CKestDoc& m_doc;
    std::int32_t m_nFlag;
    double m_dEcartDistance, m_dSeuilCalcul;
};
