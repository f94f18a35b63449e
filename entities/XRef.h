// An external reference: a block reference whose block holds another
// drawing file, a plan, read apart from the document. In DWG mode the file is
// an external-reference block of the drawing database (its content in a
// database of its own, never written into the host file); in DGN mode a
// reference attachment of the default model.
//
// The plan is laid onto the survey by a plane similarity fitted on the
// homologous pairs (raw point of the plan, field point of the survey).
// Kind tests by kind code tell it from a block reference (28, not 6).
#pragma once

#include "entities/CPointHomologue.h"
#include "entities/XInsert.h"
#include "geodesy/CHelmert.h"
#include "platform/drawing/DgElementId.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class XRef : public XInsert {
    KST_DECLARE_SERIAL(XRef)

public:
    static constexpr std::int16_t kKind = 28;
    static constexpr std::uint32_t kDisplayed = 0x1; // the DGN attachment is shown
    static constexpr std::uint32_t kFitScale = 0x8;  // the fit estimates a scale

    XRef();
    explicit XRef(const XEntityExtents& box);
    ~XRef() override;

    // The block reference's record, then the path, the flags (bit 3 taken
    // from the fit's scale switch on storing) and the homologous pairs. The
    // attachment, the markers and the fitted figures are rebuilt by Reload.
    void Serialize(platform::Archive& ar) override;
    // The reference's own mirror stays: removing it from the database
    // detaches its block or attachment.
    void EraseDwgObject() override;
    void EraseDgnElement() override;
    void RemoveFromDatabase() override;
    // The reference has no cell: its attachment shows the plan.
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override { return false; }
    XEntity* Copy(const double from[3], const double to[3]) override { return nullptr; }
    // In DGN mode a reference without its attachment is not moved, turned
    // or scaled: the placement belongs to the attachment there.
    void Move(const double from[3], const double to[3]) override;
    void Rotate2(const double centre[2], double angle) override;
    void Scale(const double centre[3], double factor) override;
    void DrawHoverMeasure(XDeviceContext& dc, const XEntityView& view, const double point[3]) override {}

    // Attaches the file (the path given, else m_fileName, else the prompt's
    // answer) and binds the reference to its content. False, with "Impossible
    // de charger la référence" and the cause, when it cannot be read.
    bool LoadReference(const std::string* path);
    // Loads m_fileName again keeping the placement, then places the markers.
    bool Reload();
    // Asks for another file and binds the reference to it.
    bool BrowseReference();
    bool IsLoaded() const;
    // Unloads a loaded reference or loads an unloaded one. DWG mode answers
    // false both ways; DGN mode answers whether the attachment is shown.
    bool ToggleLoaded();
    void AddHomologousPoint(std::unique_ptr<CPointHomologue> pair);
    // The reference owns the entity (a marker of its pairs) and mirrors it.
    void AddOwnedEntity(XEntity* entity);
    // Back to the origin, rotation 0, scales 1; the pairs stay.
    void ResetPlacement();
    bool HasDgnAttachment() const;
    // Whether the reference is bound to content it can be placed with.
    bool IsAttached() const;

    // Refits on the pairs not excluded, with the fit's text report.
    void ComputeHelmert();
    // Insertion, rotation and scales from the last fit; false (nothing
    // changed) without a point in the fit or when the reference is not attached.
    bool ApplyHelmert(bool updateMirror);
    // Pushes the placement into the drawing database; in DGN mode, with
    // markers, the pairs get their markers again when the document has the
    // blocks "FSPIT" (the raw point placed by the fit) and "PLAMBE" (the
    // field point).
    void UpdateMirrorPlacement(bool markers);
    // Writes "PC" and the number on three digits into the first text of the
    // marker's DGN cell; nothing for a marker without cell.
    static void LabelMarker(const XInsert& marker, int number);
    // Pushes a placement edited by hand into the drawing database.
    virtual void TransformBlockContents(bool fit);
    // True: the fit report (stem + ".csv"); false: the deviations without
    // transformation (stem + "-classe.csv"). False when a file cannot be written.
    bool WriteHelmertReport(bool transformed);
    // The file name of a report: the path up to its last dot (the whole
    // path when the name has none) with the suffix.
    std::string ReportPath(const std::string& suffix) const;
    static double GetHelmertScale(const CHelmert& fit);
    // The copy of the plan under the current placement ("...TRANS.dxf");
    // true when written or when the placement is the identity.
    bool WriteTransformedCopy();

    // Re-places the plan from one coordinate system to another: the fit is
    // refitted on the four corners of the plan carried through both systems
    // (the homologous pairs untouched). False, the placement unchanged, when
    // the reference is not attached, a system is unknown (with a beep) or a
    // corner does not convert.
    bool ChangeProjection(const std::string& source, const std::string& sourceGrid,
                          const std::string& sourceGeoid, const std::string& target,
                          const std::string& targetGrid, const std::string& targetGeoid);

    // The entity of the content hit at the point, which is left in block
    // coordinates; with a list, every entity hit is collected and null returned.
    virtual XEntity* FindContentEntityAt(double pick[3], double result[3], double tolerance,
                                         std::vector<XEntity*>* list, const XEntityView* view,
                                         bool allLayers);
    virtual void AddOwnedToDatabase();
    virtual void AddOwnedToDatabase2() { AddOwnedToDatabase(); }
    virtual void ClearOwnedEntities();

    // The document's pass once the site and its drawing are read: every
    // reference is loaded again, then placed by its fit when it has one.
    static void ReloadReferences(const std::vector<XEntity*>& entities);

    // The open-file prompt (filter in the frame library's form); empty when
    // cancelled. Returns the one installed before.
    using FilePrompt = std::function<std::string(const std::string& filter)>;
    static FilePrompt SetFilePrompt(FilePrompt prompt);

    platform::drawing::DgElementId m_attachmentId;
    std::vector<std::unique_ptr<CPointHomologue>> m_homologousPoints;
    std::string m_fileName;
    std::string m_transformedFileName;
    CHelmert m_helmert;
    std::vector<std::unique_ptr<XEntity>> m_ownedEntities;
    double m_dgnScale = 1.0;
    std::uint32_t m_refFlags = 0;
    int m_nTransformRequests = 0;

private:
    bool LoadDwgReference();
    bool LoadDgnReference();
    // Pushes the placement into the DGN attachment.
    void PlaceAttachment();
    void PlaceMarkers();
    void DropOwnedEntities();
    // Loads and refits, then puts the placement it had back.
    bool LoadKeepingPlacement(const std::string* path);
    bool Fail(const std::string& cause) const;
    XBlock* BoundBlock() const;
};
