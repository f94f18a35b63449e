// The observation tool (shape id 13): the commands of one observation
// selected in the drawing (stake-out, prism height, known coordinates, code,
// deletion, replacement by the next measurement) and its coordinate
// geometry: the observation moves to the midpoint with another one, to the
// centre of a circle through two more, or to the intersection of circles of
// entered distances (two circles, or a least-squares network when more are
// known), or of pole-tip offsets of tilted-pole sightings ("bulle").
//
// A construction files a copy of the observation as it was measured beside
// it, renames the references "<point>-N" and records itself in attribute H
// so that an intersection can be re-opened, extended, corrected or flipped.
// Nothing is filed when nothing could be computed: collinear centre points
// or a network that does not converge leave everything as it was.
#pragma once

#include "tools/CPointIntersection.h"
#include "tools/XRibbonContext.h"
#include "view/CDrawTool.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CKestDoc;
class CStationVavo;
class CVisee;
class XPopupMenu;

class CViseeTool : public CDrawTool {
public:
    static constexpr int kShape = 13;
    enum Mode { kNone = 0, kMilieu = 1, kCentre = 2, kIntersection = 3, kBulle = 4 };
    enum Command {
        kCmdImplanter = 100,
        kCmdDetection = 101,
        kCmdRemplacer = 102,
        kCmdHauteurPrisme = 103,
        kCmdConnaissances = 104,
        kCmdSupprimer = 105,
        kCmdSortir = 106,
        kCmdCode = 107,
        kCmdVisee = 108,
        kCmdMilieu = 109,
        kCmdCentre = 110,
        kCmdIntersection = 111,
        kCmdNouveau = 112,
        kCmdEditer = 113,
        kCmdInverser = 114,
        kCmdBulle = 115
    };

    CViseeTool();
    ~CViseeTool() override;
    static void RegisterInstance();

    void OnRButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    void BuildContextMenu(XPopupMenu& menu) const;
    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override { return index == 13 || (index >= 100 && index <= 115); }
    bool BuildRibbonContext(XRibbonContext& out);
    void ShowRibbonContext() override;
    void OnActivate() override;
    void OnCancel() override;
    bool IsBusy() const override { return m_pEntity != nullptr; }
    void SetOption(int mode) override;

    CVisee* Edited() const;
    void SetEdited(CVisee* visee);
    void AddPointIntersection(double distance);
    // "<name>-N" from N = start up, the first that no observation bears;
    // the names are gathered once per call.
    void MakeUniquePointName(std::string& name, int start) const;
    // The kind of the edited (else the lone selected) observation's record,
    // with its references and distances for an intersection.
    int LoadConstructionRecord();
    static bool IsTiltCandidate(const CVisee& visee);

    // The distance entries after a correction of entry index (the list
    // dialog's): Z, the solution on the current point's side (two circles)
    // or the network's, the codes and the record again. False when nothing
    // could be computed.
    bool RecomputeAfterCorrection();
    // The list's rows: for each reference its label, entry values and
    // residuals.
    std::vector<CPointIntersection> ListRows() const;

    std::vector<CVisee*> m_arrReferences;                            // not owned
    std::vector<std::unique_ptr<CPointIntersection>> m_arrDistances; // index-aligned with the references
    double m_first[2] = {0, 0}, m_second[2] = {0, 0};

    // The dialogs, set by the program (without them: Cancel).
    // The distance entry (9285): false on Cancel.
    static std::function<bool(CPointIntersection& entry)> s_askEntry;
    // The list of the distances (9234).
    static std::function<void(CViseeTool& tool)> s_runList;
    // The prism height (340).
    static std::function<bool(double& height)> s_askPrismHeight;
    // What is known of the observation (764): true on OK.
    static std::function<bool(CKestDoc& doc, CVisee& visee)> s_editKnowledge;
    // The short code entry (11324).
    static std::function<bool(CKestDoc& doc, CVisee& visee, CStationVavo* station, CVisee* previous)>
        s_enterCode;
    // The point stake-out list (11316): the chosen point.
    static std::function<bool(CKestDoc& doc, double point[3])> s_choosePoint;
    // The next measurement replaces the observation.
    static std::function<void(CKestDoc& doc, CVisee& visee)> s_replaceByNextMeasure;
    static std::function<void(const XRibbonContext&)> s_showRibbonContext;
    static std::function<void()> s_showStakeOutCategory;

private:
    CVisee* FindReference(const double p[3], bool fromClick, bool create);
    bool AskEntry(CPointIntersection& entry, bool positive) const;
    // The copy of the measured observation filed in front of it (F1 to F4).
    CVisee* FileCopy(bool nameAtOnce);
    void RenameReferences(std::size_t from, std::size_t to);
    void WriteRecord(int kind);
    void Finish();
    bool NamesWritable() const;
    // Mean over the entries with a height of (centre Z + meter height +
    // delta altitude); false when none has one.
    bool MeanZ(double& z, const std::vector<const CVisee*>& centres) const;
    bool SolveNetwork(const std::vector<const CVisee*>& centres, double xy[2]) const;
    void OnMilieu(CVisee* reference);
    void OnCentre(CVisee* reference);
    void OnIntersection(CVisee* reference);
    void Inverser();
    void Supprimer();
    void AfterKnowledgeDialog(CKestDoc& doc, CVisee& visee);
    void Message(std::uint32_t id, unsigned style) const;
};
