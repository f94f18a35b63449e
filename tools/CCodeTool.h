// The code tool (shape id 15): the user picks a code of the codification and
// clicks; each click finds or files an observation at the point, writes a
// code text into it and lets the document's interpretation of code texts
// build or extend the coded object. Clicking on with the same code continues
// the same object; the same tool continues an object the selection tool
// hands it (the edited entity).
//
// One instance for the program's life, registered with the other tools. The
// code object is not owned: it belongs to the document.
#pragma once

#include "tools/XRibbonContext.h"
#include "view/CDrawTool.h"
#include "view/XCodeToolText.h"

#include <functional>
#include <string>

class CCadView;
class CCode;
class CCodeVertex;
class CKestDoc;
class CVisee;
class XAlignement;
class XCode;
class XSymbole;
class XCodePalette;
class XOperatorKeypad;
class XPopupMenu;
struct CFantoirAdresse;

class CCodeTool : public CDrawTool, public XCodeToolText {
public:
    CCodeTool();
    // Registers the instance unless one is there.
    static void RegisterInstance();
    // The first sighting of the coded object the current code tool draws
    // (named by its code and suffix; the site's first coded object for an
    // empty name): where a measure asked of the companion program starts.
    // None when the code tool is not current.
    static const CVisee* SightOfDrawnObject();

    void OnTypedInput(const std::string& text, XCadView* view) override;
    // Escape ends the mode, its tab with it, instead of only the object in hand.
    void OnKeyDown(XCadView* view, unsigned key, unsigned repeat, unsigned flags) override;
    // The context menu of the object and node under the cursor
    // (CCodeToolMenu.cpp); the choice runs as a command.
    void OnRButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    void BuildContextMenu(XPopupMenu& menu, XDevicePoint p);
    // A command of the menus and the ribbon (CCodeToolCommands.cpp).
    void OnCommand(int index, int extra) override;
    bool HandleCommand(int index, int extra) override;
    // Those with work of their own: the command tool's edits only beep.
    bool AnswersIndex(int index) const override;
    // The context menu's entries with no command behind them, or declined,
    // greyed.
    void GreyUnanswered(XPopupMenu& menu) const;
    // The node's link kind under the rules of its object; false when
    // nothing changed.
    bool ApplyLiaison(int index, int kind);
    // A link kind sent to the tool (the view's commands 34411 to 34419):
    // drawing, the last node of the open object of the code text; else the
    // node of the one selected object under the last clicked point.
    bool ApplyLiaisonCommand(int kind);
    // False, with the exclamation beep (none for other objects), when the
    // node cannot take the kind.
    static bool CanSetLiaison(const XCode* object, const CCodeVertex* node, int kind);
    static bool IsClosingLiaison(int kind);
    // The operator keypad for the node; true when confirmed (the node then
    // holds the values). negative: the focused field is entered negative.
    bool EditOperators(CCodeVertex* node, int focusControl, bool negative = false);
    // The drawing view's handles around an edited node open this keypad on
    // the handle's operator (the code tool's, when it is registered).
    static void InstallOperatorEntry(CCadView& view);
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    // The grip drag that puts another point of a selected symbol's block on
    // one of its nodes: the press at the point takes the node there and
    // offers the block's characteristic points (XCodeVertexPick::Shared(),
    // whose hovered point the overlay decides as the cursor moves); the
    // release puts the hovered one on the node. The press answers whether a
    // drag started, the release whether one was running.
    static bool BeginSymbolGrip(XCadView* view, XSymbole* symbol, const double point[3]);
    static bool EndSymbolGrip(XCadView* view, XSymbole* symbol);
    bool BeginGripDrag(XCadView* view, XEntity* entity, const double point[3]) override;
    bool EndGripDrag(XCadView* view, XEntity* entity) override;
    // During a symbol grip drag the cursor's world point, for the overlay.
    void OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnActivate() override;
    void OnCancel() override;
    bool IsBusy() const override { return m_pEntity != nullptr; }
    void SetStep(int step) override;

    // The ribbon's context category for the tool's state (CCodeToolRibbon.cpp);
    // none hides the context categories.
    void ShowRibbonContext() override;
    bool BuildRibbonContext(XRibbonContext& out);
    // Shows a context category on the main window's ribbon; set by the
    // frame. Without it the categories are only hidden.
    static std::function<void(const XRibbonContext& context)> s_showRibbonContext;

    // The edited entity, else the current object of the open code of the
    // tool's code text and suffix; none.
    XCode* GetCodeObject() const;

    // The code to draw with (empty: asked at each click), the suffix naming
    // its open code, and the alignment codes given to a symbol's first,
    // second and third points; filled by whoever picks the code after the
    // tool was selected.
    std::string m_strCode;
    std::string m_strCodeSuffix;
    void SetCodeText(const std::string& code) override {
        m_strCode = code;
        m_strCodeSuffix.clear();
    }
    std::string& CodeText() override { return m_strCode; }
    std::string& ObjectName() override { return m_strCodeSuffix; }
    std::string m_strLiaison1, m_strLiaison2, m_strLiaison3;
    // Copied into the open code at each point coded with it.
    std::int32_t m_nOpenCodeValue = -1;
    XCode* m_pCodeObject = nullptr;

