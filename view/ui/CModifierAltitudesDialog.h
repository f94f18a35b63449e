// "Modifier les altitudes": the layer whose numeric texts move and the
// translation, in metres. The layer must exist for the dialog to close.
#pragma once

#include "ui/GModalDialog.h"

#include <string>

class CKestDoc;

class CModifierAltitudesDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 459;
    static constexpr unsigned kLayer = 1173, kTranslation = 1106;
    CModifierAltitudesDialog(CKestDoc& doc, QWidget* parent = nullptr);

    std::string m_strLayer;
    double m_dTranslation = 0;

protected:
    bool OnInitDialog() override;
    // "Le plan %s n'existe pas" for a name the drawing has no layer of.
    bool ValidateData() override;

private:
    CKestDoc& m_doc;
};
