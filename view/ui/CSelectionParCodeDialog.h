// "Sélection par objet topographique": the kind of the coded objects to
// select (point, oriented symbol, alignment), then their code, picked in the
// codification's picker of that kind. A picker left without a code keeps
// the dialog open.
#pragma once

#include "ui/GModalDialog.h"

#include <functional>
#include <string>

class CSelectionParCodeDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 8595;
    static constexpr int kPonctuel = 2541, kOriente = 2809, kAlignement = 2810;

    // picker: (symbols, kind, name) as the view's code choosers run it.
    using Picker = std::function<bool(bool symbols, int kind, std::string& name)>;
    CSelectionParCodeDialog(std::string& code, Picker picker, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

private:
    std::string& m_strCode;
    Picker m_picker;
};
