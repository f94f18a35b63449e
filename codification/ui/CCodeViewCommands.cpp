// The code table's commands: the table of the ids the view answers with
// their enabling rules, the row menu, and what each command does to the
// selected codes or the codification.
#include "codification/ui/CCodeView.h"

#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CDeport.h"
#include "codification/CShapeDirectory.h"
#include "codification/CodeMaintenance.h"
#include "codification/CodeNames.h"
#include "codification/SvgDC.h"
#include "codification/ui/CCodeShapeFileDialog.h"
#include "codification/ui/CDXFPlanDialog.h"
#include "codification/ui/CListeShapeImportationRulesDialog.h"
#include "codification/ui/CodeTableDialogs.h"
#include "codification/ui/CodificationSettingDialogs.h"
#include "codification/ui/CodificationVerification.h"
#include "document/CKestDoc.h"
#include "document/CodeIconFolder.h"
#include "document/XAppServices.h"
#include "document/XLayer.h"
#include "entities/XRaster.h"
#include "entities/XText.h"
#include "instruments/StatusMessages.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/CShapeRecordDesc.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"
#include "ui/XPopupMenu.h"
#include "ui/controls/BitmapRegistry.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Each id stands both in kCodeCommands and as a case of RunCommand. An id listed in the table
// without a case would be taken by OnCommand and then do nothing, so a new command needs both
// entries, plus a rule in IsCommandEnabled when it can't run at all times.
enum : std::uint32_t {
    kOpen = 6066,
    kMerge = 34751,
    kImport = 34813,
    kScale = 6102,
    kVerify = 6905,
    kSave = 6067,
    kSaveAs = 6122,
    kCopy = 57634,
    kPaste = 57637,
    kCut = 57635,
    kSelectAll = 57642,
    kAdd = 6068,
    kDelete = 6069,
    kProperties = 6495,
    kFindCode = 33475,
    kFindSymbol = 34166,
    kRenameCode = 34891,
    kLayerList = 6082,
    kLayerPoint = 6160,
    kLayerNumber = 6161,
    kLayerAlti = 6162,
    kLayerComment = 6163,
    kLayerAttribute = 32945,
    kLayerSymbol = 34824,
    kRenameLayers = 34865,
    kStyles = 6083,
    kStyleNumber = 6164,
    kStyleAlti = 6165,
    kStyleComment = 6166,
    kAssociated = 6880,
    kAttributeBlock = 6906,
    kTheme = 34177,
    kClass = 34825,
    kComment = 34246,
    kAttributeStyles = 34814,
    kGlobals = 34763,
    kShapeTables = 34283,
    kTable = 11406,
    kImportRules = 34832,
    kPalette = 34322,
    kBlockIcons = 34317,
    kTextExport = 6076,
    kWidth = 6143,
};

// The ids the view claims as its own. OnCommand applies the enabling rules to these, and the row
// menu greys its entries by the same list; an id outside it is tested by neither.
const XCommandTable
    kCodeCommands(CCodeView::kCodeScope, XCommandTable::kView,
                  {kOpen,           kMerge,        kImport,         kScale,           kVerify,
                   kSave,           kSaveAs,       kCopy,           kPaste,           kCut,
                   kSelectAll,      kAdd,          kDelete,         kProperties,      kFindCode,
                   kFindSymbol,     kRenameCode,   kLayerList,      kLayerPoint,      kLayerNumber,
                   kLayerAlti,      kLayerComment, kLayerAttribute, kLayerSymbol,     kRenameLayers,
                   kStyles,         kStyleNumber,  kStyleAlti,      kStyleComment,    kAssociated,
                   kAttributeBlock, kTheme,        kClass,          kAttributeStyles, kGlobals,
                   kShapeTables,    kTable,        kPalette,        kTextExport,      kWidth,
                   kBlockIcons,     kImportRules,  kComment});

constexpr unsigned kQuestion = kMbYesNo | kMbIconQuestion;

// One set of hooks serves every view of the process. As a static inside the function it is built
// at the first call, so it is usable whatever order the static objects of the program are
// initialised in.
CCodeViewHooks& InstalledHooks() {
    static CCodeViewHooks hooks;
    return hooks;
}

// A runDialog hook replaces the modal loop entirely, and its return value is read as the button
// pressed. Commands that open a dialog in this file go through here, so they can run without a
// user.
int RunDialog(platform::Dialog& dialog) {
    const CCodeViewHooks& hooks = InstalledHooks();
    return hooks.runDialog ? hooks.runDialog(dialog) : dialog.DoModal();
}

// Only Yes counts as consent. With the style kMbYesNoCancel, No and Cancel therefore both return
// false. The text is passed as an argument of "%s" so that a percent sign in it is not read as a
// format.
bool Ask(unsigned question, unsigned style = kQuestion) {
    return XMessageBox(style, "%s", GetString(question).c_str()) == platform::kIdYes;
}

