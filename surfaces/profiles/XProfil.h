// A long profile (entity kind 16): one or more generatrices (3D polylines
// whose vertex heights are the ground, a project line...) drawn along their
// chainage with the heights exaggerated, over a base line with the reference
// altitude, the name and the scale symbol, and a table of rows under it, each
// row cut into cells between two vertices of its generatrix.
//
// The profile owns its generatrices, its rows and everything it draws: the
// texts, lines and polylines of the drawing are components, thrown away and
// drawn again from the records after every change (GenerateDessin); they are
// never edited. The first generatrix is the axis: the grips and the table
// refer to it. Sizes "in paper millimetres" are drawn as EchelleX x m / 1000.
//
// Grips and table rows are numbered over the whole profile: each row takes
// one index for its title, then one per cell (the cell whose start the grip
// marks); the indices after the rows are the grips of the axis polyline.
// A row whose generatrix was not found when it was read offers no cell, and
// a cell whose vertices are not both on its row's generatrix is left out of
// the drawing, the grips and the table rows; neither fails.
#pragma once

#include "entities/XEntity.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CGeneratriceProfil;
class CLigneProfil;
class XDico;
class XEntityDocument;
class XEntityStyle;
class XPolyline;
class XProfil;
class XVertex;

// The chainages of one polyline, walked once: a regeneration makes one per
// generatrix instead of walking the polyline for every vertex and cell.
struct CProfilChainages {
    explicit CProfilChainages(const XPolyline& polyline);
    std::vector<const XVertex*> order;
    std::unordered_map<const XVertex*, std::size_t> index;
    std::vector<double> lengths; // one per vertex, then the whole length
    bool closed = false;
    bool Has(const XVertex* v) const { return index.count(v) != 0; }
    // 2D chainage of a vertex of the polyline (0 for another). As the end of
    // a cell, the first vertex of a closed polyline stands at the whole length.
    double At(const XVertex* v, bool asEnd = false) const;
    double Total() const { return lengths.empty() ? 0 : lengths.back(); }
};

// One stretch of a row, between two vertices of the row's generatrix.
class CCellProfil : public platform::Serializable {
    KST_DECLARE_SERIAL(CCellProfil)

public:
    CCellProfil() = default;
    // The types are the row's; the texts empty.
    CCellProfil(CLigneProfil* row, XVertex* start, XVertex* end);

    void Serialize(platform::Archive& ar) override;
    // Both ends set and on the row's generatrix.
    bool IsLinked() const;
    // The text of an information type at a place: 0 start, 1 end, 2 first
    // horizontal, 3 second horizontal; empty for type 0 and unknown types.
    // Chainages from the table when given, else walked for the call.
    std::string GetInfoText(std::uint32_t type, int place, const CProfilChainages* table = nullptr) const;

    // Cell edits; none regenerates the profile. MergeBySmoothing asks the
    // tolerance and rebuilds the row from this cell's start, which deletes
    // this cell: the caller must not touch it after a true answer.
    bool MergeBySmoothing();
    // Takes in the next cell of the row (its texts are lost); false for the last.
    bool MergeWithNext();
    // One cell per segment again over this cell's stretch, the first being
    // this one with its texts and types; false (nothing changed) when the
    // cell is not in its row or its stretch cannot be walked back.
    bool RemoveMerge();

    // Dimension blocks in plan, exploded into the document: a linear one
    // along the cell (none when its ends share one plan position), a node
    // one at its start (the drop block at a drop when one is named) and,
    // for the last cell, at its end. A block or layer not in the document
    // shows its message: false, nothing drawn.
    bool DrawLinearDimension(XEntityDocument& doc, const std::string& layerName,
                             const std::string& blockName) const;
    bool DrawNodeDimension(XEntityDocument& doc, const std::string& layerName, const std::string& nodeBlock,
                           const std::string& dropBlock, const CGeneratriceProfil* reference,
                           bool isLast) const;

