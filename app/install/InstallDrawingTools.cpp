/*
 * Registers the drawing tools and connects them to the main window, the palettes and the
 * instrument by filling static hooks that the tools call. InstallDrawingTools notes the runtime
 * before it installs the hooks, which ask for the main frame at call time and must therefore cope
 * with a null one. A tool's ribbon request ends in ShowToolRibbonContext, which builds a context
 * tab from a plain description. Palettes reach a drawing view through a target made in
 * AttachPalettes and found again by ShowSelectionInPalette. Undo records are kept by document
 * address in one static object.
 */
#include "app/install/Install.h"

#include "app/XAppRuntime.h"
#include "app/XUndoController.h"
#include "app/install/Running.h"
#include "codification/CCode.h"
#include "codification/objects/XCode.h"
#include "codification/ui/CodificationAsks.h"
#include "codification/ui/XAssistantAjoutCode.h"
#include "compute/ui/CCalculPointsAssistant.h"
#include "document/XAppServices.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "document/XEntityClipboard.h"
#include "document/XUndoRecording.h"
#include "fieldwork/DetectionCommands.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "frame/CMainFrame.h"
#include "frame/XDockablePane.h"
#include "frame/ribbon/CUserProfileDictionary.h"
#include "frame/ribbon/RibbonIds.h"
#include "gis/sheets/XCaseDocument.h"
#include "platform/gui/Ribbon.h"
#include "properties/palette/CViewPaletteTarget.h"
#include "properties/ui/CCommandBar.h"
#include "properties/ui/PropertiesAsks.h"
#include "settings/Texts.h"
#include "tools/CArcTool.h"
#include "tools/CCaseTool.h"
#include "tools/CChaiseTool.h"
#include "tools/CCircleTool.h"
#include "tools/CCmdTool.h"
#include "tools/CCodeTool.h"
#include "tools/CContrainteTool.h"
#include "tools/CInsertTool.h"
#include "tools/CLineTool.h"
#include "tools/CMultimediaTool.h"
#include "tools/CPointTool.h"
#include "tools/CPolyTool.h"
#include "tools/CProfilTool.h"
#include "tools/CRasterTool.h"
#include "tools/CRefTool.h"
#include "tools/CSelectTool.h"
#include "tools/CSommetTool.h"
#include "tools/CStationTool.h"
#include "tools/CTextTool.h"
#include "tools/CViseeTool.h"
#include "tools/CZoomTool.h"
#include "tools/XRibbonContext.h"
#include "tools/ui/ToolAsks.h"
#include "ui/XMessageBox.h"
#include "ui/XPopupMenu.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"
#include "view/CLocalTool.h"
#include "view/InstrumentKeys.h"
#include "view/SketchCommands.h"
#include "view/XCadView.h"
#include "view/XPropertiesPane.h"
#include "view/ui/CDrawingCommandsPart.h"
#include "view/ui/LocalToolMenu.h"
#include "view/ui/ViewAsks.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

#include <map>
#include <memory>
#include <vector>

namespace {

// "Remplacer" without a connected instrument, told as information.
constexpr std::uint32_t kNoInstrumentToReplace = 79417;
constexpr unsigned kMbInformation = 0x40;

// The colour of the tools' context tabs (red in the low byte).
constexpr std::uint32_t kContextColour = 0x0000A0FF;

// Searches the current user profile, or the default one while none is current. Callers take null
// as a category the profile doesn't have and build no tab from it.
const CCategoryProfile* FindCategoryProfile(std::int32_t id) {
    CUserProfileDictionary& d = GetUserProfiles();
    const CUserProfile& profile = d.m_pCurrentProfile ? *d.m_pCurrentProfile : d.m_defaultProfile;
    return profile.FindCategory(id);
}

// Turns one description into one ribbon element. The order of the tests settles its kind: an edit
// width wins over everything else, then a zero command means a caption, then come check box and
// combo box, and what remains is a real button. A description with both an edit width and a combo
// width therefore gives an edit box.
void AddButton(CMainFrame& frame, const CCategoryProfile* profile, platform::RibbonPanel* panel,
               const XRibbonContext::Button& b) {
    if (b.editWidth > 0) {
        panel->AddEdit(b.command, QString::fromStdString(b.label), b.editWidth);
        return;
    }
    if (b.command == 0) {
        // A caption beside the element that follows it.
        if (!b.label.empty()) panel->AddLabel(QString::fromStdString(b.label));
        return;
    }
    if (b.check) {
        panel->AddCheck(b.command, QString::fromStdString(b.label));
        return;
    }
    if (b.comboWidth > 0) {
        // The sub-items of a combo box are its choices and the label is the one shown as current,
        // unlike a button, whose sub-items are commands of their own.
        auto* combo = qobject_cast<QComboBox*>(panel->AddCombo(b.command, QString(), b.comboWidth));
        if (!combo) return;
        combo->setEditable(false);
        for (const XRibbonContext::Button& s : b.subItems)
            combo->addItem(QString::fromStdString(s.label));
        // findText gives -1 for a label that is not among the choices, which leaves the box with
        // nothing selected.
        combo->setCurrentIndex(combo->findText(QString::fromStdString(b.label)));
        // Copied out of the description, because the connection below outlives the reference to
        // it.
        const std::uint32_t command = b.command;
        // The activated signal comes from the user's choice and not from setCurrentIndex, so
        // filling the box sends no command. Having the frame as context ends the connection when
        // the frame is destroyed.
        QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), &frame, [&frame, command](int) {
            frame.OnCommand(platform::MakeCommand(command, platform::kNotifySelChange), nullptr);
        });
        return;
    }
    platform::RibbonButton* button = frame.AddRibbonButton(profile, panel, b.command);
    // Without a button there is nothing to hang the sub-items on, so they are dropped with it.
    // ShowToolRibbonContext removes a panel that stays empty this way.
    if (!button) return;
    // An empty label keeps the text the button already has; the same holds for the sub-items
    // below.
    if (!b.label.empty()) button->setText(QString::fromStdString(b.label));
    for (const XRibbonContext::Button& s : b.subItems)
        if (platform::RibbonButton* item = frame.AddRibbonSubItem(profile, button, s.command);
            item && !s.label.empty())
            item->setText(QString::fromStdString(s.label));
    // A drop-down whose first item is the button's own command still runs it.
    if (!b.subItems.empty()) button->SetDefaultCommand(b.subItems.front().command == b.command);
}