// The application's text entry of a keypad titled by the string, cut to the
// field's 50 characters; false on Cancel.
bool AskText(CKestDoc& doc, unsigned title, std::string& text) {
    // The entry starts blank whatever the caller passed in, and a cancelled entry leaves no old
    // value to be applied by mistake.
    text.clear();
    if (!doc.SaisieGeneriqueTexte(text, GetString(title))) return false;
    text = CutToChars(text, 50);
    return true;
}

} // namespace

// The former hooks are handed back, so a caller can install its own for a while and put the old
// ones back with a second call. The replacement is total: a member left empty in the new set falls
// back to the default behaviour of its command.
CCodeViewHooks CCodeView::SetHooks(CCodeViewHooks hooks) {
    CCodeViewHooks old = std::move(InstalledHooks());
    InstalledHooks() = std::move(hooks);
    return old;
}

const CCodeViewHooks& CCodeView::Hooks() {
    return InstalledHooks();
}

// The view's own scope comes before the scope of the array view it extends, the same order in
// which OnCommand tries an id.
std::vector<std::string> CCodeView::CommandScopes() const {
    return {kCodeScope, KestArrayView::kCommandScope};
}

// Asked by OnCommand before a command runs and by the row menu to grey its entries, so both follow
// one rule. Without a document nothing is enabled, including the commands of the base class.
bool CCodeView::IsCommandEnabled(std::uint32_t id) const {
    if (!m_pKestDoc) return false;
    switch (id) {
    case kOpen:
        return !m_pKestDoc->m_pThreadInstrument;
    case kSave:
        return m_pKestDoc->m_nCodificationState != 0;
    // Wider than the rule for kSave: codes that were changed while the state is still 0 can be
    // saved under a name, though not by the plain save.
    case kSaveAs:
        return m_pKestDoc->m_nCodificationState != 0 || m_pKestDoc->m_bCodificationModified;
    // What acts on the chosen codes needs a code.
    case kDelete:
    // These work on the rows shown, which may be a list set by ShowCodeList, so the test is on the
    // count of rows and not on the codes of the document.
    case kProperties:
    case kRenameCode:
        return m_pRows && m_pRows->GetCount() > 0;
    default:
        return KestArrayView::IsCommandEnabled(id);
    }
}

// Returns true when the command is dealt with here, which includes being refused. Ids the table
// passes on go to the base class with the original wParam, not the extracted id.
bool CCodeView::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const std::uint32_t id = platform::CommandId(wParam);
    // A disabled command of the table stops here and is reported as handled; passed on, it could
    // be run by the base class in spite of the rule. A probe only asks who answers the id, so it
    // must not beep.
    if (kCodeCommands.Holds(id) && !IsCommandEnabled(id)) {
        if (!XCommandRegistry::IsProbing()) platform::Beep();
        return true;
    }
    // Take separates three cases: an id for the base class, a probe that wants to know the command
    // is answered but must change nothing, and a real run. Only the last reaches RunCommand.
    switch (kCodeCommands.Take(id)) {
    case XCommandTake::kPass:
        return KestArrayView::OnCommand(wParam, sender);
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    RunCommand(id);
    return true;
}

bool CCodeView::FindCode(const std::string& text) {
    // The text seen last, shared by the tables as the ribbon's box is.
    static std::string last;
    if (text == last) return false;
    // The text is stored before the tests below, so an empty text also counts as seen. Clearing
    // the box and typing the same name again thus starts a new search: "AB", "" and "AB" searches
    // twice, "AB" and "AB" once.
    last = text;
    if (text.empty() || !m_pKestDoc) return false;
    // Goes through the codification in stored order with a comparison that respects case. With
    // codes B10, A12 and A1, the text "A1" stops at A12, since a prefix is enough and a later
    // exact match is not preferred.
    const std::vector<CCode*> codes = m_pKestDoc->m_arrCodes.Items();
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i]->m_strCode.compare(0, text.size(), text) == 0) {
            // The record is made current first because the selection on the next line takes its
            // band from the current one.
            m_rows.SetFirstRecord(static_cast<int>(i));
            m_rows.SelectRow(m_rows.GetCurrentBand(), 0);
            RedrawAll();
            return true;
        }
    return false;
}

namespace {

// The layer and colour fields of a code written by a layer command.
struct LayerTarget {
    std::uint32_t command;
    std::string CCode::*layer;
    // Null when the command sets a layer but no colour; OnLayers must test it before writing
    // through it.
    std::int16_t CCode::*colour;
};

// OnLayers looks the command up here and writes through the member pointers. kLayerSymbol has no
// entry because its layer belongs to the code's main offset, not to the code itself.
constexpr LayerTarget kLayerTargets[] = {
    {kLayerPoint, &CCode::m_strPlanPoint, &CCode::m_nCouleurPoint},
    {kLayerNumber, &CCode::m_strPlanNumero, &CCode::m_nCouleurNumero},
    {kLayerAlti, &CCode::m_strPlanAlti, &CCode::m_nCouleurAlti},
    {kLayerComment, &CCode::m_strPlanCommentaire, &CCode::m_nCouleurCommentaire},
    {kLayerAttribute, &CCode::m_strPlanAttribut, nullptr},
};

} // namespace