    XVertex* m_pPremier = nullptr;
    XVertex* m_pFin = nullptr;
    double m_dReserved[4] = {0, 0, 0, 0};
    // Vertical, first horizontal, second horizontal.
    std::uint32_t m_nTypes[3] = {0, 0, 0};
    // INFOVA, INFOVB, INFOHA, INFOHB: vertical texts at the start and at the
    // end, first and second horizontal texts.
    std::string m_strTextes[4];
    CLigneProfil* m_pLigne = nullptr;
    // The vertex identities as read, until the profile relinks them.
    std::uint64_t m_nTokens[2] = {0, 0};
};

// A generatrix: its source polyline in plan coordinates (owned), and the
// polyline drawn in profile coordinates (a component of the profile).
class CGeneratriceProfil : public platform::Serializable {
    KST_DECLARE_SERIAL(CGeneratriceProfil)

public:
    CGeneratriceProfil();
    CGeneratriceProfil(std::unique_ptr<XPolyline> source, std::string name, std::string lineType,
                       std::uint32_t color);
    ~CGeneratriceProfil() override;

    void Serialize(platform::Archive& ar) override;
    // The source polyline, then the drawn one, each when present.
    virtual void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen);
    virtual void DrawVector(AdaptedDC& device, bool withProperties);

    XPolyline* GetPolyline() const { return m_pPolyline.get(); }

    // Fills the "GENERATRICE" record for a cell of a row on this generatrix:
    // its slope, lengths and texts, the altitude at the start (with the drop
    // there) or at the end, and the reference generatrix's altitude at that
    // plan position (0 without one or off it).
    void FillDimensionRecord(const CCellProfil& cell, const CGeneratriceProfil* reference, bool atStart);
    // The record's fields as the dictionary's category "GENERATRICE".
    static void RegisterRecord(XDico& dico, CGeneratriceProfil* prototype);

    // The "GENERATRICE" record of the dimensioning; not archived.
    double m_dPente = 0, m_dPentePourcentage = 0, m_dDistance = 0, m_dDistanceSp = 0, m_dDeltaH = 0,
           m_dZRef = 0, m_dZ = 0, m_dZChute = 0;
    std::string m_strInfoVA, m_strInfoVB, m_strInfoHA, m_strInfoHB;

    std::uint32_t m_nReserved = 0;
    std::unique_ptr<XPolyline> m_pPolyline;
    XPolyline* m_pDessin = nullptr;
    std::string m_strName;
    std::string m_strLineType;
    std::uint32_t m_nColor = 7;
    // What identifies the generatrix in a file, as read.
    std::uint64_t m_nToken = 0;
};

// One row of the table, on one generatrix.
class CLigneProfil : public platform::Serializable {
    KST_DECLARE_SERIAL(CLigneProfil)

public:
    enum Place { kTitre = 0, kVertical = 1, kHorizontal1 = 2, kHorizontal2 = 3 };

    CLigneProfil() = default;
    CLigneProfil(XProfil* profile, CGeneratriceProfil* generatrix);

    void Serialize(platform::Archive& ar) override;
    CCellProfil& AddCell(XVertex* start, XVertex* end);
    // The source polyline of the row's generatrix; null when it has none.
    XPolyline* GetPolyline() const;
    // The cells the row offers: none without a generatrix, else the linked ones.
    std::vector<CCellProfil*> GetLinkedCells() const;
    void GenerateDessin(XProfil& profile);

    // Cell partitions of the generatrix; each deletes the cells first and
    // gives the new ones the row's types and no texts.
    void DeleteCells();
    // One cell per segment with tolerance 0 (the closing one of a closed
    // generatrix included); a tolerance merges segments whose vertices keep
    // within it of the chord, from the start or from the start vertex given.
    void RebuildCells(double tolerance, const XVertex* startVertex);
    // Cells along alignments and curves, and at slope breaks when asked.
    void PartitionCells(bool withSlopeBreaks);
    // Splits the cell strictly across the chainage at the vertex nearest to
    // it; true when a cell now ends there.
    bool SplitCellAt(double chainage);
    int IndexOfCell(const CCellProfil* cell) const;