// The palettes' target of each attached drawing view, while its window lives.
std::map<XCadView*, std::weak_ptr<CViewPaletteTarget>>& PaletteTargets() {
    // The entries are weak, so the map does not prolong a target's life: the owner is the
    // connection made in AttachPalettes. Whoever reads an entry must lock it and test for null.
    static std::map<XCadView*, std::weak_ptr<CViewPaletteTarget>> targets;
    return targets;
}

// Null while no code tool is found under its kind, or when the tool found is of another type;
// callers test for it before each use.
CCodeTool* CodeTool() {
    return dynamic_cast<CCodeTool*>(CDrawTool::FindTool(CDrawTool::kCode));
}

// Passes one link through the alignment code chooser. Without a document, or before the chooser
// hook is set, the link comes back as it was given.
std::string ResolveLink(CKestDoc* doc, const std::string& link) {
    return doc && CCodeTool::s_chooseAlignementCode ? CCodeTool::s_chooseAlignementCode(*doc, link) : link;
}

// Prepares the code tool for a code started from a palette: first the code text, then the open
// object to go on with, then the links, and the ribbon last. It is called through the palette
// target's static hook and does nothing without a code tool.
void StartCodeTool(XCadView*, const PaletteCodeToolStart& start) {
    CCodeTool* tool = CodeTool();
    if (!tool) return;
    CKestDoc* doc = CDrawTool::GetCurrentDocument();
    // Set before the rest, so that the code, name and step written below for a continued object
    // have the last word.
    tool->SetCodeText(start.code);
    if (start.continueObject && doc) {
        // The open code's object goes on under its own code and name.
        for (std::size_t i = 0; i < CodificationOf(doc)->GetOpenCodeCount(); ++i) {
            const CCode* open = CodificationOf(doc)->GetOpenCodeAt(i);
            // Entries that are null, that carry another code or that have no object are skipped.
            // The first match wins, and without a match the tool keeps what SetCodeText gave it.
            if (!open || open->m_strCode != start.code || !open->m_pCode) continue;
            tool->m_strCode = open->m_pCode->m_strCodeName;
            tool->m_strCodeSuffix = open->m_pCode->m_strObjectName;
            tool->m_pCodeObject = open->m_pCode;
            tool->SetStep(5);
            break;
        }
    }
    if (start.confirmNewObject && doc)
        CodedEditsOf(doc)->ConfirmNewOpenObject(tool->m_strCode, tool->m_strCodeSuffix);
    // Each link goes through the chooser on its own and in this order, so one start can lead to
    // three separate choices. Without this flag the tool's present links stay.
    if (start.setLinks) {
        tool->m_strLiaison1 = ResolveLink(doc, start.links[0]);
        tool->m_strLiaison2 = ResolveLink(doc, start.links[1]);
        tool->m_strLiaison3 = ResolveLink(doc, start.links[2]);
    }
    // A palette item showed the tool's context when selecting it; the stack
    // shows it once the tool knows its code and step.
    if (!start.confirmNewObject) tool->ShowRibbonContext();
}

// Makes the object the drawing's one selected entity, or just clears the selection when the object
// is null. Without a current document it returns before touching either the selection or the view.
void SelectObject(XCadView* view, XCode* object) {
    XDocDrawing* doc = DrawingOf(CDrawTool::GetCurrentDocument());
    if (!doc) return;
    doc->ClearSelection();
    if (object) {
        doc->Select(object);
        // The selection tool becomes current and is handed the entity directly, as no click has
        // told it what was picked. If the tool can't be selected, the object still stays selected
        // in the document.
        if (CDrawTool* selection = CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false)) {
            selection->m_pEntity = object;
            selection->m_nVertex = 1;
        }
        // The coded object's commands are the code tool's.
        if (CCodeTool* tool = CodeTool()) tool->ShowRibbonContext();
    }
    // Outside the object test, because a selection that was only cleared has to be repainted too.
    if (view) view->Invalidate(false);
}

} // namespace