// Runs the command without testing IsCommandEnabled: OnCommand and ShowRowMenu do that before they
// call. Only a missing document is caught here, which lets the handlers below use m_pKestDoc
// without a test of their own.
void CCodeView::RunCommand(std::uint32_t id) {
    if (!m_pKestDoc) return;
    CKestDoc& doc = *m_pKestDoc;
    const CCodeViewHooks& hooks = InstalledHooks();
    switch (id) {
    case kOpen:
        doc.LoadCodification(nullptr);
        RedrawAll();
        return;
    case kMerge:
        doc.OpenCodificationWithPreview({});
        RedrawAll();
        return;
    case kImport:
        doc.ImportCovadisCodification();
        RedrawAll();
        return;
    case kScale: {
        CDialogCodificationScale dialog(doc.m_nEchelleReference, this);
        if (RunDialog(dialog) != platform::kIdOk) return;
        // The clamp must come before the cast to 16 bits: 70000 becomes 65535, whereas the bare
        // cast would wrap it to 4464. The lower bound keeps out 0, which would give the pictures
        // of GenerateCodeList no size.
        const auto scale = static_cast<std::uint16_t>(std::clamp<std::int32_t>(dialog.m_nScale, 1, 65535));
        // The scale is stored in the codification: a change must reach it.
        if (scale != doc.m_nEchelleReference) {
            doc.m_nEchelleReference = scale;
            SetDocumentModified(true);
        }
        return;
    }
    case kVerify:
        OnVerify();
        return;
    case kSave:
        // The codification is saved whatever the answer. Anything but Yes first puts the codes in
        // their own order and drops the sort of the view, so that rows and stored order agree when
        // the file is written.
        if (XMessageBox(kQuestion, "%s", GetString(25338).c_str()) != platform::kIdYes) {
            doc.SortCodesByOrder();
            m_strSort.clear();
            ApplyLayout();
        }
        doc.SaveCodification(false);
        RedrawAll();
        return;
    case kSaveAs: {
        // The clone's prototype is made in a drawing of its own: the user's
        // drawing is left alone, so nothing needs confirming first.
        std::vector<std::string> themes;
        // With no chooser installed, all the themes of the document are taken and the choice
        // counts as made. The comma expression fills the list and then yields true; a chooser that
        // returns false stops the copy.
        const bool chosen =
            hooks.chooseThemes ? hooks.chooseThemes(doc, themes, this) : (themes = doc.GetThemeList(), true);
        if (chosen) doc.CloneCodification(themes);
        return;
    }
    case kTextExport:
        doc.ExportCodificationText();
        return;
    case kCopy:
        CopyToClipboard(false);
        return;
    case kCut:
        CopyToClipboard(true);
        return;
    case kPaste:
        PasteFromClipboard();
        return;
    case kSelectAll:
        m_rows.MarkAll();
        RedrawAll();
        return;
    case kAdd:
        InsertRowAfterCurrent();
        return;
    case kDelete:
        DeleteSelection(true);
        return;
    case kProperties:
        if (CCode* code = GetCurrentCode()) {
            code->Edit();
            RedrawAll();
        }
        return;
    case kFindCode:
        // Without a hook for the ribbon's box the text is empty, which FindCode answers with false
        // and no move of the current row.
        FindCode(CutToChars(hooks.ribbonText ? hooks.ribbonText(kFindCode) : std::string(), 255));
        return;
    case kFindSymbol:
        OnFindSymbol();
        return;
    case kRenameCode:
        OnRenameCode();
        return;
    case kLayerList: {
        CDXFPlanDialog dialog(&doc, this);
        RunDialog(dialog);
        return;
    }
    case kLayerPoint:
    case kLayerNumber:
    case kLayerAlti:
    case kLayerComment:
    case kLayerAttribute:
    case kLayerSymbol:
        OnLayers(id);
        return;
    case kRenameLayers:
        OnRenameLayers();
        return;
    // The general command and the number command end in the same branch of OnStyles, so both write
    // the number style.
    case kStyles:
    case kStyleNumber:
    case kStyleAlti:
    case kStyleComment:
        OnStyles(id);
        return;
    case kAssociated:
        OnAssociatedCode();
        return;
    case kAttributeBlock:
        OnAttributeBlock();
        return;
    case kTheme:
    case kClass:
        OnThemeOrClass(id == kTheme);
        return;
    case kComment:
        OnComment();
        return;
    case kWidth:
        OnPolylineWidth();
        return;
    case kTable:
        OnTable();
        return;
    case kShapeTables:
        // A codification without tables gets its first one to edit.
        if (doc.m_shapeDirectory.m_arrRecords.empty()) {
            // The record is added before the editor is looked for, because the call below takes
            // front(), which needs a list that is not empty. The document is marked at once, as
            // the new record stays even if nothing is edited.
            doc.m_shapeDirectory.m_arrRecords.push_back(std::make_unique<CShapeRecordDesc>());
            SetDocumentModified(true);
        }
        if (hooks.editShapeRecords)
            hooks.editShapeRecords(doc, *doc.m_shapeDirectory.m_arrRecords.front(), this);
        else
            LOG(WARNING) << "code table: no editor of the GIS tables is installed";
        return;
    case kImportRules: {
        CListeShapeImportationRulesDialog dialog(doc, this);
        RunDialog(dialog);
        return;
    }
    case kAttributeStyles:
        if (!hooks.editAttributeStyles) {
            LOG(WARNING) << "code table: no editor of the attribute styles is installed";
            return;
        }
        // The hook's result tells whether something was changed; a false result leaves the
        // document unmarked.
        if (hooks.editAttributeStyles(doc, this)) SetDocumentModified(true);
        return;
    case kGlobals:
        doc.EditGlobalVariables();
        return;
    case kBlockIcons:
        OnBlockIcons();
        return;
    case kPalette:
        if (hooks.editPalette)
            hooks.editPalette(doc, this);
        else
            LOG(WARNING) << "code table: no palette editor is installed";
        return;
    default:
        return;
    }
}