    // Set by the windows that own them; without one the code is not asked
    // (as a cancel) and a symbol's alignment-code field is taken as it stands.
    // Asks the user for the observation's code; true when confirmed.
    static std::function<bool(CKestDoc& doc, CVisee& visee, XCadView* view)> s_enterViseeCode;
    // The add-a-code assistant on a node's observation, the join operator
    // it starts with (1 "/", 2 "=") and whether it offers &Union: the join
    // operator chosen (1, 2 or 3 "&"), the observation's code then holding
    // the added code alone; 0 when cancelled. Without it "Et/Egal/Union" is
    // not offered.
    static std::function<int(CKestDoc& doc, CVisee& visee, CCodeVertex& node, XCadView* view, bool unionKey,
                             int joinOperator)>
        s_addViseeCode;
    // Resolves an alignment-code field of a symbol code into one code.
    static std::function<std::string(CKestDoc& doc, const std::string& field)> s_chooseAlignementCode;
    // Opens an address with the system's handler (the street view).
    static std::function<bool(const std::string& url)> s_openUrl;
    // The street of a looked-up address confirmed in the street directory's
    // matching dialog: true with the chosen name for OK.
    static std::function<bool(const CFantoirAdresse& address, std::string& street)> s_confirmStreet;
    // Runs the operator keypad's window over its values (loaded); true for
    // OK. Without it the keypad is not shown (as a cancel).
    static std::function<bool(XOperatorKeypad& keypad)> s_runOperatorKeypad;
    // The object palette pane that "Ajout à la palette courante..." fills;
    // none (the command is not offered) until the frame names it.
    static XCodePalette* s_pPalette;

private:
    // The street of the clicked point looked up and written in the drawing,
    // or its street view opened (CCodeToolStreet.cpp).
    void LookupStreet(CKestDoc& doc, const double p[3]);
    void OpenStreetView(CKestDoc& doc, const double p[3]);
    static bool ToWgs84(CKestDoc& doc, const double p[3], double& latitude, double& longitude,
                        double& height);
    // The click of a node edit (options 1, 24 and 26); false when the
    // option is not one of them or needs an object the tool lacks.
    bool EditNodeClick(CKestDoc& doc, const double p[3], bool fromClick);
    // The number (1-based) of the node starting the object's segment nearest
    // to the point in plan, with its distance; -1 without a segment.
    static int NearestSegment(const XCode& object, const double p[3], double& distance);
    // The first coded line or symbol at the point (by a node or a segment
    // within the pick tolerance, else by an observation carrying one of its
    // nodes), with the number of its node there or nearest; none.
    XCode* CodedObjectAt(CKestDoc& doc, const double p[3], int* node);
    // The clicks that tie a node to another object's (option 25), give a
    // symbol its reference object (2 to 5), associate an alignment as
    // offsets (6 to 12) or copy the object (27).
    bool EditObjectClick(CKestDoc& doc, const double p[3]);
    bool ReferenceClick(CKestDoc& doc, const double p[3]);
    bool CopyClick(CKestDoc& doc, const double p[3]);
    // The click that picks the alignment to join (command 186).
    bool JoinPickClick(CKestDoc& doc, const double p[3]);
    // The click of a symbol's drawing turned (step 3) or moved (step 2).
    void TurnOrMoveSymbol(const double p[3]);
    // The node the commands act on; none.
    CCodeVertex* ConcernedNode();
    // "Et/Egal/Union": a further code for the concerned node's observation
    // (CCodeToolCommands.cpp).
    void AddCodeToNode();
    // Regenerates the object and its linked objects and repaints them.
    void StandardEnding(XCode* object);
    bool OrientationKind(int command, int kind);
    bool EditOperatorValue(int command);
    // Cuts the alignment at the node under the pick point (asked first), or
    // lets the user place a node on the segment there.
    void DivideAlignment(XAlignement& alignment);
    // Joins the edited alignment with the one of the same code that goes on
    // from the observation of its first or last node; without one the user
    // picks it with the command tool. False without an alignment or node.
    bool JoinAtConcernedNode();
    // The commands of the coded object's own data (CCodeToolObject.cpp):
    // true when the id is one of them.
    bool OnObjectCommand(int id);
    void ChangeCode(XCode& object);
    bool EditParameters(CCodeVertex& node);
    bool EditComment(CCodeVertex& node);
    void InvalidateAssociatedSymbol(XSymbole& symbol);
    void WriteReferencePoints(XSymbole& symbol);
    void AskAlignmentToJoin();
    // The steps of a coding click; false when the click ended early (the
    // selection tool took over).
    void CodePoint(CKestDoc& doc, double p[3], XDevicePoint q);
    bool CodeAlignmentPoint(CKestDoc& doc, CVisee& visee, CCode& code, bool created, CCodeVertex* snapped);
    bool CodeSymbolPoint(CKestDoc& doc, CVisee& visee, CCode& code, bool created, CCodeVertex* snapped);
    void AskCode(CKestDoc& doc, CVisee& visee, bool created, CCodeVertex* snapped);
    void ContinueEditedObject(CKestDoc& doc, CVisee& visee, CCodeVertex* snapped);
    // After a coding click: the same object goes on, or the selection tool
    // takes the object over (false).
    bool AfterCoding(CKestDoc& doc, CVisee& visee);
    void EndCodingClick(const double p[3], XDevicePoint q);
    // The observation filed by this click goes again.
    static void DropCreatedVisee(CKestDoc& doc, CVisee& visee);
    // The nodes created since the count are taken back.
    static void UndoSince(std::size_t createdCount);
    void ShowPrompt(int id);
    void Repaint();
};