// Builds the context tab from its description, panel by panel, and then shows it. Without a ribbon
// or a matching profile category it hides the context tabs instead, so a caller that wants the
// ribbon left alone must check the profile beforehand, as the command tool's hook does.
void ShowToolRibbonContext(CMainFrame& frame, const XRibbonContext& context) {
    platform::Ribbon* ribbon = frame.Ribbon();
    const CCategoryProfile* profile = FindCategoryProfile(context.profileId);
    if (!ribbon || !profile) {
        frame.HideContextCategories();
        return;
    }
    platform::RibbonCategory* category = frame.ShowContextCategory(
        context.categoryId, GetString(static_cast<std::uint32_t>(context.captionId)), context.contextId,
        kContextColour, profile, true);
    // Nothing has been added yet at this point, so a refused category ends the work without
    // leaving a half-built tab.
    if (!category) return;
    if (!context.categoryName.empty()) category->SetName(QString::fromStdString(context.categoryName));
    for (const XRibbonContext::Panel& p : context.panels) {
        // A command's text names a panel by its part before the tooltip.
        const std::string& name = GetString(static_cast<std::uint32_t>(p.nameId));
        // "Lines\nDraws a line" gives the panel name "Lines"; a text without a line break is kept
        // whole, since find then returns npos.
        platform::RibbonPanel* panel =
            category->AddPanel(QString::fromStdString(name.substr(0, name.find('\n'))), 0);
        for (const XRibbonContext::Button& b : p.buttons)
            AddButton(frame, profile, panel, b);
        if (!p.text.empty()) panel->AddLabel(QString::fromStdString(p.text));
        // Buttons may have been refused one by one, so emptiness can be judged only after the
        // loop. Removing the panel avoids a bare caption on the tab.
        if (panel->ElementCount() == 0 && p.text.empty()) category->RemovePanel(panel);
    }
    // A zero caption id means that the context has no additional commands category.
    if (context.commandsCaptionId)
        frame.ShowCommandesContextCategory(GetString(static_cast<std::uint32_t>(context.commandsCaptionId)),
                                           context.contextId, kContextColour);
    if (context.activate) {
        frame.ActivateContextCategory(context.contextId);
    } else {
        // Clears the tabs of other contexts before showing this one, so that two contexts don't
        // stand side by side. Unlike the branch above, it asks for no activation.
        ribbon->HideAllContextCategories();
        ribbon->ShowContextCategories(context.contextId);
        ribbon->update();
    }
    // Comes last, when the new elements exist and can take their enabled and checked states.
    frame.UpdateCommandStates();
}

namespace {

// The undo records of the edits, one controller per document.
class XDocumentUndoRecords : public XUndoRecording {
public:
    // The only place that creates a controller, on the first record of a document. Until then the
    // document has nothing to undo or redo, and the other methods answer accordingly.
    void StartUndoRecord(CKestDoc& doc) override {
        std::unique_ptr<XUndoController>& undo = m_controllers[&doc];
        if (!undo) undo = std::make_unique<XUndoController>();
        undo->StartUndoRecord();
    }
    void Record(CKestDoc& doc, std::function<void()> undo, std::function<void()> redo) override {
        // Without a started record both functions are dropped, so StartUndoRecord must come before
        // the first Record for a document.
        if (XUndoController* controller = Of(doc)) controller->Record(std::move(undo), std::move(redo));
    }
    // Needed before a document goes away: the key is its address, and a later document placed at
    // the same address would otherwise inherit these records. Forgetting an unknown document does
    // nothing.
    void Forget(const CKestDoc& doc) override { m_controllers.erase(&doc); }
    bool CanUndo(const CKestDoc& doc) const override {
        const XUndoController* undo = Of(doc);
        return undo && undo->CanUndo();
    }
    bool CanRedo(const CKestDoc& doc) const override {
        const XUndoController* undo = Of(doc);
        return undo && undo->CanRedo();
    }
    bool Undo(CKestDoc& doc) override {
        XUndoController* undo = Of(doc);
        return undo && undo->UndoLastChange();
    }
    bool Redo(CKestDoc& doc) override {
        XUndoController* undo = Of(doc);
        return undo && undo->Redo();
    }

private:
    // Looks up without inserting, so that asking about a document never gives it a controller;
    // null means that no record was ever started or that it was forgotten.
    XUndoController* Of(const CKestDoc& doc) const {
        const auto it = m_controllers.find(&doc);
        return it == m_controllers.end() ? nullptr : it->second.get();
    }