// --- Finding and renaming ---

void CCodeView::OnFindSymbol() {
    std::string text;
    if (!AskText(*m_pKestDoc, 58809, text)) return;
    // The message is built as the search goes: the heading with the text filled in, then each
    // matching code after a space. Without a match the heading is shown alone.
    std::string message = FillMessage(GetString(58810), {text});
    for (const CCode* code : m_pKestDoc->m_arrCodes.Items()) {
        if (code->m_nType != CCode::kSymbol) continue;
        const CDeport* offset = code->GetDeport(0);
        // The block name must begin with the text, in any case of letters: "arb" finds a block
        // "ARBRE1" but not "GRARBRE". An empty text matches each symbol code that has a main
        // offset.
        if (!offset || offset->m_strBlock.size() < text.size()) continue;
        if (strncasecmp(offset->m_strBlock.c_str(), text.c_str(), text.size()) == 0)
            message += " " + code->m_strCode;
    }
    XMessageBox(kMbIconInformation, "%s", message.c_str());
}

void CCodeView::OnRenameCode() {
    CCode* code = GetCurrentCode();
    if (!code) return;
    // A copy, not a reference: the code's own name is what the renaming changes, while RenameCode
    // still needs the old one to look for.
    const std::string old = code->m_strCode;
    CCodificationRenommeCode dialog(*m_pKestDoc, old, this);
    // An empty new name is treated like Cancel, so a code can't lose its name here.
    if (RunDialog(dialog) != platform::kIdOk || dialog.m_strNew.empty()) return;
    m_pKestDoc->RenameCode(old, dialog.m_strNew);
    RedrawAll();
}

// --- Layers and styles ---

void CCodeView::OnLayers(std::uint32_t id) {
    CDialogCodificationModifPlan dialog(m_pKestDoc, this);
    // For symbols -3 means that the colour is left as it is: it is the starting value, and finding
    // it again after the dialog skips the write below. The other layer commands start from -1 and
    // write the colour whatever it is.
    dialog.m_nCouleur = id == kLayerSymbol ? -3 : -1;
    if (RunDialog(dialog) != platform::kIdOk) return;
    for (CCode* code : GetSelectedCodes()) {
        if (id == kLayerSymbol) {
            // Codes of another kind, and symbols without a main offset, are passed over before the
            // document is marked. A selection without a usable symbol therefore changes nothing.
            CDeport* offset = code->m_nType == CCode::kSymbol ? code->GetDeport(0) : nullptr;
            if (!offset) continue;
            offset->m_strPlan = dialog.m_strPlan;
            if (dialog.m_nCouleur != -3) offset->m_nCouleur = dialog.m_nCouleur;
        } else {
            for (const LayerTarget& t : kLayerTargets) {
                if (t.command != id) continue;
                code->*t.layer = dialog.m_strPlan;
                if (t.colour) code->*t.colour = dialog.m_nCouleur;
            }
        }
        SetDocumentModified(true);
    }
}

void CCodeView::OnRenameLayers() {
    CDialogCodificationRenommerPlan dialog(m_pKestDoc, this);
    if (RunDialog(dialog) != platform::kIdOk) return;
    // Pairs are applied in the order of the list, so a later pair sees the result of an earlier
    // one: (A, B) then (B, C) brings the layer A to C. A name left over at the end without a
    // partner is ignored.
    const std::vector<std::string>& list = dialog.m_arrRenames;
    // The list holds pairs (old, new); a dialog without a file gives one.
    for (std::size_t i = 0; i + 1 < list.size(); i += 2)
        m_pKestDoc->RenameLayer(list[i], list[i + 1]);
    RedrawAll();
}

void CCodeView::OnStyles(std::uint32_t id) {
    CDialogCodificationModifStyle dialog(m_pKestDoc, this);
    if (RunDialog(dialog) != platform::kIdOk) return;
    for (CCode* code : GetSelectedCodes()) {
        switch (id) {
        case kStyleAlti:
            code->m_strStyleAlti = dialog.m_strStyle;
            code->m_dTailleAlti = dialog.m_dTaille;
            break;
        case kStyleComment:
            code->m_strStyleCommentaire = dialog.m_strStyle;
            code->m_dTailleCommentaire = dialog.m_dTaille;
            break;
        // Serves kStyleNumber and the general kStyles alike. Each branch writes style and size
        // together, so the size in the dialog replaces the old one even when only the style was
        // meant to change.
        default:
            code->m_strStyleNumero = dialog.m_strStyle;
            code->m_dTailleNumero = dialog.m_dTaille;
            break;
        }
        SetDocumentModified(true);
    }
}

