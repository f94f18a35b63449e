// A cadastral modification document (entity kind 20): the division of mother
// parcels into daughter parcels, the attachment points tying the field
// survey to the cadastral plan, the Helmert fit from field to cadastral
// coordinates, and, once drawn, the division lines and texts that the
// drawing holds as its members.
//
// Unlike the pieces of a coded object, a member stays an entity of its own:
// it is picked, shown in the properties pane and edited by itself, the
// document being only the group it is filed in.
#pragma once

#include "entities/XEntity.h"
#include "geodesy/CHelmert.h"
#include "gis/cadastre/XParcelle.h"
#include "surfaces/entities/XPolyline.h"

#include <functional>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CVisee;
class XEntityStyle;
class XCadastreDocument;
class XDico;

class XDMPC : public XEntity {
    KST_DECLARE_SERIAL(XDMPC)

public:
    static constexpr std::int16_t kKind = 20;

    XDMPC();
    // The members are the drawing's, and may go before or after the document
    // when the drawing closes: neither touches the other then. A member
    // leaving the drawing leaves the list (RemoveFromDatabase); a document
    // removed while its members stay lets them go first (RemoveEntity).
    ~XDMPC() override;

    // Appends the entity to the members, the document becoming its parent;
    // false for none or for an entity that is a member already.
    bool AddMember(XEntity* member) override;
    // Takes the entity out of the members and clears its parent; false when
    // it is not one of them.
    bool RemoveMember(XEntity* member) override;
    bool RemoveEntity(XEntity* entity) { return RemoveMember(entity); }
    std::vector<XEntity*>* GetChildList() override { return &m_members; }
    const std::vector<XEntity*>& Members() const { return m_members; }

    // The members are not written: the drawing of the document makes them
    // again. The parcels' contours are read as identities, turned into the
    // contours by ResolveContours once the site's contours are read.
    void Serialize(platform::Archive& ar) override;
    void ResolveContours(const std::vector<CContour*>& contours);

    // Leaves the survey document's array of cadastral documents with the drawing.
    void RemoveFromDatabase() override;
    // Every attachment point naming the old point (cadastral or field) names the new.
    void RenamePoint(const std::string& oldName, const std::string& newName);
    // Clears the contour from every mother and daughter.
    void ForgetContour(const CContour* contour);
    // The first mother or daughter using the contour; null when none.
    XParcelle* FindParcelUsing(const CContour* contour) const;
    // "section\tdescription", the row of the document lists.
    std::string GetRow() const;

    // Cuts each mother's cadastral contour along the member polylines into
    // faces, sets the daughters' graphical areas and, as the user agrees,
    // gives them cadastral contours made from the faces. The questions and
    // messages go through XShowMessage; the contour of a face is made by the
    // caller's hook (the points at its vertices, the contour dialog), which
    // returns the new contour, already in the document, or null when none
    // was made.
    using FaceContourMaker = std::function<CContour*(XParcelle& fille, const XPolyline& face)>;
    void ComputeDaughterContours(XCadastreDocument& doc, const FaceContourMaker& makeContour);

    // A mother's checks before anything of the drawing is touched, each
    // refusal shown: false on one that stops the generation (a missing
    // cadastral area only warns). Sets each daughter's surveyed mark.
    static bool CheckMother(XParcelle& mere);
    // The daughters' surveyed, cadastral and graphical areas (whole m²) and
    // compensations, and the mother's compensation flag: the remainder
    // rule when a single unsurveyed daughter is left under a small surveyed
    // total, else the proportional compensation on the graphical areas.
    static void ComputeDaughterAreas(XParcelle& mere);