    std::map<const CKestDoc*, std::unique_ptr<XUndoController>> m_controllers;
};

// Sets the undo recording and the hooks of the command tool and the local tool. The frame function
// is copied into the hooks and may itself be empty, which is why it is tested before it is called
// as well as its result.
void InstallCommandToolHooks(const std::function<CMainFrame*()>& frame) {
    // Static because its address is handed over and used after this function returns; a second
    // installation passes the same object and keeps the records.
    static XDocumentUndoRecords undo;
    SetUndoRecording(&undo);
    CCmdTool::s_showRibbonContext = [frame](const XRibbonContext& context) {
        CMainFrame* f = frame ? frame() : nullptr;
        // Without its category in the user profile the ribbon stays as it is.
        if (f && FindCategoryProfile(context.profileId)) ShowToolRibbonContext(*f, context);
    };
    CCmdTool::s_setRibbonEdit = [frame](std::uint32_t edit, const std::string& text) {
        CMainFrame* f = frame ? frame() : nullptr;
        // Ribbon edit boxes are found by object name, which is the command id in decimal: id 120
        // is looked up as "120". A box not on the ribbon at the moment is silently skipped.
        auto* box = f ? f->findChild<QLineEdit*>(QString::number(edit)) : nullptr;
        if (box) box->setText(QString::fromStdString(text));
    };
    // "Sélect": a known point chosen in the stake-out list of the current view.
    CCmdTool::s_choosePoint = [](double point[3]) {
        auto* cad = dynamic_cast<CCadView*>(CDrawTool::GetCurrentView());
        CFieldWorkPart* part = cad ? CFieldWorkPart::Of(*cad) : nullptr;
        // The search starts from the caller's coordinates, and these are overwritten only after a
        // successful choice, so a false return leaves them as they were.
        XCoord chosen(point[0], point[1], point[2]);
        if (!part || !part->Implantation().ImplanterPoint(nullptr, &chosen)) return false;
        point[0] = chosen.x, point[1] = chosen.y, point[2] = chosen.z;
        return true;
    };
    CLocalTool::s_showRibbonContext = [frame](const CLocalTool::RibbonContext& local) {
        CMainFrame* f = frame ? frame() : nullptr;
        // Tested here because ShowToolRibbonContext would answer a missing category by hiding the
        // context tabs.
        if (!f || !FindCategoryProfile(local.profileId)) return;
        XRibbonContext context;
        context.profileId = local.profileId;
        context.categoryId = local.categoryId;
        context.captionId = local.captionId;
        context.contextId = local.contextId;
        context.activate = true;
        for (const CLocalTool::RibbonPanel& panel : local.panels) {
            // Local tools give bare command ids; with no label set, the buttons keep the text the
            // frame gives them.
            XRibbonContext::Panel shown{panel.nameId, {}, {}};
            for (std::uint32_t command : panel.buttons)
                shown.buttons.push_back({command});
            context.panels.push_back(shown);
        }
        ShowToolRibbonContext(*f, context);
    };
    CLocalTool::s_runCogo = [frame](CKestDoc& doc, const double point[3]) {
        ShowCalculPointsAssistant(doc, point, frame ? frame() : nullptr);
    };
    // Here the point comes back through a callback, while s_choosePoint above passes a coordinate
    // to be filled and uses the return value.
    CCmdTool::s_implanterPoint = [] {
        auto* cad = dynamic_cast<CCadView*>(CDrawTool::GetCurrentView());
        CFieldWorkPart* part = cad ? CFieldWorkPart::Of(*cad) : nullptr;
        if (!part) return;
        part->Implantation().ImplanterPoint(
            [](const double p[3]) {
                if (CDrawTool* tool = CDrawTool::FindTool(CDrawTool::kCommand))
                    tool->OnPoint(p, {0, 0}, false);
            },
            nullptr);
    };
}

} // namespace