// --- Associated codes, attribute blocks, themes and classes ---

void CCodeView::OnAssociatedCode() {
    // The description the dialog fills in, built for the drawing mode of the application; without
    // an application DWG mode is assumed. It serves as a pattern: the codes receive clones of it.
    CCodeAssocieDesc desc(GetAppServices() ? GetAppServices()->IsDwgMode() : true);
    CDialogSelectCodeAssocie dialog(*m_pKestDoc, desc, this);
    const int result = RunDialog(dialog);
    if (result == platform::kIdOk) {
        for (CCode* code : GetSelectedCodes()) {
            // A code holds at most one link per associated name through this command. An existing
            // link is replaced where it stands, which keeps the order of the list and leaves
            // m_strCodeAssocie alone.
            auto same = std::find_if(code->m_arrCodesAssocies.begin(), code->m_arrCodesAssocies.end(),
                                     [&](const auto& d) { return d->m_strCode == desc.m_strCode; });
            if (same != code->m_arrCodesAssocies.end()) {
                *same = desc.Clone();
            } else {
                code->m_arrCodesAssocies.push_back(desc.Clone());
                // Unless option 3 is set, m_strCodeAssocie follows the link added last: linking A
                // and then B leaves it at B. With the option set the field is not touched, here or
                // when unlinking.
                if (!code->TestOption(3)) code->m_strCodeAssocie = desc.m_strCode;
            }
            SetDocumentModified(true);
        }
    } else if (result == CDialogSelectCodeAssocie::kUnlink) {
        for (CCode* code : GetSelectedCodes()) {
            auto& list = code->m_arrCodesAssocies;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const auto& d) { return d->m_strCode == desc.m_strCode; }),
                       list.end());
            // After an unlink the field falls back to the first link left: from the list A, B,
            // removing A gives B. With no link left it is emptied, so it can't keep naming a code
            // that is no longer linked.
            if (!code->TestOption(3))
                code->m_strCodeAssocie = list.empty() ? std::string() : list.front()->m_strCode;
            SetDocumentModified(true);
        }
    }
    RedrawAll();
}

void CCodeView::OnAttributeBlock() {
    CAffecterBlockAttributDialog dialog(*m_pKestDoc, this);
    if (RunDialog(dialog) != platform::kIdOk) return;
    // Three outcomes: Cancel has already returned, a block the document knows is assigned, and an
    // empty or unknown name leads to the question about removing the block from the selected
    // codes.
    if (!dialog.m_strBlock.empty() && m_pKestDoc->FindBlock(dialog.m_strBlock)) {
        for (CCode* code : GetSelectedCodes()) {
            code->m_strSymbAttribut = dialog.m_strBlock;
            // The option and the block name go together: they are set together here and cleared
            // together below. Changing one alone would leave a code marked as having an attribute
            // block without a name, or the reverse.
            code->SetOption(CCode::kAttribut, true);
            code->SetOption(CCode::kAttributVisee, dialog.m_nVisee != 0);
            code->SetOption(27, dialog.m_nParallel != 0);
            SetDocumentModified(true);
        }
        ApplyLayout();
        RedrawAll();
        return;
    }
    if (XMessageBox(kQuestion, "%s",
                    "Voulez-vous désaffecter le bloc attribut pour l'ensemble des codes sélectionnés") !=
        platform::kIdYes)
        return;
    for (CCode* code : GetSelectedCodes()) {
        code->m_strSymbAttribut.clear();
        code->SetOption(CCode::kAttribut, false);
        SetDocumentModified(true);
    }
}

void CCodeView::OnThemeOrClass(bool theme) {
    // The question comes before the text entry, and both No and Cancel end the command. An empty
    // text that is accepted is written too, and so clears the theme or class of the selected
    // codes.
    if (!Ask(theme ? 58823 : 25415, kMbYesNoCancel | kMbIconQuestion)) return;
    std::string text;
    if (!AskText(*m_pKestDoc, theme ? 4225 : 34826, text)) return;
    for (CCode* code : GetSelectedCodes()) {
        (theme ? code->m_strTheme : code->m_strClasse) = text;
        SetDocumentModified(true);
    }
    // Done after the loop, so that the list is rebuilt from codes that already carry the new
    // theme. Classes have no such list to refresh here.
    if (theme) m_pKestDoc->UpdateThemeList();
    RedrawAll();
}

