// "Options" of the floor-plan sketch: which constraint values it shows,
// their tolerances, the solution's stop threshold, and the font and colour
// of the link and parallel labels.
#pragma once

#include "ui/GModalDialog.h"

#include <QColor>
#include <QFont>

#include <cstdint>
#include <functional>

class CKestDoc;

class CContrainteOptionDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 403;
    static constexpr int kLinkFont = 2352, kParallelFont = 2353;
    // The document's label styles of links and parallels.
    static constexpr int kLinkStyle = 1, kParallelStyle = 2;
    explicit CContrainteOptionDialog(CKestDoc& doc, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // The font chooser (tests answer it): scalable fonts, from the style's
    // font and colour; true with the chosen ones. Unset, the font dialog
    // with a button that chooses the colour.
    using FontChooser = std::function<bool(QFont& font, QColor& colour, QWidget* parent)>;
    static void SetFontChooser(FontChooser chooser);
    // Chooses the font of a label style; on OK the style's font is
    // replaced (its size kept within 6 to 64 points), its colour stored and
    // the sketch options marked changed.
    bool ChooseStyleFont(int style);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

private:
    CKestDoc& m_doc;
    std::int32_t m_nFlag;
    double m_dDistance, m_dAngle, m_dThreshold;
};