// Fills the hooks that need the main frame, together with those that reach the field work of the
// current view. Each hook keeps its own copy of the frame function and calls it anew, so no frame
// pointer is held between calls. Repeating the installation replaces the hooks.
void InstallCodeToolHooks(std::function<CMainFrame*()> frame) {
    InstallCommandToolHooks(frame);
    InstallDimensionedPerimeterCommand();
    CCadView::s_applyLiaisonCommand = [](int kind) {
        if (CCodeTool* tool = CodeTool()) tool->ApplyLiaisonCommand(kind);
    };
    // There is no profile test as in the command tool's hook: a category missing from the profile
    // makes the context tabs disappear.
    CCodeTool::s_showRibbonContext = [frame](const XRibbonContext& context) {
        if (CMainFrame* f = frame ? frame() : nullptr) ShowToolRibbonContext(*f, context);
    };
    CLineTool::s_showRibbonContext = [frame](const XRibbonContext& context) {
        if (CMainFrame* f = frame ? frame() : nullptr) ShowToolRibbonContext(*f, context);
    };
    CContrainteTool::s_showRibbonContext = [frame](const XRibbonContext& context) {
        if (CMainFrame* f = frame ? frame() : nullptr) ShowToolRibbonContext(*f, context);
    };
    CLineTool::s_showStakeOutCategory = [frame] {
        CMainFrame* f = frame ? frame() : nullptr;
        // -1 stands both for no frame and for a category that was not found, so the single test
        // below also protects the use of f.
        const int index = f ? f->CategoryIndex(ribbon::kCatImplantationDessin) : -1;
        if (index >= 0) f->ShowCategory(index, true);
    };
    // Shared by the simpler tools further down; each assignment stores its own copy.
    const auto showContext = [frame](const XRibbonContext& context) {
        if (CMainFrame* f = frame ? frame() : nullptr) ShowToolRibbonContext(*f, context);
    };
    const auto showStakeOut = [frame] {
        CMainFrame* f = frame ? frame() : nullptr;
        const int index = f ? f->CategoryIndex(ribbon::kCatImplantationDessin) : -1;
        if (index >= 0) f->ShowCategory(index, true);
    };
    // "Visée": a point chosen in the stake-out list of the current drawing view.
    CViseeTool::s_choosePoint = [](CKestDoc&, double point[3]) {
        auto* cad = dynamic_cast<CCadView*>(CDrawTool::GetCurrentView());
        CFieldWorkPart* part = cad ? CFieldWorkPart::Of(*cad) : nullptr;
        // Starts from a default coordinate, not from the caller's point as in the command tool;
        // the point is still written only on success.
        XCoord chosen;
        if (!part || !part->Implantation().ImplanterPoint(nullptr, &chosen)) return false;
        point[0] = chosen.x, point[1] = chosen.y, point[2] = chosen.z;
        return true;
    };
    // The designation clicks aim the instrument of the current drawing view.
    const auto workOfCurrentView = []() -> CFieldWork* {
        auto* cad = dynamic_cast<CCadView*>(CDrawTool::GetCurrentView());
        CFieldWorkPart* part = cad ? CFieldWorkPart::Of(*cad) : nullptr;
        return part ? &part->Work() : nullptr;
    };
    // Only the first two coordinates are used to recall the instrument, along with the observation
    // under the click; the search centre below takes all three.
    CLocalTool::s_recallTo = [workOfCurrentView](const double world[3], CVisee* underClick) {
        if (CFieldWork* work = workOfCurrentView()) work->RecallInstrumentTo(world[0], world[1], underClick);
    };
    CLocalTool::s_pointTo = [workOfCurrentView](const double world[3]) {
        if (CFieldWork* work = workOfCurrentView()) work->SetSearchCentre(world[0], world[1], world[2]);
    };
    // The arrows of a view whose document has its instrument connected turn
    // the instrument; a turn is running until its release stops it.
    instrument_keys::Get().connected = [](XCadView* view) {
        auto* cad = dynamic_cast<CCadView*>(view);
        CFieldWorkPart* part = cad ? CFieldWorkPart::Of(*cad) : nullptr;
        // Goes from the view to its field work, and from there to the link of that document, so a
        // view without a field work part counts as not connected.
        return part && LinksOf(&part->Work().Document())->m_linkInstrument.m_bRunning;
    };
    instrument_keys::Get().motionRunning = [](XCadView* view) {
        auto* cad = dynamic_cast<CCadView*>(view);
        CFieldWorkPart* part = cad ? CFieldWorkPart::Of(*cad) : nullptr;
        // The atomic pointer is loaded once into a local, so the null test and the call below it
        // use the same value even if the link changes its view in between.
        const XLinkView* linkView =
            part ? LinksOf(&part->Work().Document())->m_linkInstrument.pCadView.load() : nullptr;
        return linkView && linkView->IsRotationRunning();
    };
    CViseeTool::s_showRibbonContext = showContext;
    CViseeTool::s_showStakeOutCategory = showStakeOut;
    // "Remplacer": the next measurement replaces the observation, so one is
    // asked of the connected instrument; without one nothing is marked.
    CViseeTool::s_replaceByNextMeasure = [](CKestDoc& doc, CVisee& visee) {
        if (!LinksOf(&doc)->m_linkInstrument.m_bRunning.load()) {
            // Takes the mark back only if it points to this observation; a mark on another one
            // stays.
            if (FieldBookOf(&doc)->m_pAux20 == &visee) FieldBookOf(&doc)->m_pAux20 = nullptr;
            // The text goes in as an argument and not as the format, so a percent sign in it is
            // printed as it stands.
            XMessageBox(kMbInformation, "%s", GetString(kNoInstrumentToReplace).c_str());
            return;
        }
        // An instrument busy with a measure keeps the mark for its next one.
        if (auto* view = dynamic_cast<CCadView*>(DrawingOf(&doc)->FindFirstDrawingView()))
            view->StartMeasure();
    };
    CStationTool::s_showRibbonContext = showContext;
    CPointTool::s_showRibbonContext = showContext;
    CPointTool::s_showStakeOutCategory = showStakeOut;
    CPolyTool::s_showStakeOutCategory = showStakeOut;
    CPolyTool::s_showRibbonContext = showContext;
    CProfilTool::s_showProfilContext = showContext;
    CRefTool::s_showRibbonContext = showContext;
    CZoomTool::s_showRibbonContext = showContext;
    CCircleTool::s_showRibbonContext = showContext;
    CCaseTool::s_showRibbonContext = showContext;
    CMultimediaTool::s_showRibbonContext = showContext;
    // Asks the command tool's hook at call time rather than copying it, so a later replacement
    // takes effect here too. An empty hook counts as no point chosen.
    CPolyTool::s_choosePoint = [](double point[3]) {
        return CCmdTool::s_choosePoint && CCmdTool::s_choosePoint(point);
    };
    CPolyTool::s_setAltimetricReference = [](const XPolyline& surface) {
        auto* cad = dynamic_cast<CCadView*>(CDrawTool::GetCurrentView());
        CFieldWorkPart* part = cad ? CFieldWorkPart::Of(*cad) : nullptr;
        if (!part) return;
        CReferenceAltimetrique& reference = part->Implantation().m_reference;
        // Erasing before inserting keeps the surface in the list once and at its head: with A, B,
        // C in the list, choosing C gives C, A, B. The list holds addresses, so the surface must
        // live as long as its entry.
        std::erase(reference.mnts, &surface);
        reference.mnts.insert(reference.mnts.begin(), &surface);
        reference.mode = 2;
    };
    // "Visée": the marker's observation chosen as the command tool's point is.
    CMultimediaTool::s_choosePoint = [](double point[3]) {
        return CCmdTool::s_choosePoint && CCmdTool::s_choosePoint(point);
    };
    CTextTool::s_showRibbonContext = showContext;
    CRasterTool::s_showRibbonContext = showContext;
    // The measure's boxes of the ribbon, found by their command id.
    CZoomTool::s_setRibbonEdit = [frame](int id, const std::string& text) {
        // Searches the ribbon alone, and reports whether the box was found so that the caller
        // knows if the text is shown.
        CMainFrame* f = frame ? frame() : nullptr;
        platform::Ribbon* ribbon = f ? f->Ribbon() : nullptr;
        auto* edit = ribbon ? ribbon->findChild<QLineEdit*>(QString::number(id)) : nullptr;
        if (!edit) return false;
        edit->setText(QString::fromStdString(text));
        edit->update();
        return true;
    };
    // The system hand (32649) over the view while panning by clicks.
    CZoomTool::s_setCursor = [](XCadView* view, int cursor) {
        // The view's window need not be a Qt widget; without one, or for any other cursor number,
        // nothing changes.
        auto* widget = view ? dynamic_cast<QWidget*>(view->GetWindow()) : nullptr;
        if (widget && cursor == 32649) widget->setCursor(Qt::PointingHandCursor);
    };
    CZoomTool::s_runMenu = &RunToolMenu<CZoomTool::MenuItem>;
    // The main frame's 32851 regenerates the drawing views.
    CRefTool::s_regenerateViews = [frame] {
        if (CMainFrame* f = frame ? frame() : nullptr) f->OnCommand(32851, nullptr);
    };
    XCaseDocument::s_regenerateDgnView = [frame] {
        if (CMainFrame* f = frame ? frame() : nullptr) f->OnCommand(32851, nullptr);
    };
    CSelectTool::s_showCommandsContext = [frame](std::uint32_t contextId) {
        CMainFrame* f = frame ? frame() : nullptr;
        if (!f) return;
        // The category has to be shown before it is activated, since activation goes by the
        // context id it is shown under.
        f->ShowCommandesContextCategory(::GetString(33155), contextId, kContextColour);
        f->ActivateContextCategory(contextId);
    };
    CCadView::s_fillNetworkCombo = [frame](const std::vector<std::string>& names, int current) {
        CMainFrame* f = frame ? frame() : nullptr;
        auto* combo = f ? f->findChild<QComboBox*>(QStringLiteral("34195")) : nullptr;
        if (!combo) return;
        // Clearing, filling and selecting would each emit index changes; blocking the signals
        // keeps a refill from looking like the user's choice.
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const std::string& name : names)
            combo->addItem(QString::fromStdString(name));
        combo->setCurrentIndex(current);
    };
    XSketchCommandHooks::s_dimensionStyleChoice = [frame](std::string& style) {
        CMainFrame* f = frame ? frame() : nullptr;
        auto* combo = f ? f->findChild<QComboBox*>(QStringLiteral("34312")) : nullptr;
        // Without a box or a selected entry the caller's style is left untouched, and false tells
        // the caller so.
        if (!combo || combo->currentIndex() < 0) return false;
        style = combo->currentText().toStdString();
        return true;
    };
    CFieldWorkPart::s_openCodeListIndex = [frame] {
        CMainFrame* f = frame ? frame() : nullptr;
        auto* combo = f ? f->findChild<QComboBox*>(QStringLiteral("32948")) : nullptr;
        // A missing box gives -1, the same value as a box with no selection, so the caller can't
        // tell the two apart.
        return combo ? combo->currentIndex() : -1;
    };
    XSketchCommandHooks::s_networkComboPosition = [frame] {
        CMainFrame* f = frame ? frame() : nullptr;
        auto* combo = f ? f->findChild<QComboBox*>(QStringLiteral("34195")) : nullptr;
        // Reads the box that s_fillNetworkCombo fills, so the position is an index into the names
        // last passed there: with names A, B, C and B selected it is 1.
        return combo ? combo->currentIndex() : -1;
    };
    CDrawTool::s_hideContextCategories = [frame] {
        if (CMainFrame* f = frame ? frame() : nullptr) f->HideContextCategories();
    };
    CCodeTool::s_chooseAlignementCode = [frame](CKestDoc& doc, const std::string& link) {
        return ChooseAlignementCode(*CodificationOf(&doc), link, frame ? frame() : nullptr);
    };
    InstallLayerViewerHooks();
    // The references dialog of the drawing view reaches the tools' fit
    // dialog and the level dialog through these.
    ReferenceOtherDialogs().georef = [](XRef& reference, CKestDoc& doc, QWidget*) {
        return CRefTool::s_runGeolocation && CRefTool::s_runGeolocation(doc, reference);
    };
    // The document is not needed here; the levels belong to the plan itself, and the parent is the
    // one the references dialog passes in.
    ReferenceOtherDialogs().levels = [](platform::drawing::DgnDatabase& plan, CKestDoc&, QWidget* parent) {
        ShowPlanLevels(plan, parent);
    };
    CViewPaletteTarget::s_startCodeTool = &StartCodeTool;
    CViewPaletteTarget::s_selectObject = &SelectObject;
    CViewPaletteTarget::s_detectionCode = [](const std::string& code) {
        XAppServices* app = GetAppServices();
        // Tested before the selection, because both the options and the ribbon text below go
        // through these services.
        if (!app) return;
        SelectDetectionAlignment(app->GetOptions(), code, [app](int command, const std::string& text) {
            app->SetRibbonButtonText(static_cast<std::uint32_t>(command), text);
        });
    };
    SetSelectionShownHook([frame](XCadView* view) {
        if (CMainFrame* f = frame ? frame() : nullptr) ShowSelectionInPalette(*f, view);
    });
    SetPaletteHintHook([frame] {
        CMainFrame* f = frame ? frame() : nullptr;
        if (!f) return;
        // Both panes are refilled, but only where the pane holds a command bar; the layout is
        // adjusted after the refill because it depends on the new content.
        for (XDockablePane* pane : {f->ObjetsPane(), f->PilePane()})
            if (auto* bar = pane ? dynamic_cast<CCommandBar*>(pane->widget()) : nullptr) {
                bar->List()->Refill();
                bar->AdjustLayout();
            }
    });
}