void CCodeView::OnComment() {
    if (!Ask(59022, kMbYesNoCancel | kMbIconQuestion)) return;
    const CCodeViewHooks& hooks = InstalledHooks();
    if (!hooks.editComment) {
        LOG(WARNING) << "code table: no comment dialog is installed";
        return;
    }
    // A scratch code that carries the settings of the dialog; it is not added to the codification.
    // It starts with default values, not those of the selection, and only the two options and the
    // two offsets below are copied from it.
    CCode temporary(static_cast<XCodeDocument*>(m_pKestDoc));
    if (!hooks.editComment(temporary, this)) return;
    for (CCode* code : GetSelectedCodes()) {
        code->SetOption(CCode::kCentre, temporary.TestOption(CCode::kCentre));
        code->SetOption(CCode::kParallele, temporary.TestOption(CCode::kParallele));
        code->m_strDeportCommentaireX = temporary.m_strDeportCommentaireX;
        code->m_strDeportCommentaireY = temporary.m_strDeportCommentaireY;
        SetDocumentModified(true);
    }
}

void CCodeView::OnPolylineWidth() {
    CEpaisseurPolyligne dialog(0.0, this);
    if (RunDialog(dialog) != platform::kIdOk) return;
    for (CCode* code : GetSelectedCodes()) {
        // Every offset of the code takes the width, not just the main one.
        for (const auto& offset : code->m_lstDeports)
            offset->m_dEpaisseur = dialog.m_dEpaisseur;
        SetDocumentModified(true);
    }
    RedrawAll();
}

void CCodeView::OnTable() {
    // The first code in selection order is the model: the dialog edits it, and its kind decides
    // which of the others follow.
    const std::vector<CCode*> codes = GetSelectedCodes();
    if (!Ask(26138) || codes.empty()) return;
    CCode& first = *codes.front();
    // Kept because the dialog writes straight into the first code; afterwards the old table name
    // is needed to correct the use counts.
    const std::string before = first.m_strTable;
    CCodeShapeFileDialog dialog(first.m_nType == CCode::kAlignment ? CCodeShapeFileDialog::kAlignmentTemplate
                                                                   : CCodeShapeFileDialog::kTemplate,
                                this, &first);
    if (RunDialog(dialog) != platform::kIdOk) {
        RedrawAll();
        return;
    }
    CShapeDirectory& directory = m_pKestDoc->m_shapeDirectory;
    // Moves one use from a table to another. A name the directory doesn't hold, such as that of a
    // code without a table, is skipped on its side only, so a first assignment just adds a use to
    // the new table.
    const auto move = [&directory](const std::string& from, const std::string& to) {
        if (CShapeRecordDesc* old = directory.Find(from)) --old->m_nUseCount;
        if (CShapeRecordDesc* now = directory.Find(to)) ++now->m_nUseCount;
    };
    if (first.m_strTable != before) move(before, first.m_strTable);
    // The fields are shared below only when the directory knows the table; otherwise the other
    // codes take its name and geometry but keep their own fields.
    const bool known = directory.Find(first.m_strTable) != nullptr;
    for (std::size_t i = 1; i < codes.size(); ++i) {
        CCode& code = *codes[i];
        // A selection may mix kinds; codes of another kind than the first keep their table
        // untouched.
        if (code.m_nType != first.m_nType) continue;
        // The count must move before the name is overwritten on the next line. With first, second
        // and third codes on tables A, A and B and B chosen, the two moves take 2 uses from A and
        // add 2 to B; the third code needs none.
        if (code.m_strTable != first.m_strTable) move(code.m_strTable, first.m_strTable);
        code.m_strTable = first.m_strTable;
        code.m_nGeometrie = first.m_nGeometrie;
        if (known) code.m_arrChamps = first.m_arrChamps;
        SetDocumentModified(true);
    }
    RedrawAll();
}

// --- The icons of the block codes ---

int CCodeView::CreateBlockIcons(const CCreationIconeDialog& choice) {
    CKestDoc& doc = *m_pKestDoc;
    // The choices are read as bits: bit 4 of the type asks for the large format, a clear bit 1 of
    // the folder for the general folder, and bit 1 of the scope limits the work to the selected
    // codes.
    const bool large = (choice.m_nType & 4) != 0;
    const bool general = !(choice.m_nFolder & 1);
    const bool selectedOnly = (choice.m_nScope & 1) != 0;
    const std::vector<CCode*> selected = GetSelectedCodes();
    XAppServices* app = GetAppServices();
    const int paletteSize = app ? app->GetOptions().m_wPaletteTailleIcone : 48;
    int written = 0;
    // Walks the whole codification, not the rows shown, so the icons are made in stored order and
    // the selection serves only as a filter.
    for (CCode* code : doc.m_arrCodes.Items()) {
        if (code->m_nType != CCode::kSymbol) continue;
        if (selectedOnly && std::find(selected.begin(), selected.end(), code) == selected.end()) continue;
        const CDeport* offset = code->GetDeport(0);
        XBlock* block = offset ? doc.FindBlock(offset->m_strBlock) : nullptr;
        if (!block) continue;
        // The name becomes a file name: one that would leave the folder is
        // reported, never written.
        if (!IsPlainFileName(code->m_strCode)) {
            doc.PrintReportText(0, FillMessage(GetString(25265), {code->m_strCode}) +
                                       "nom impossible pour un fichier d'icône\n");
            continue;
        }
        const int width = large ? 115 : paletteSize;
        const int height = large ? 95 : paletteSize;
        std::string folder;
        // The folder for large icons is used only when the codification has a state other than 0.
        // Otherwise a large icon goes to the ordinary folder and still measures 115 by 95.
        const bool found = large && doc.m_nCodificationState != 0
                               ? GetCodeIconFolder115x95(doc, folder, false, true)
                               : GetCodeIconFolder(doc, folder, general, true);
        if (!found || folder.empty()) continue;
        const std::string file = (std::filesystem::path(folder) / (code->m_strCode + ".svg")).string();
        // With an error code the test doesn't throw: a path that can't be examined counts as
        // absent and the write is tried. An existing file is replaced only on Yes; any other
        // answer skips this code and goes on with the next.
        std::error_code error;
        if (std::filesystem::exists(file, error) &&
            XMessageBox(
                kQuestion, "%s",
                FillMessage("Le fichier %s existe déjà, voulez-vous le remplacer?", {file}).c_str()) !=
                platform::kIdYes)
            continue;
        if (WriteSymbolIconSvg(*code, *block, width, height, code->m_strCode, file))
            ++written;
        else
            LOG(WARNING) << "code table: the icon " << file << " could not be written";
    }
    return written;
}

