// The two dialogs of the dimensioned perimeter: over a point list (475,
// which may name a stored contour to load, update or create) and over the
// contours chosen in the contour list (411). Both edit the same choice and
// keep themselves open, with a message, until its layers, style and arrow
// blocks exist.
#pragma once

#include "surfaces/ui/PointListReception.h"
#include "ui/GDialog.h"

#include <memory>
#include <string>

class CContour;
class CKestDoc;
class XAutocadPeer;

struct XPolyCoteChoice {
    std::string points;
    std::string contour;
    // In the user's angle unit while the dialog shows it.
    double angle = 0;
    // Paper millimetres.
    double epaisseur = 0, taille = 0, deport = 2.5;
    bool polyline = true, arrows = true, distance = true;
    std::string planPolyligne, planFleches, planDistance;
    std::string flecheDroite, flecheGauche, style;
};

class XPolyCoteDialogBase : public GDialog {
public:
    static constexpr int kAngle = 1091, kEpaisseur = 3453, kPolyline = 1444, kPlanPolyligne = 1115,
                         kArrows = 3812, kPlanFleches = 1423, kDistance = 1024, kPlanDistance = 1424,
                         kFlecheDroite = 1425, kFlecheGauche = 1426, kStyle = 1427, kTaille = 3505,
                         kDeport = 1105;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // Each switch enables the fields it governs.
    void UpdateControls();

protected:
    XPolyCoteDialogBase(unsigned templateId, CKestDoc& doc, XPolyCoteChoice& choice, QWidget* parent);
    bool OnInitDialog() override;
    // The choice as the fields stand.
    virtual XPolyCoteChoice Read() const;
    virtual void Show(const XPolyCoteChoice& c);
    // The layers, the style and the two blocks, in that order; false after the message.
    bool CheckNames(const XPolyCoteChoice& c) const;

    CKestDoc& m_doc;
    XPolyCoteChoice& m_choice;
};

class CCotationContourDialog : public XPolyCoteDialogBase {
public:
    static constexpr unsigned kTemplateId = 411;
    CCotationContourDialog(CKestDoc& doc, XPolyCoteChoice& choice, QWidget* parent = nullptr);

protected:
    void OnOK() override;
};

class CPolyligneCoteeDialog : public XPolyCoteDialogBase {
public:
    static constexpr unsigned kTemplateId = 475;
    static constexpr int kPoints = 1169, kContour = 2767;

    // peer: the CAD program the points are received from (none: the platform's).
    CPolyligneCoteeDialog(CKestDoc& doc, XPolyCoteChoice& choice, QWidget* parent = nullptr,
                          XAutocadPeer* peer = nullptr);

    const CPointListReception& Reception() const { return m_reception; }
    // The timer's work: the points received appended to the point list.
    void ReceivePoints();
    // The chosen contour's point list replaces the text.
    void OnContourSelected();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    XPolyCoteChoice Read() const override;
    void Show(const XPolyCoteChoice& c) override;

private:
    CContour* FindContour(const std::string& name) const;
    CPointListReception m_reception;
};
