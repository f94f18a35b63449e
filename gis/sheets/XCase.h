// A map-sheet box ("casé"): one sheet of a 1/200 or 1/500 utility base map,
// a rectangle laid on the fixed sheet grid, with the identification records
// that its deliverables and identification cells carry.
//
// The box draws nothing itself: it owns the cells that show the sheet (its
// frame, identification and street cells, north arrow and join marks) as
// members, and the cells carry its records in their texts. The site archive
// keeps the common entity part only, so the records of a box read from a
// site come back from its cells (CKestDoc::RebuildCasesFromCells). The
// document's box list and its entity list both hold the box; the entity list
// owns it.
#pragma once

#include "entities/XEntity.h"
#include "platform/drawing/DgElementId.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class XCaseDocument;
class XInsert;

namespace platform::drawing {
class DgnDatabase;
}

// A date with its status, stored as days since 30 December 1899 with the
// time of day as the fraction.
struct XCaseDate {
    enum class Status { kValid, kInvalid, kNull };
    double m_dValue = 0;
    Status m_status = Status::kNull;

    bool IsValid() const { return m_status == Status::kValid; }
    // The day at 00:00; invalid when such a day does not exist.
    void SetDate(int year, int month, int day);
    // The current local date and time.
    static XCaseDate Now();
    // Day, month and year of a valid date; false otherwise.
    bool GetDate(int& year, int& month, int& day) const;
};

// File identification of one network.
class CIDFICH {
public:
    std::string m_strNom;       // the sheet name
    std::string m_strTexte2;    // the network code once read from a cell
    std::string m_strCreation;  // creation year
    std::string m_strMiseAJour; // update year
};

// Localisation.
class CIDLOC {
public:
    std::string m_strCentre;
    std::string m_strAgence;
    std::int32_t m_nEchelle = 2; // 2 for 1/200, 5 for 1/500
    std::string m_strProjection = "LZ3";
    std::string m_strQualification = "D";
    std::string m_strCode = "999";
};

// Base-map data.
class CIDFDP {
public:
    CIDFDP();
    std::string m_strOrigine = "V3";
    std::string m_strTypePlan = "EGS";
    std::string m_strTypeFeuille = "1";
    XCaseDate m_dateMiseAJour;
    std::string m_strZone;
    std::string m_strSecteur;
};

// Electricity: HTA, BT, TELRP, TELECONT.
class CIDELE {
public:
    std::array<std::string, 4> m_strProfondeur;
    std::array<XCaseDate, 4> m_dateMiseAJour;
};

// Gas: BP, MPB, MPC, PRC, TELECONT, then the connection and two precisions.
class CIDGAZ {
public:
    std::array<std::string, 5> m_strProfondeur;
    std::array<XCaseDate, 5> m_dateMiseAJour;
    std::string m_strBranchement;
    std::string m_strPrecision1;
    std::string m_strPrecision2;
};

// Other networks: VIDEO, EP.
class CIDAUT {
public:
    std::array<std::string, 2> m_strProfondeur;
    std::array<XCaseDate, 2> m_dateMiseAJour;
};

// A street crossing the sheet.
class CIDVOIE {
public:
    std::string m_strCommune;
    std::string m_strVoie;
    std::string m_strInsee;
    std::string m_strRivoli;
    std::string m_strPremierPair;
    std::string m_strDernierPair;
    std::string m_strPremierImpair;
    std::string m_strDernierImpair;
    std::string m_strNumeroOrdre;
    std::int32_t m_nNombrePlans = 1;
    std::int32_t m_bPrincipale = 0;
};

class XCase : public XEntity {
    KST_DECLARE_SERIAL(XCase)

public:
    static constexpr std::int16_t kKind = 26;
    // The four networks in their fixed order.
    enum Network { kFp2 = 0, kEl2 = 1, kGz2 = 2, kAr2 = 3 };

    // The archive's box: default records, origin (0, 0), no extents.
    XCase();
    // A box at an origin of the document: the projection code from the
    // document's coordinate system, the extents of the 1/200 sheet.
    XCase(double x, double y, XEntityDocument* document);
    ~XCase() override;