int CCodeView::GenerateCodeList() {
    if (XMessageBox(kQuestion, "%s", "Voulez-vous générer la liste des codes sélectionnés dans le dessin?") !=
        platform::kIdYes)
        return 0;
    CKestDoc& doc = *m_pKestDoc;
    std::string folder;
    // The folder must exist already for the legend to be of use: the pictures are read from it,
    // and without one the command ends with 0 before anything is drawn.
    if (!GetCodeIconFolder(doc, folder, false, false) || folder.empty()) return 0;
    // The side of a picture in drawing units, in proportion to the reference scale: at 500 it is
    // 10, at 1000 it is 20. The gaps and the text below are fractions of it.
    const double step = doc.m_nEchelleReference * 0.02;
    double x = 1000.0, y = 5000.0;
    if (doc.m_lstEntities.GetCount() > 0) {
        const std::array<double, 6> box = doc.GetExtents(true);
        x = box[2] + 50.0;
        y = box[1];
    }
    BitmapRegistry* icons = BitmapRegistry::getInstance();
    int placed = 0;
    for (const CCode* code : GetSelectedCodes()) {
        // Picture and text both go on the comment layer of the code, so a code whose layer the
        // document lacks gets no entry.
        if (!doc.FindLayer(code->m_strPlanCommentaire)) continue;
        if (!IsPlainFileName(code->m_strCode)) {
            doc.PrintReportText(0, FillMessage(GetString(25265), {code->m_strCode}) +
                                       "nom impossible pour un fichier d'icône\n");
            continue;
        }
        const std::filesystem::path base = std::filesystem::path(folder) / code->m_strCode;
        std::error_code error;
        // An SVG icon is preferred and is turned into a 128 by 128 bitmap by the registry; without
        // a registry the code is skipped, even if a BMP lies beside it. The BMP is tried only when
        // there is no SVG.
        std::string picture;
        if (std::filesystem::exists(base.string() + ".svg", error))
            picture = icons ? icons->getCodeIconBitmap(base.string() + ".svg", QSize(128, 128), false)
                            : std::string();
        else
            picture = base.string() + ".bmp";
        if (picture.empty() || !std::filesystem::exists(picture, error)) continue;
        // Moved on only once the picture is known to exist, so skipped codes leave no holes. At
        // scale 500 and a start of 5000, the pictures cover 5012 to 5022, then 5024 to 5034.
        y += 1.2 * step;
        auto raster = std::make_unique<XRaster>(XEntityExtents{x, y, x + step, y + step, 0, 0}, picture);
        doc.AddEntityToLayer(code->m_strPlanCommentaire, std::move(raster));
        const std::string text = code->m_strCode + ": " + code->m_strDescription;
        // The label starts half a side to the right of the picture, from mid-height, a quarter of
        // a side tall. With a side of 10, that is x + 15, y + 5 and a height of 2.5.
        const double tx = x + 1.5 * step, ty = y + 0.5 * step, height = 0.25 * step;
        // The width is an estimate of 0.8 times the height per character: 10 plain letters at
        // height 2.5 give 20 units.
        auto label = std::make_unique<XText>(
            XEntityExtents{tx, ty, tx + static_cast<double>(text.size()) * height * 0.8, ty + height, 0, 0});
        label->SetHeight(height);
        label->SetTextAndHeight(height, text);
        label->SetPosition(tx, ty, 0);
        doc.AddEntityToLayer(code->m_strPlanCommentaire, std::move(label));
        ++placed;
    }
    return placed;
}

void CCodeView::OnBlockIcons() {
    CCreationIconeDialog dialog(this);
    if (RunDialog(dialog) != platform::kIdOk) return;
    CreateBlockIcons(dialog);
}

// --- Verification ---