    // The last values used for a row, kept as settings: styles found by
    // name, heights with their defaults.
    void ReadSettings();
    void WriteSettings() const;
    // Dialog 726 (a new row reads the settings first); true on OK.
    bool Edit(bool isNew);

    std::string m_strTitre;
    std::uint32_t m_nColor = 7;
    // Paper millimetres.
    std::uint32_t m_nHauteur = 12;
    // Title, vertical, first horizontal, second horizontal (Place).
    XEntityStyle* m_pStyles[4] = {nullptr, nullptr, nullptr, nullptr};
    double m_dHauteurs[4] = {0, 0, 0, 0};
    // Vertical, first horizontal, second horizontal.
    std::uint32_t m_nTypes[3] = {0, 0, 0};
    // The first point name of the row's numbering; empty for none.
    std::string m_strNumero;
    std::vector<std::unique_ptr<CCellProfil>> m_cells;
    CGeneratriceProfil* m_pGeneratrice = nullptr;
    XProfil* m_pProfil = nullptr;
    // The generatrix's token as read, until the profile relinks the row.
    std::uint64_t m_nToken = 0;
};

class XProfil : public XEntity {
    KST_DECLARE_SERIAL(XProfil)

public:
    static constexpr std::int16_t kKind = 16;

    XProfil();
    // A profile of a polyline of the drawing, which becomes its first
    // generatrix and is owned by the profile from then on. A polyline that
    // already has an owner is refused with message 33314: nothing changes
    // and the profile is left without generatrix, for the caller to delete.
    XProfil(XPolyline* polyline, const std::string& name, std::int32_t echelleX, std::int32_t echelleZ,
            double reference, const double insertion[3]);
    ~XProfil() override;

    void InitDefaults();
    void Serialize(platform::Archive& ar) override;

    CGeneratriceProfil& AddGeneratrice(std::unique_ptr<XPolyline> source, const std::string& name);
    CLigneProfil& AddLigne(CGeneratriceProfil* generatrix);
    // The cell of a 1-based grip (or table row) index; null for a row's
    // title, an index of 0 or less, or one beyond the rows.
    CCellProfil* GetLigneAtIndex(int index) const;
    // The top-left reference of a row: the insertion point lowered by the
    // rows above it; false when the row is not one of the profile's.
    bool GetLineOrigin(const CLigneProfil* row, double point[3]) const;
    bool GetLignePosition(const CLigneProfil* row, double point[3]) const {
        return GetLineOrigin(row, point);
    }

    // The profile's dialogs (settings 719, rows 727, generatrices 725), shown
    // through the installed dialogs (XProfilDialogs); false without them.
    virtual bool EditSettings();
    virtual bool EditLignes();
    virtual bool EditGeneratrices();
    // Dialog 721, then the altitude copy; dialog 723, then the cut and fill.
    // Nothing with fewer than two generatrices.
    bool AdjustGeneratrix();
    bool EditCubature();

    // The last values of the profile dialog, kept as settings.
    void ReadSettings();
    void WriteSettings() const;

    // Gives the vertices of target the altitudes of the reference's
    // vertices at the same chainage, plus the offset.
    static void AdjustAltitudes(CGeneratriceProfil& target, const CGeneratriceProfil& reference,
                                double offset);
    struct Cubature {
        double cut = 0, fill = 0;
    };
    // Cut (from above to) and fill between two generatrices as drawn, as
    // areas, or as volumes for a width above 0; shown in a message.
    Cubature ComputeCubature(const CGeneratriceProfil& to, const CGeneratriceProfil& from, double width);

    // Asks a chainage and puts a cell boundary there in every row (a vertex
    // on every generatrix that reaches it); false when nothing was done.
    bool CreateLigneCoteAtPK();
    // Reverses every generatrix, one cell per segment in every row (texts
    // lost), then regenerates.
    void Reverse();
    int IndexOfGeneratrice(const CGeneratriceProfil* generatrix) const;
    // Draws the whole profile again from its records.
    virtual void GenerateDessin();
    void AddComponent(XEntity* entity);
    void ClearComponents();
    // The chainages of a polyline: during a regeneration the table made at
    // its first call, else one made for the caller (held in keep).
    const CProfilChainages& GetChainages(const XPolyline& polyline,
                                         std::unique_ptr<CProfilChainages>& keep) const;

