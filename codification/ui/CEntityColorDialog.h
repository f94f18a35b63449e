// The colour of an entity or a code: one of the 255 colours of the
// drawing's palette, by layer (-1) or by block (-2), clicked or typed.
#pragma once

#include "ui/GDialog.h"

#include <string_view>

class CEntityColorDialog : public GDialog {
public:
    static constexpr unsigned kDwgTemplate = 8644;
    static constexpr unsigned kDgnTemplate = 9219;
    enum Control : int {
        kFirstColor = 34896, // colour 1; colour n is kFirstColor + n - 1
        kLastColor = 35150,
        kByLayer = 35151,
        kByBlock = 35152,
        kEdit = 2814,
        kPreview = 11268,
        kRgb = 35160,
        kName = 35159,
    };

    // The template of the drawing the application works on.
    static unsigned DefaultTemplate();
    // The colour a typed text selects: 1 to 255, -1 ("-1", "byLayer"), -2
    // ("-2", "byBlock"), 0 for digits mixed with other characters; false
    // when it selects nothing (out of range, no digit).
    static bool ParseColorText(std::string_view text, int& color);

    CEntityColorDialog(int color, QWidget* parent = nullptr, unsigned templateId = DefaultTemplate());
    int GetColor() const { return m_nColor; }
    // Selects a colour: the edit, the preview and the texts follow.
    void SelectColor(int color, bool writeEdit = true);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnEditChanged();
    int m_nColor;
};

// The colour chooser of the code dialogs on an index: the chooser hook of
// the code dialogs when one is installed, else this dialog; true on OK with
// the index set.
bool ChooseEntityColor(int& index, QWidget* parent);