// Gives the view a new target and points the lists of both palette panes at it. Attaching the same
// view again replaces its entry, which the cleanup at the end takes into account.
void AttachPalettes(CMainFrame& frame, QWidget* window, XCadView& view, CKestDoc* doc) {
    auto target = std::make_shared<CViewPaletteTarget>(&view, doc);
    PaletteTargets()[&view] = target;
    // Guarded pointers, because a bar may be destroyed before the view's window is and is then
    // skipped in the cleanup.
    std::vector<QPointer<CCommandBar>> bars;
    for (XDockablePane* pane : {frame.ObjetsPane(), frame.PilePane()}) {
        auto* bar = pane ? dynamic_cast<CCommandBar*>(pane->widget()) : nullptr;
        if (!bar) continue;
        CCmdListBox* list = bar->List();
        // The list keeps its hide function beyond this call, so it holds the pane through a
        // guarded pointer that turns null when the pane is destroyed. The frame is held in the
        // same way below.
        QPointer<XDockablePane> guarded(pane);
        list->m_hidePane = [guarded] {
            if (guarded) guarded->hide();
        };
        QPointer<CMainFrame> owner(&frame);
        list->m_hideContextCategories = [owner] {
            if (owner) owner->HideContextCategories();
        };
        list->SetDocument(doc);
        list->AttachView(target.get(), true);
        // A new palette page reaches the site's views, which refill both lists.
        bar->m_pageChanged = [](int) {
            XAppServices* app = GetAppServices();
            // The document is the current one at the moment of the page change, which may differ
            // from the one attached here; without a document no view is told.
            if (CKestDoc* site = app ? app->GetCurrentDocument() : nullptr)
                FieldBookOf(site)->UpdateAllViews(nullptr, 42);
        };
        // The stack lists the open codes; the palette is refilled as when
        // the view first shows its selection.
        if (list->Model().m_nDisplayMode == CPaletteModel::kStackMode)
            bar->LoadPaletteIni();
        else
            list->Refill();
        bar->AdjustLayout();
        bars.emplace_back(bar);
    }
    if (!window) return;
    // The target lives as long as the view's window; a list still pointing
    // at it then forgets it.
    XCadView* key = &view;
    // Capturing the target by value makes this connection its owner. The view's address is used
    // only as a key and is not dereferenced, since the view may already be gone.
    QObject::connect(window, &QObject::destroyed, [target, bars, key] {
        auto& targets = PaletteTargets();
        // After a second attachment the entry refers to the newer target, so it is erased only if
        // it is still the one captured here.
        if (auto it = targets.find(key); it != targets.end() && it->second.lock() == target)
            targets.erase(it);
        // A list that has meanwhile moved on to another view's target keeps both that target and
        // its document.
        for (const QPointer<CCommandBar>& bar : bars)
            if (bar && bar->List()->Target() == target.get()) {
                bar->List()->SetTarget(nullptr);
                bar->List()->SetDocument(nullptr);
            }
    });
}

