// "Vision": the camera of the instrument, its dialog base only.
#pragma once

#include "instruments/CAppareil.h"
#include "ui/GModalDialog.h"

class CAppareilVisionDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 869;
    explicit CAppareilVisionDialog(CAppareil& driver, QWidget* parent = nullptr);

private:
    CAppareil& m_driver;
};