    // Entity slots.
    bool WriteDwg(platform::drawing::ObjectId space) override;
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override;
    bool IsEntityOf(const platform::drawing::ObjectId& id) const override;
    int GetVertexCount() const override;
    std::array<double, 3> GetVertex(int index) const override;
    int FindNearestVertex(const double point[3]) const override;
    std::vector<XEntity*>* GetChildList() override { return &m_components; }
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override;
    void DrawVector(AdaptedDC& device, bool withProperties) override;
    bool IntersectsRect(const double rect[4]) const override;
    void UpdateExtents() override;
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;
    std::string GetKindText() const override { return "PROFIL"; }

    // Drawing units of a size in paper millimetres, else the style's height.
    double PaperSize(double millimetres, const XEntityStyle* style) const;
    // Width of the title column, in drawing units.
    double TitleWidth() const { return m_nEchelleX * m_dLargeur / 1000.0; }

    std::string m_strName;
    std::int32_t m_nEchelleX = 200;
    std::int32_t m_nEchelleZ = 100;
    double m_dLargeur = 60;
    double m_dPlanComp = 0;
    // The left end of the base line, at chainage 0; z is not archived.
    double m_dX = 1000, m_dY = 5000, m_dZ = 0;
    double m_dHauteurCartouche = 0, m_dHauteurEchelle = 0, m_dHauteurPlanComp = 0;
    XEntityStyle* m_pStyleCartouche = nullptr;
    std::vector<std::unique_ptr<CGeneratriceProfil>> m_generatrices;
    std::vector<std::unique_ptr<CLigneProfil>> m_lignes;
    // Owned by the profile, deleted by ClearComponents.
    std::vector<XEntity*> m_components;

private:
    // The reading's end: rows and cells found again by their tokens.
    void Relink();
    // Every component, then each generatrix's source and drawn polylines.
    void ForEachMirrored(const std::function<void(XEntity&)>& write);
    // GenerateDessin, marking the document modified or not.
    void Regenerate(bool markModified);
    void GenerateGraph(double& maxLength);
    void GenerateCartouche();
    // The row that holds a grip index and the index within it (1 = title);
    // null beyond the rows.
    const CLigneProfil* FindRowOfIndex(int index, int& within) const;
    // Every grip point in index order, in one pass.
    std::vector<std::array<double, 3>> CollectGrips() const;

    // Only while a regeneration runs.
    mutable std::unordered_map<const XPolyline*, std::unique_ptr<CProfilChainages>> m_chainages;
    bool m_bGenerating = false;
    bool m_bMarked = false;
};

// The windows of the profile as the logic reaches them: the profile's
// windows install them at start-up, the tests answer them. Each returns true
// on OK, having applied what it edits.
struct XProfilDialogs {
    std::function<bool(XProfil&)> editSettings;
    std::function<bool(XProfil&)> editLignes;
    std::function<bool(XProfil&)> editGeneratrices;
    std::function<bool(CLigneProfil&, bool isNew)> editLigne;
    // Two generatrices (0-based positions) and a value: an altitude offset
    // (dialog 721) or, for the cut and fill, a width (723).
    std::function<bool(XProfil&, bool cubature, int& first, int& second, double& value)> chooseGeneratrices;
};
// Returns the dialogs installed before.
XProfilDialogs SetProfilDialogs(XProfilDialogs dialogs);

// The vertex after this one on its polyline (the first after the last when
// the polyline is closed); null when none.
XVertex* GetNextVertex(const XVertex& vertex);
// Gives the vertices after from, up to and with to, the heights of a
// constant slope (a ratio) from from's height, along the polyline in plan;
// nothing when to does not follow from on the same polyline.
void SetSlopeTo(XVertex& from, double slope, XVertex& to);