// Called by the selection hook to bring the objects palette in line with the view. Only that pane
// is touched; the stack pane is not.
void ShowSelectionInPalette(CMainFrame& frame, XCadView* view) {
    auto& targets = PaletteTargets();
    const auto it = targets.find(view);
    // An absent entry and an expired one both end up as null. The shared pointer also holds the
    // target for the length of this call.
    const std::shared_ptr<CViewPaletteTarget> target = it == targets.end() ? nullptr : it->second.lock();
    // A view the palettes were never attached to drives nothing.
    if (!target) return;
    XDockablePane* pane = frame.ObjetsPane();
    auto* bar = pane ? dynamic_cast<CCommandBar*>(pane->widget()) : nullptr;
    if (!bar) return;
    // Orientation and stake-out with the instrument keep the palette as it is.
    auto* cad = dynamic_cast<CCadView*>(view);
    // True only for a survey view with its main link open and mode 4 or 5: mode 4 with the link
    // closed gives false, and so does mode 3 with it open.
    const bool fieldWork = cad && cad->IsMainLinkOpen() && (cad->GetMode() == 4 || cad->GetMode() == 5);
    bar->List()->SetTargetView(target.get(), true, fieldWork);
    bar->AdjustLayout();
}

namespace {
// The runtime whose frame the tools' hooks reach. The hooks outlive a
// runtime (they are the tools' statics), so they ask this rather than hold it.
XAppRuntime* g_hooksRuntime = nullptr;
} // namespace

