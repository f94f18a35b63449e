// The knowledge dialog (764) of one observation: which coordinates are
// known and their values, the manual weights, the accuracy class and the RFU
// export. It edits the observation in place while it is open and Cancel
// puts back everything it kept, the geographic position copied from another
// observation included; OK may spread the known coordinates to the other
// observations of the same point and sets the contours standing on it.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class CKestDoc;
class XDocFieldBook;
class XDocDrawing;
class CVisee;

class CViseeConnaissances : public GDialog {
public:
    static constexpr unsigned kTemplateId = 764;
    static constexpr unsigned kTitle = 1009, kKnownXY = 1399, kKnownZ = 1400, kLocalisee = 4441;
    static constexpr unsigned kX = 1401, kY = 1402, kZ = 1403, kGeneraliser = 2926;
    static constexpr unsigned kRfu = 4843, kAttribut = 2502, kAttributList = 4844, kClasse = 4845;
    static constexpr unsigned kPondDistOn = 2311, kPondDist = 3529, kPondAngleOn = 3807, kPondAngle = 2641;
    static constexpr unsigned kPondAltOn = 4985, kPondAlt = 4964, kCopyFrom = 4310;

    CViseeConnaissances(CVisee& visee, CKestDoc& doc, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // The item of the class list an accuracy class opens on, and the class
    // an item stores.
    static int ClassItem(int classe);
    static std::uint16_t ItemClass(int item);

    // Who picks the observation to copy from (the chooser by default) and
    // the attribute (767 by default); tests answer them.
    std::function<bool(int& row)> m_chooseVisee;
    std::function<bool(std::string& attribute)> m_chooseAttribute;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void UpdateEnabling();
    void CopyFrom(int row);
    void Restore();

    CVisee& m_visee;
    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XDocDrawing& m_drawing;
    std::int32_t m_bGeneraliser = 1;
    // What Cancel puts back.
    std::uint32_t m_nFlags;
    double m_dXpt, m_dYpt, m_dZpt, m_dG, m_dPondDist, m_dPondAngle, m_dPondAlt;
    std::uint16_t m_nClasse;
    std::string m_strAttribRfu;
    double m_dLongitude, m_dLatitude, m_dHauteur, m_dAvCanne, m_dGisCanne;
    std::int32_t m_nLongitudeTag, m_nLatitudeTag;
};