    // The common entity part only. A box read back takes its origin from
    // its stored extents.
    void Serialize(platform::Archive& ar) override;
    // The members stand for the box in the drawing database.
    bool WriteDwg(platform::drawing::ObjectId space) override;
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override;
    void EraseDwgObject() override;
    void EraseDgnElement() override;
    int GetVertexCount() const override { return 4; }
    std::array<double, 3> GetVertex(int number) const override;
    std::vector<XEntity*>* GetChildList() override;
    bool AddMember(XEntity* member) override { return AddMember(member, 0); }
    bool RemoveMember(XEntity* member) override;
    void DrawVector(AdaptedDC& device, bool withProperties) override {}
    void UpdateExtents() override;
    void Flatten() override {}
    // A box is never hit: its members are, on their own.
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override {
        return 0;
    }
    XEntity* Clone() const override { return nullptr; }

    // Removes every member from its database and deletes it.
    virtual void ClearMembers();
    virtual void AddMembersToDatabase();

    // Appends the entity to the members, the box its owner, and writes it
    // into the drawing database (the target given, else the document's)
    // when it has no element yet.
    bool AddMember(XEntity* member, int flag, platform::drawing::DgnDatabase* target = nullptr);
    // The member's removal without deleting it: out of every database
    // left as it is, back to a plain entity.
    std::unique_ptr<XEntity> TakeMember(XEntity* member);
    bool IsMemberElement(const platform::drawing::DgElementId& element) const;
    const std::vector<std::unique_ptr<XEntity>>& Members() const { return m_arrMembers; }
    CIDVOIE* FindVoie(const std::string& name) const;
    // Throws XInvalidArgument outside the array.
    CIDVOIE& GetVoie(std::size_t index) const;

    double Width() const;
    double Height() const;

    // The seven-field number of the sheet whose lower-left corner is the
    // point, with this box's sheet code, projection and scale.
    static const std::string& FormatSheetNumber(const XCase& box, std::string& out, double x, double y,
                                                double z);
    std::string SheetNumber() const;
    // The projection code of a coordinate system name: 1..4 for the NTF
    // Lambert zones, 93 for Lambert 93, otherwise 3.
    static std::int32_t ProjectionCodeOf(const std::string& name);

    // Identification cells: placing the missing ones, replacing the street
    // cells, writing the records into their texts, and reading them back.
    bool PlaceIdentificationCells();
    bool ReplaceVoieCells();
    void UpdateIdentificationCells();
    void WriteFichCell(const platform::drawing::DgElementId& cell, CIDFICH& record, const std::string& code);
    void WriteLocCell(const platform::drawing::DgElementId& cell);
    void WriteFdpCell(const platform::drawing::DgElementId& cell);
    void WriteVoieCell(std::size_t index, const platform::drawing::DgElementId& cell);
    void RewriteVoieCells();
    void ReadFichCell(const platform::drawing::DgElementId& cell);
    void ReadLocCell(const platform::drawing::DgElementId& cell);
    void ReadFdpCell(const platform::drawing::DgElementId& cell);
    void ReadVoieCell(std::size_t index, const platform::drawing::DgElementId& cell);
    // Every identification cell of the box read back into its records (the
    // street cells in turn), then the drawing shown again.
    void ReadIdentifiers();

    // Deliverables.
    // The DGN database attached by the first reference whose file has the
    // extension (without dot, compared without case); null when none.
    std::shared_ptr<platform::drawing::DgnDatabase> FindNetworkDatabase(const std::string& extension) const;
    bool MakeCaseFolder(std::string& folder);
    // "Découper...": one file per attached network in the sheet folder.
    void ExportCaseFiles();
    // "Découper..." from the sheet-box tool's menu, which asks first.
    void AskAndExportCaseFiles();
    void ClipDrawingToCase();

    // The box's document as a box sees it; null when it has none.
    XCaseDocument* CaseDocument() const;

    CIDFICH m_idFich[4];
    CIDLOC m_idLoc;
    CIDFDP m_idFdp;
    CIDELE m_idEle;
    CIDGAZ m_idGaz;
    CIDAUT m_idAut;
    std::vector<std::unique_ptr<CIDVOIE>> m_arrVoies;
    std::int32_t m_nProjection = 3;
    double m_origin[2] = {0, 0};
    double m_dOriginZ = 0;
    std::int32_t m_nCodeFeuille = 999;

private:
    void TakeSiteMap();
    std::vector<std::unique_ptr<XEntity>> m_arrMembers;
    std::vector<XEntity*> m_memberView;
};

// The block name of a member cell (a block reference); empty for any other member.
std::string CaseCellName(const XEntity& member);
// The texts of a cell's DGN element, the direct children of class 2D text
// in child order; empty when it cannot be read.
std::vector<std::string> ReadCellTexts(const platform::drawing::DgElementId& cell);
