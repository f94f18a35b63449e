// The two tint dialogs. For a perimeter given by its points: an optional
// stored contour (choosing one brings its points and colour), the vertices
// (which the CAD program beside it can fill), the band's layer, width in
// paper millimetres, scale, colour and altitude, and the method. For the
// contours chosen in the contour list: only the layer, the width and the
// scale. OK keeps either open, with a message, while the points do not
// parse, the layer is missing or the colour is not a colour index.
#pragma once

#include "surfaces/ui/PointListReception.h"
#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class CContour;
class CKestDoc;

struct XTeinteChoice {
    std::string contourName;
    std::string points;
    std::string layer;
    double width = 2.5;       // paper mm
    std::int32_t scale = 0;   // the n of 1/n the width is converted with
    std::int32_t colour = -1; // -1: the layer's
    double altitude = -2.0;   // the solids'
    bool solids = false;
};

class CTeintePerimetreDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 499;
    enum Control : int {
        kContour = 2767,
        kPoints = 1169,
        kLayer = 1440,
        kWidth = 1105,
        kScale = 1075,
        kColour = 1112,
        kAltitude = 1161,
        kPolylines = 1444,
        kSolids = 1445,
    };

    CTeintePerimetreDialog(CKestDoc& doc, XTeinteChoice& choice, QWidget* parent = nullptr,
                           XAutocadPeer* peer = nullptr);

    CPointListReception& Reception() { return m_reception; }
    void OnReceptionTick();
    // The contour's points and colour replace those of the fields.
    void OnContourSelected();
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    XTeinteChoice Read() const;
    void Show(const XTeinteChoice& c);
    CContour* SelectedContour() const;

    CKestDoc& m_doc;
    XTeinteChoice& m_choice;
    CPointListReception m_reception;
};

class CTeinteContourDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 498;
    enum Control : int { kLayer = 1440, kWidth = 1105, kScale = 1075 };

    CTeinteContourDialog(CKestDoc& doc, XTeinteChoice& choice, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc& m_doc;
    XTeinteChoice& m_choice;
};