    // What the drawing of the document asks of the survey document.
    struct DrawingHooks {
        // The coordinates of a point name; false after the look-up's own message.
        std::function<bool(double& x, double& y, std::string_view name)> pointXY;
        // Appends to the document's report.
        std::function<void(const std::string& text)> report;
        // Files the entity on the named layer of the drawing, which takes it
        // over; the entity kept, null when refused.
        std::function<XEntity*(const std::string& layer, std::unique_ptr<XEntity> entity)> addOnLayer;
        // Takes the entity out of the drawing and deletes it.
        std::function<void(XEntity* entity)> eraseFromDrawing;
        // The drawing's text style of that name, null when none.
        std::function<XEntityStyle*(std::string_view name)> findTextStyle;
        std::function<void()> beep;
        std::int16_t lineColour = 10;
        std::int16_t textColour = 200;
    };
    // Fits the Helmert transformation on the attachment points, then, once
    // every mother has passed its checks, replaces the drawing: the division
    // lines in the cadastral frame, the structure points, the daughters'
    // areas and their labels. False when it stopped on a check, the previous
    // drawing left whole.
    bool Generer(const DrawingHooks& hooks);
    // From field (source) to cadastral (target) coordinates; with the flag
    // off the fit stays empty, so coordinates pass unchanged.
    bool CalculHelmert(const DrawingHooks& hooks);
    // Files the entity on the layer and makes it a member; with check, a
    // polyline must have both ends on a mother's cadastral contour or on a
    // member polyline (its message shown, the entity dropped, false).
    bool AddEntity(const std::string& layer, std::unique_ptr<XEntity> entity, bool check, const DrawingHooks& hooks);
    // Makes an entity already in the drawing a member, moved onto the
    // drawing's layer of that name; with check, a polyline passes the test of
    // AddEntity first. Refused (its message shown, or no such layer), the
    // entity stays as it was.
    bool AddPolyline(const std::string& layer, XEntity& entity, bool check);
    // Merges coincident observations, puts at each link falling on another
    // contour's segment a shared vertex, and rebuilds the point lists; the
    // number of vertices put in.
    static int UnifyContourPoints(const std::vector<CContour*>& contours);

    // What the DA files ask of the user and of the survey document.
    struct DAHooks {
        // The folder the two files go to; false when the user gives none.
        std::function<bool(std::string& folder)> chooseFolder;
        // The firm identification, shown filled; false on Cancel.
        std::function<bool(std::string& text)> askIdentification;
        // The plan coordinates of a point name or of "(x, y)"; false after its message.
        std::function<bool(double& x, double& y, std::string_view text)> pointXY;
    };
    // The DA file and the points file, side by side in the chosen folder,
    // each replacing its old one only once whole; true when both were
    // written. A DA file that stops early is not written (the old one
    // stays), and the points file is written all the same.
    bool ExportFichiersDA(const XCadastreDocument& doc, const DAHooks& hooks) const;
    // The DA file's lines (CR LF) in the cadastral frame; false when it
    // stopped early, text holding what was made so far.
    bool WriteDA(std::string& text, const XCadastreDocument& doc, const DAHooks& hooks) const;
    // The surveyed points in the field frame, then "EOF".
    bool WritePoints(std::string& text, const XCadastreDocument& doc) const;
    // The observations of the daughters' field contours, then those of the
    // attachment points' field points, each once, in that order.
    std::vector<CVisee*> GetSurveyedPoints(const XCadastreDocument& doc) const;

    // Declares the category "DMPC" over this document's fields.
    void RegisterDMPCVariables(XDico& dico);
    // The one document whose fields the formulas and report models read as
    // DMPC.<field>: the print copies a document into it.
    static XDMPC& GetDictionaryInstance();

    std::int32_t m_nSerial = 0;

    std::string m_strDepartement;
    std::string m_strCommune; // the INSEE number
    std::string m_strNomCommune;
    std::string m_strSection;
    std::string m_strDescription;
    std::int32_t m_nEchelleOrigine = 2000;
    std::int32_t m_nEchelleImpression = 2000;
    // Print values, filled line by line by the print and never archived.
    std::string m_strPMSection, m_strPMNumero, m_strPMSuperficie, m_strPMProprietaire;
    std::string m_strPFSection, m_strPFNumero, m_strPFSuperficie, m_strPFProprietaire;
    std::int16_t m_nPFArpentage = 0;
    std::string m_strPMTotalSuperficie, m_strPFTotalSuperficie;
    std::string m_strCommentaire;
    std::uint16_t m_nNature = 0;
    std::vector<std::unique_ptr<XParcelle>> m_arrParcellesMeres;
    std::vector<std::unique_ptr<XPointCalage>> m_arrPointsCalage;
    std::vector<XCoord> m_arrPointsStructure;
    std::uint16_t m_nLotissement = 0;
    std::uint16_t m_nAppliquerHelmert = 0;
    CHelmert m_helmert;

private:
    // Whether the polyline may join the members: both ends on a mother's
    // cadastral contour or on a member polyline's vertex; a refusal shows
    // its message.
    bool AcceptsPolyline(const XPolyline& line) const;

    std::vector<XEntity*> m_members;
};

// The area as hectares, ares and centiares ("1ha23a45ca", "03a45ca",
// "05ca"), rounded to the whole square metre, halves up; an area above 1e10
// leaves the text as it was.
void FormatSurfaceHaACa(double area, std::string& text);

// The entity a pick of this one stands for: the owner that generated it (a
// coded object, a map-sheet box...), except a cadastral document, whose
// members stand for themselves; the entity itself when it has no owner.
XEntity* PickedEntity(XEntity* entity);
