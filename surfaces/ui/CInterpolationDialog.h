// The interpolation dialog: the walked points (at most 255 characters, which
// the CAD program beside it can fill), the layers of the points and of their
// altitude texts, the texts' style, the base and the step of the levels and
// whether the points are 3D. OK keeps the dialog open, with a message, until
// the points parse, the two layers and the style exist and the stored count
// is at least 1.
#pragma once

#include "surfaces/ui/PointListReception.h"
#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class CKestDoc;

struct XInterpolationChoice {
    std::string points;
    std::string pointLayer;
    std::string altitudeLayer;
    std::string altitudeStyle;
    double base = 0.0;
    double step = 10.0;
    std::int32_t points3d = 0;
    // Stored, with no control: "Nombre", "Critere", "Polyligne".
    std::int32_t count = 2;
    double criterion = 2.0;
    std::int32_t polyline = 0;
};

class CInterpolationDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 450;
    static constexpr std::size_t kTextBuffer = 256;
    enum Control : int {
        kPoints = 1157,
        kPointLayer = 1433,
        kAltitudeLayer = 1168,
        kStyle = 1427,
        kBase = 1436,
        kStep = 1437,
        kPoints3d = 1175,
    };

    CInterpolationDialog(CKestDoc& doc, XInterpolationChoice& choice, QWidget* parent = nullptr,
                         XAutocadPeer* peer = nullptr);

    CPointListReception& Reception() { return m_reception; }
    void OnReceptionTick();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    XInterpolationChoice Read() const;
    void Show(const XInterpolationChoice& c);

    CKestDoc& m_doc;
    XInterpolationChoice& m_choice;
    CPointListReception m_reception;
};