// Registers the tools first and fills the hooks afterwards. Hooks set here directly need no frame
// or find it through the running application, while the others go through InstallCodeToolHooks
// with a function that reads g_hooksRuntime.
void InstallDrawingTools(XAppRuntime& runtime) {
    // The snap managers of the drawing views ask this tool first.
    CLocalTool::RegisterInstance();
    InstallLocalToolMenu();
    CCadView::InstallSurveySnap();
    CCodeTool::RegisterInstance();
    CContrainteTool::RegisterInstance();
    InstallConstraintToolDialogs();
    CSommetTool::RegisterInstance();
    CSelectTool::RegisterInstance();
    CLineTool::RegisterInstance();
    CPolyTool::RegisterInstance();
    CProfilTool::RegisterInstance();
    CViseeTool::RegisterInstance();
    CStationTool::RegisterInstance();
    CPointTool::RegisterInstance();
    CRefTool::RegisterInstance();
    CCmdTool::RegisterInstance();
    CZoomTool::RegisterInstance();
    CCircleTool::RegisterInstance();
    CArcTool::RegisterInstance();
    CChaiseTool::RegisterInstance();
    CCaseTool::RegisterInstance();
    CMultimediaTool::RegisterInstance();
    CTextTool::RegisterInstance();
    CInsertTool::RegisterInstance();
    CRasterTool::RegisterInstance();
    InstallToolDialogs();
    InstallTextToolDialogs();
    InstallFoldingPlaneDialogs();
    // The drawing's clipboard format is known before anything is copied.
    XEntityClipboard::FormatId();
    CCodeTool::s_runOperatorKeypad = &RunOperatorKeypad;
    // With several runtimes the last one installed wins, and the hooks follow it without being set
    // again.
    g_hooksRuntime = &runtime;
    // Captures nothing, so the hooks hold no runtime; once the pointer is cleared they get a null
    // frame and skip their work.
    InstallCodeToolHooks([] { return g_hooksRuntime ? g_hooksRuntime->MainFrame() : nullptr; });
    InstallRuleBooks();
    CCodeTool::s_enterViseeCode = &CCadView::EnterViseeCode;
    CCodeTool::s_addViseeCode = [](CKestDoc& doc, CVisee& visee, CCodeVertex& node, XCadView* view,
                                   bool unionKey, int joinOperator) {
        // The assistant accepts a null view, which is what the cast gives when the view is not a
        // survey view.
        XAssistantAjoutCode assistant(visee, doc, QApplication::activeWindow(), node,
                                      dynamic_cast<CCadView*>(view), unionKey, joinOperator);
        // Zero stands for a cancelled assistant: a join operator of 2 comes back as 2 after OK and
        // as 0 otherwise.
        return assistant.DoModal() == platform::kIdOk ? assistant.JoinOperator() : 0;
    };
    // Making the code tool current clears the site's instrument-data flag.
    CDrawTool::s_clearCodeEntry = [] {
        if (CKestDoc* doc = install::RunningDocument()) LinksOf(doc)->m_bInstrumentData = false;
    };
    // The drawing tools' text shows in the main window's message pane.
    CDrawTool::s_frameText = [](const std::string& text) {
        // Asks for the running frame instead of the hooks' runtime, so this text does not depend
        // on g_hooksRuntime.
        if (CMainFrame* f = install::RunningFrame()) f->SetPaneText(CMainFrame::kMessagePane, text);
    };
}

void UninstallDrawingTools(const XAppRuntime& runtime) {
    // Compared first so that a runtime that has been superseded can't disconnect its successor:
    // after installing A and then B, uninstalling A leaves B in place. The tools and hooks stay
    // registered.
    if (g_hooksRuntime == &runtime) g_hooksRuntime = nullptr;
}