void CCodeView::OnVerify() {
    std::string question;
    XLoadStringMessage(54280, question);
    if (XMessageBox(kQuestion, "%s", question.c_str()) != platform::kIdYes) return;
    XAppServices* app = GetAppServices();
    // Without an application the verification runs with an empty station code.
    const std::string station = app ? CutToChars(app->GetOptions().m_szCodeStation, 60) : std::string();
    // A true result ends the command. Otherwise a second question follows, and Yes sends a command
    // to the main frame, which takes an application to send it through.
    if (VerifyCodification(*m_pKestDoc, station, [](CCode& code) { return CheckDefinition(code); })) return;
    if (Ask(54281) && app) app->SendFrameCommand(56426);
}

// --- The row menu ---

XPopupMenu CCodeView::BuildRowMenu() const {
    // The table's commands come from the enum, the view's own items use negative numbers. The
    // final loop greys by kCodeCommands, which holds no such numbers, so those items stay enabled;
    // separators have command 0 and are skipped. It runs over a copy of the items because
    // EnableItem alters the menu meanwhile.
    XPopupMenu menu;
    const auto item = [&menu](int command, unsigned text) { menu.AppendItem(command, GetString(text)); };
    item(static_cast<int>(kDelete), 26121);
    menu.AppendSeparator();
    item(static_cast<int>(kAssociated), 26113);
    item(static_cast<int>(kAttributeBlock), 26114);
    item(static_cast<int>(kComment), 26117);
    menu.AppendSeparator();
    item(static_cast<int>(kTheme), 26115);
    item(static_cast<int>(kClass), 26116);
    menu.AppendSeparator();
    // The order is tied to the texts: the entry at index i takes string 26122 + i, so kLayerPoint
    // gets 26122 and kLayerSymbol 26127. Inserting or swapping a command here shifts the labels of
    // the others.
    const std::uint32_t layers[] = {kLayerPoint,   kLayerNumber,    kLayerAlti,
                                    kLayerComment, kLayerAttribute, kLayerSymbol};
    for (unsigned i = 0; i < 6; ++i)
        item(static_cast<int>(layers[i]), 26122 + i);
    menu.AppendSeparator();
    item(static_cast<int>(kStyleNumber), 26129);
    item(static_cast<int>(kStyleAlti), 26130);
    item(static_cast<int>(kStyleComment), 26131);
    menu.AppendSeparator();
    item(kMenuSelectable, 26132);
    item(kMenuHidden, 26133);
    menu.AppendSeparator();
    item(kMenuLabels, 26430);
    const XAppServices* app = GetAppServices();
    // The legend places pictures and texts in the drawing, and its item appears only when the
    // application is in DWG mode.
    if (app && app->IsDwgMode()) {
        menu.AppendSeparator();
        item(kMenuLegend, 24530);
    }
    // An entry greys as its ribbon button does: it runs only when enabled.
    for (const XPopupMenu::Item& entry : std::vector<XPopupMenu::Item>(menu.Items()))
        if (const auto id = static_cast<std::uint32_t>(entry.command);
            entry.command && kCodeCommands.Holds(id))
            menu.EnableItem(entry.command, kCodeCommands.Answers(id) && IsCommandEnabled(id));
    return menu;
}

void CCodeView::ShowRowMenu(const QPoint& global) {
    // Waits for the choice and gets 0 when the menu is closed without one. The view's own items
    // are carried out here because RunCommand has no case for them.
    const int command = BuildRowMenu().TrackCommand(this, global, false);
    if (command == 0 || !m_pKestDoc) return;
    switch (command) {
    case kMenuSelectable:
    case kMenuHidden: {
        // Both items write option 16: hiding sets it and making selectable clears it, so one
        // undoes the other.
        const bool hide = command == kMenuHidden;
        if (!Ask(hide ? 26135 : 26134)) return;
        const std::vector<CCode*> codes = GetSelectedCodes();
        for (CCode* code : codes)
            code->SetOption(16, hide);
        // Stored in the codification: without the flags the change would
        // be lost at closing.
        if (!codes.empty()) SetDocumentModified(true);
        RedrawAll();
        return;
    }
    case kMenuLabels: {
        // The document is marked only if ConvertToLabel reports a change for at least one code;
        // the status message appears in either case.
        for (CCode* code : GetSelectedCodes())
            if (ConvertToLabel(*code)) SetDocumentModified(true);
        SlatevMsg("%s", GetString(26432).c_str());
        RedrawAll();
        return;
    }
    case kMenuLegend:
        GenerateCodeList();
        return;
    default:
        // This path doesn't pass through OnCommand, so the two tests made there are repeated
        // before RunCommand, which doesn't check them itself.
        if (const auto id = static_cast<std::uint32_t>(command);
            kCodeCommands.Answers(id) && IsCommandEnabled(id))
            RunCommand(id);
        return;
    }
}

void CCodeView::OnGridRightClick(Qt::KeyboardModifiers, QPoint point) {
    // Without a current row the commands of the menu have nothing to act on, so no menu opens. The
    // point is relative to the widget, while the menu wants screen coordinates.
    if (GetCurrentRecord() < 0) return;
    ShowRowMenu(mapToGlobal(point));
}
