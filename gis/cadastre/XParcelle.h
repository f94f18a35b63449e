// A parcel of a cadastral modification document: a mother parcel of the
// land register, with the daughters it is divided into, or one of those
// daughters. Its boundaries are contours of the survey document, which
// outlives the parcel's references to them (a contour leaving the drawing
// is first forgotten by every parcel, XCadastreDocument::ForgetContour).
#pragma once

#include "platform/archive/Serializable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CContour;

class XParcelle : public platform::Serializable {
    KST_DECLARE_SERIAL(XParcelle)

public:
    std::string m_strSection;
    std::string m_strNumero;
    std::string m_strProprietaires;
    double m_dSurfaceCadastre = 0;
    double m_dSurfaceArpentee = 0;
    // Whole square metres.
    double m_dSurfaceGraphique = 0;
    // A daughter's rounded area correction; for a mother, 1 when the
    // proportional compensation ran, 0 for the remainder rule.
    double m_dCompensation = 0;
    CContour* m_pContourCadastre = nullptr;
    CContour* m_pContourTerrain = nullptr;
    std::int16_t m_nArpentage = 1;
    XParcelle* m_pParent = nullptr;
    std::vector<std::unique_ptr<XParcelle>> m_arrFilles;

    // Appends the daughter, this parcel becoming its parent.
    XParcelle* AddFille(std::unique_ptr<XParcelle> fille);
    // Deletes the daughter; false when it is not one of them.
    bool RemoveFille(const XParcelle* fille);
    // Clears the contour from this parcel and its daughters.
    void ForgetContour(const CContour* contour);
    // This parcel or the first of its daughters using the contour; null when none.
    XParcelle* FindUsing(const CContour* contour);
    // "section number - field contour owners", the row of the parcel lists.
    std::string GetRow() const;

    // The contours are written by the identities of their entity records
    // and read back as those identities, which ResolveContours turns into
    // contours once the site's contours have all been read.
    void Serialize(platform::Archive& ar) override;
    // This parcel and its daughters take the first contour of that saved
    // identity; none when no contour has it.
    void ResolveContours(const std::vector<CContour*>& contours);

private:
    std::uint64_t m_nContourCadastreId = 0;
    std::uint64_t m_nContourTerrainId = 0;
};

// An attachment point: the cadastral point and the field point it is tied
// to, each a point name or coordinates.
class XPointCalage : public platform::Serializable {
    KST_DECLARE_SERIAL(XPointCalage)

public:
    std::string m_strPointCadastre;
    std::string m_strPointTerrain;
    std::int16_t m_nValue = 1;

    // "cadastral <=> field", the row of the attachment-point list.
    std::string GetRow() const;

    void Serialize(platform::Archive& ar) override;
};
