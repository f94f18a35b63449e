// The grid dialog: the frame's point list (which the CAD program beside it
// can fill), the step and the cross width in paper millimetres, the drawing
// scale, the text angle, the labels' size, layer and style, and whether the
// labels go inside the frame. OK keeps the dialog open, with a message,
// until the points parse, the layer and the style exist and the step and the
// cross width are positive.
#pragma once

#include "surfaces/ui/PointListReception.h"
#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class CKestDoc;

struct XCarroyageChoice {
    std::string points;
    double step = 10.0;      // paper mm
    double crossWidth = 1.0; // paper mm
    double size = 0.0;       // paper mm; 0: the style's height
    std::int32_t inside = 1;
    std::string style;
    std::string layer;
    std::int32_t scale = 0; // the n of 1/n
    double angle = 0.0;     // the text angle, in the user's angle unit
};

class CCarroyageDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 396;
    enum Control : int {
        kPoints = 1157,
        kStep = 1437,
        kCross = 1162,
        kScale = 1438,
        kAngle = 1091,
        kSize = 2548,
        kLayer = 1166,
        kStyle = 1427,
        kInside = 4509,
    };

    CCarroyageDialog(CKestDoc& doc, XCarroyageChoice& choice, QWidget* parent = nullptr,
                     XAutocadPeer* peer = nullptr);

    CPointListReception& Reception() { return m_reception; }
    // The points identified in the CAD program since the last tick, after
    // what the user typed.
    void OnReceptionTick();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    XCarroyageChoice Read() const;
    void Show(const XCarroyageChoice& c);

    CKestDoc& m_doc;
    XCarroyageChoice& m_choice;
    CPointListReception m_reception;
};
