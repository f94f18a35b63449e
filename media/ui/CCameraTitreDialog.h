// The camera title: the text or formula the overlay writes into every
// frame, with its place, size and colour, kept in the camera settings.
#pragma once

#include "ui/GDialog.h"

#include <QColor>

#include <cstdint>
#include <string>

class CCameraTitreDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8555;
    enum : int { kTitleList = 1413, kX = 4710, kY = 11246, kSize = 2548, kColour = 1112 };

    explicit CCameraTitreDialog(QWidget* parent = nullptr);

    std::string m_strTitre;
    std::int32_t m_nX = 4, m_nY = 4, m_nSize = 20;
    std::uint32_t m_colour = 0xFFFFFF; // 0x00BBGGRR

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

// The colour button: a palette of colours and "Autre" for any other.
class CColourButton;
void RegisterColourButtonControl();
QColor ColourButtonColour(QWidget* button);
void SetColourButtonColour(QWidget* button, const QColor& colour);
