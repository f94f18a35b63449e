/*
 * Edits the general options on a copy, m_values, whose members are bound to the items of a tree.
 * Browse commands write to that copy, while the measurement dialogs work on the live options and
 * have their result mirrored into the copy and into the snapshot m_before. OnOK overwrites the
 * live options with the whole copy, so a value changed live while the dialog is open must also
 * reach m_values or it is lost. Differences from m_before decide which parts of the frame are
 * updated.
 */
#include "frame/options/COptionDialog.h"

#include "document/XDocDisplay.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "document/XDocSite.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "fieldwork/ui/MeasureBox.h"
#include "frame/options/CParametreGPSDialog.h"
#include "frame/options/CPreferencesGPSDialog.h"
#include "frame/options/CProfilsDialog.h"
#include "frame/options/MeasureOptionDialogs.h"
#include "frame/options/OptionSubDialogs.h"
#include "instruments/LinkTrace.h"
#include "platform/gui/Controls.h"
#include "settings/DisplaySections.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/ui/XFormatSetup.h"
#include "ui/DialogScaling.h"
#include "ui/services/CFolderDialog.h"
#include "ui/services/RegFileImportCommand.h"
#include "ui/services/XTreeCtrl.h"

#include <QFileDialog>
#include <QPushButton>

namespace {

constexpr unsigned kInformation = 64;

COptionDialog::FileChooser& Chooser() {
    static COptionDialog::FileChooser chooser;
    return chooser;
}

// The initializer of a function-local static runs once, so opening the dialog again does not
// register the class twice. The constructor calls this early because OnInitDialog needs a real
// XTreeCtrl.
void RegisterTreeClass() {
    static const bool once = [] {
        platform::RegisterControlClass("XTreeCtrl", [](const platform::ControlTemplate&, QWidget* parent) {
            return static_cast<QWidget*>(new XTreeCtrl(parent));
        });
        return true;
    }();
    (void)once;
}

// Rows 1 to kOptionFolderCount of the table are the folder rows and must stand in the order of
// m_values.folders, as the index serves both: a match at row 3 gives folder 2. Other commands give
// -1.
int FolderIndexOfBrowse(int command) {
    const auto items = OptionItems();
    for (int i = 0; i < kOptionFolderCount; ++i)
        if (items[1 + i].command == command) return i;
    return -1;
}

void Inform(std::uint32_t id) {
    if (XAppServices* app = GetAppServices()) app->ShowMessage(GetString(id), kInformation);
}

} // namespace

COptionDialog::COptionDialog(XOptionFrame* frame, QWidget* parent)
    : GDialog(kTemplate, parent), m_pFrame(frame) {
    RegisterTreeClass();
    for (int i = 0; i < 6; ++i) {
        m_angleTexts[i] = GetString(53377 + i);
        // These pointers go into the strings of m_angleTexts, which must not change while the tree
        // uses them.
        m_angleChoices[i] = m_angleTexts[i].c_str();
    }
}

void COptionDialog::SetFileChooser(FileChooser chooser) {
    Chooser() = std::move(chooser);
}

// Rows are looked up by address, so the argument must be the table's own row; an equal copy of it
// finds nothing.
QTreeWidgetItem* COptionDialog::ItemOf(const XOptionItem& row) const {
    const auto found = m_items.find(&row);
    return found == m_items.end() ? nullptr : found->second;
}

bool COptionDialog::OnInitDialog() {
    XAppServices* app = GetAppServices();
    static const XGeneralOptions none;
    LoadOptionValues(m_values, app ? app->GetOptions() : none, app);
    m_before = m_values.options;
    if (!GDialog::OnInitDialog()) return false;
    // The ribbon profiles are edited with a site open only.
    if (QWidget* profiles = GetDlgItem(kProfiles)) profiles->setEnabled(app && app->GetCurrentDocument());
    m_pTree = dynamic_cast<XTreeCtrl*>(GetDlgItem(kTree));
    if (!m_pTree) return false;
    BuildTree();
    return true;
}

// Walks the table once, in order. parents keeps the last item added at each depth, so a row must
// come after its parent: a row of depth 2 goes under parents[1], and depth 0 is the top level.
void COptionDialog::BuildTree() {
    XAppServices* app = GetAppServices();
    const bool document = app && app->GetCurrentDocument();
    const bool largeFont = IsLargeFontLayout();
    QTreeWidgetItem* parents[4] = {};
    const auto rows = OptionItems();
    for (size_t index = 0; index < rows.size(); ++index) {
        const XOptionItem& row = rows[index];
        // A skipped row leaves parents unchanged. Rows below it need the same condition, or they
        // would hang under an earlier branch.
        if ((row.shown == XOptionShown::kWithDocument && !document) ||
            (row.shown == XOptionShown::kLargeFont && !largeFont))
            continue;
        QTreeWidgetItem* parent = row.depth ? parents[row.depth - 1] : nullptr;
        const std::string label = OptionLabel(row);
        // Skipped rows count too, so a row keeps its id whatever is shown: row 5 is 40005 with or
        // without a document.
        const int id = kFirstItemId + static_cast<int>(index);
        QTreeWidgetItem* item = nullptr;
        // The pointer goes into m_values. Its type has to fit the row's kind, since std::get
        // throws on a mismatch.
        const XOptionVar var = row.bind ? row.bind(m_values) : XOptionVar{};
        switch (row.kind) {
        case XOptionKind::kNode: {
            // A node with an available command carries that command as its id. One whose command
            // is unavailable is greyed, while a plain heading, with command 0, cannot be edited
            // but stays enabled.
            const bool available = row.command && IsOptionCommandAvailable(row.command);
            item = m_pTree->AddItem(label, parent, nullptr, available ? row.command : XTreeCtrl::kNoEdit);
            if (row.command && !available) item->setDisabled(true);
            break;
        }
        case XOptionKind::kCheck:
            // The field's width is the bit its box shows of the word.
            if (auto* s = std::get_if<std::int16_t*>(&var))
                item = m_pTree->AddItem(label, parent, nullptr, id, *s, row.width, 0);
            else
                item =
                    m_pTree->AddItem(label, parent, nullptr, id, std::get<std::int32_t*>(var), row.width, 0);
            break;
        case XOptionKind::kChoice:
            // For this kind, width is the text id of the first of two choices: 53379 gives
            // m_angleChoices[2] and [3]. It must lie between 53377 and 53381 for both entries to
            // exist.
            item = m_pTree->AddItem(label, parent, nullptr, id, std::get<std::int16_t*>(var), 2,
                                    &m_angleChoices[row.width - 53377]);
            break;
        case XOptionKind::kShort:
            item = m_pTree->AddItem(label, parent, nullptr, id, std::get<std::int16_t*>(var));
            break;
        case XOptionKind::kInteger:
            item = m_pTree->AddItem(label, parent, nullptr, id, std::get<std::int32_t*>(var));
            break;
        case XOptionKind::kDouble:
            item =
                m_pTree->AddItem(label, parent, nullptr, id, std::get<double*>(var), row.width, row.decimals);
            break;
        case XOptionKind::kText:
            // A text with a browse command gets the negated command as its id, such as -32899, and
            // is remembered under the command so that Refresh can find it.
            item = m_pTree->AddItem(label, parent, nullptr, row.command ? -row.command : id,
                                    std::get<std::string*>(var), row.width);
            if (row.command) m_browseItems[row.command] = item;
            break;
        case XOptionKind::kColour:
            item = m_pTree->AddItem(label, parent, nullptr, id, std::get<std::uint32_t*>(var));
            break;
        }
        m_items[&row] = item;
        parents[row.depth] = item;
    }
}

// Called after a browse command has written to a bound string, because that write goes past the
// tree. A command with no item shown is ignored.
void COptionDialog::Refresh(int command) {
    if (const auto found = m_browseItems.find(command); found != m_browseItems.end())
        m_pTree->UpdateItemText(found->second, true);
}

std::string COptionDialog::ChooseFile(const std::string& title, const std::string& filter,
                                      const std::string& folder) {
    if (Chooser()) return Chooser()(title, filter, folder);
    return QFileDialog::getOpenFileName(this, QString::fromStdString(title), QString::fromStdString(folder),
                                        QString::fromStdString(filter))
        .toStdString();
}

// Index -1 stands for the backup folder, which takes its title from text 33364. The chosen path
// goes into the copy and waits for OK; leaving the browser any other way keeps the old folder.
void COptionDialog::BrowseFolder(int command) {
    const int index = FolderIndexOfBrowse(command);
    std::string* folder = index >= 0 ? &m_values.folders[index] : &m_values.options.m_strBackupChemin;
    const std::string title = index >= 0 ? OptionLabel(OptionItems()[1 + index]) : GetString(33364);
    CFolderDialog browser(title, *folder, this);
    if (browser.DoModal() != platform::kIdOk) return;
    *folder = browser.GetFolderPath();
    Refresh(command);
}

void COptionDialog::ChooseGsModule() {
    const std::string path = ChooseFile("Select Graphic System DLL",
                                        "Graphic System DLL (*.txv);;Windows DLL (*.dll)", GetModulePath());
    if (path.empty()) return;
    m_values.gsModule = GsModuleName(path);
    Refresh(32899);
    if (XAppServices* app = GetAppServices()) app->SetRecentGsModule(m_values.gsModule);
    Inform(33369);
}

void COptionDialog::ChooseResourceFile(int command) {
    std::string& target =
        command == 32849 ? m_values.options.m_strDgnSymbRsrc : m_values.options.m_strDgnRsrc;
    const std::string path = ChooseFile(command == 32849 ? "MS_SYMBRSRC" : "MS_RSRC", "Kest (*.rsc)", target);
    if (path.empty()) return;
    target = path;
    Refresh(command);
}

void COptionDialog::ChooseDocumentFont(bool sights) {
    XAppServices* app = GetAppServices();
    XDocDisplay* doc = DisplayOf(app ? app->GetCurrentDocument() : nullptr);
    if (!doc) return;
    // This is the document's own font: an accepted choice changes the document and is written out
    // straight away, independently of this dialog's OK.
    XLogicalFont& font = sights ? doc->m_lfVisees : doc->m_lfTooltips;
    if (!ChooseLogicalFont(font, this)) return;
    if (sights)
        WriteKeyPolice(font);
    else
        WriteKeyTooltipsPolice(font);
}

bool COptionDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    switch (id) {
    case kFormat: {
        XFormatSetup formats(this);
        formats.DoModal();
        return true;
    }
    case 4652: {
        CAffichageLiaisonsDialog links(m_values.options);
        links.DoModal();
        return true;
    }
    case 34806: {
        // A new font closes the list, which opens again in it.
        for (bool again = true; again;) {
            CConfigurationHpDialog heights(this);
            heights.DoModal();
            again = heights.FontChosen();
        }
        return true;
    }
    case 2631:
    case 35280:
        ChooseDocumentFont(id == 2631);
        return true;
    case 34315:
        OnDimensionOptions();
        return true;
    case 3726:
        RunParametreGPSDialog(this);
        return true;
    case 3861: {
        CPreferencesGPSDialog preferences(this, 0);
        if (preferences.Run() != platform::kIdOk) return true;
        // The running receiver keeps the system it was connected with.
        XAppServices* app = GetAppServices();
        XDocLinks* doc = LinksOf(app ? app->GetCurrentDocument() : nullptr);
        if (doc && doc->m_linkInstrument.m_bRunning.load()) Inform(59060);
        return true;
    }
    case 34461:
        RunMeasureDialog<CAfficheurDialog>();
        return true;
    case 34863:
        RunMeasureDialog<CFiltreMesureGPSDialog>();
        return true;
    case 35214:
        OnMeasureBox();
        return true;
    case 34750: {
        CAscenseurDialog scrollBars;
        scrollBars.DoModal();
        return true;
    }
    case kImport:
        ImportRegFile(std::string(), true);
        return true;
    case kProfiles: {
        // The options are accepted first (a refused OK keeps this dialog
        // open behind); the profiles dialog opens either way.
        OnOK();
        // The lambda holds the frame pointer and not this, so it does not depend on the options
        // dialog, which OnOK may have closed.
        XOptionFrame* frame = m_pFrame;
        RunProfilsDialog([frame] {
            if (frame) frame->RebuildRibbon();
        });
        return true;
    }
    case 3897:
    case 3898:
    case 4381:
    case 11402:
    case 4875:
    case 6977:
    case 4993:
    case 35171:
    case 35172:
        BrowseFolder(id);
        return true;
    case 32899:
        ChooseGsModule();
        return true;
    case 32849:
    case 32850:
        ChooseResourceFile(id);
        return true;
    default:
        return GDialog::OnCommand(wParam, sender);
    }
}

void COptionDialog::OnDimensionOptions() {
    XAppServices* app = GetAppServices();
    CKestDoc* doc = app ? app->GetCurrentDocument() : nullptr;
    if (!doc) return;
    CContrainteCotationOptionDialog dimensions(*doc, this);
    if (dimensions.DoModal() == platform::kIdOk) FieldBookOf(doc)->NotifyViews(0);
}

template <class Dialog> void COptionDialog::RunMeasureDialog() {
    XAppServices* app = GetAppServices();
    if (!app) return;
    Dialog dialog(app->GetOptions(), this);
    if (dialog.Run() != platform::kIdOk) return;
    // This dialog's OK puts its copy back into the application: the copy
    // takes what was just stored.
    Dialog::CopyValues(app->GetOptions(), m_values.options);
    // Without this the new values would differ from m_before and count as changes in OnOK, though
    // they are already live.
    Dialog::CopyValues(app->GetOptions(), m_before);
}

// There are two ways through. With a measuring view this dialog is accepted first and the box then
// works on that view. Without one, or after a refused OK, this dialog stays open and takes over
// the box's values.
void COptionDialog::OnMeasureBox() {
    XAppServices* app = GetAppServices();
    if (!app) return;
    const bool scaling = IsDialogScalingEnabled();
    CCadView* view = m_pFrame ? m_pFrame->MeasuringView() : nullptr;
    bool closed = false;
    if (view) {
        SetDialogScalingEnabled(false);
        // Clears the result, so that kIdOk below can come only from this OnOK. A refused OK
        // returns early and leaves -1.
        setResult(-1);
        OnOK();
        // A refused OK keeps this dialog open: the box is then set up
        // without a view.
        closed = result() == platform::kIdOk;
        if (!closed) view = nullptr;
    }
    CConfigBoitMesureDialog box(app->GetOptions(), view, m_pFrame, this);
    const int answer = box.Run();
    // Needed while this dialog is open, since its later OK would otherwise put the old values back
    // into the application.
    if (!closed && answer == platform::kIdOk) {
        CConfigBoitMesureDialog::CopyValues(app->GetOptions(), m_values.options);
        CConfigBoitMesureDialog::CopyValues(app->GetOptions(), m_before);
    }
    if (closed) {
        QWidget* button = nullptr;
        CFieldWorkPart* part = CFieldWorkPart::Of(*view);
        // Bit 0 of the mode picks the button of the frame's pane instead of the view's: mode 3
        // takes the pane, mode 2 the view. m_pFrame is set here, because the view came from it.
        if (app->GetOptions().m_wMesurePaneMode & 1)
            button = m_pFrame->MeasurePaneButton();
        else
            button = MeasureBoxButton(*view);
        if (part) part->SetMeasureButtonWindow(button);
    }
    // Both ways end here, so the scaling found at entry comes back even when it was switched off
    // for the view.
    SetDialogScalingEnabled(scaling);
}

// The order matters: finish the edit, check, compare, replace the live options, tell the frame and
// the views, store, close. The early returns leave the dialog open.
void COptionDialog::OnOK() {
    // A value still being edited must reach m_values before the check reads it.
    m_pTree->EndEdit();
    // Nothing happens before the values pass: a refused OK leaves the
    // program and the store as they were.
    if (const std::uint32_t refusal = CheckOptionValues(m_values)) {
        Inform(refusal);
        return;
    }
    XAppServices* app = GetAppServices();
    if (!app) return;
    XGeneralOptions& live = app->GetOptions();
    const XOptionChanges changes = SettleOptionValues(m_values, m_before);
    // Both flags compare with the live options, so they are taken before live is overwritten;
    // afterwards they would be false.
    const bool background = m_values.options.m_wFond != live.m_wFond;
    const bool blackAndWhite = m_values.options.m_wAffichageCouleur != live.m_wAffichageCouleur;
    live = m_values.options;
    SetLinkTrace(m_values.linkTrace != 0);
    SetClippingContourGeneration(m_values.clippingContours != 0);
    CKestDoc* doc = app->GetCurrentDocument();
    if (changes.snap && m_pFrame) m_pFrame->SetSnapAperture(live.m_wTailleAccrochage);
    if (doc && background) FieldBookOf(doc)->NotifyViews(41);
    if (doc && blackAndWhite) FieldBookOf(doc)->NotifyViews(41);
    if (changes.palette) {
        if (m_pFrame) m_pFrame->CreateModifierCursors();
        if (changes.paletteTexts && m_pFrame) m_pFrame->ReloadPalettes();
        if (doc) FieldBookOf(doc)->NotifyViews(42);
    }
    // A false result does not stop OK: the message comes below and the dialog still closes.
    const bool backupValid = StoreOptionValues(m_values, app, IsLargeFontLayout());
    if (changes.compass && m_pFrame) m_pFrame->SetCompass(live.m_bCompasTablette != 0);
    if (doc) SiteOf(doc)->LoadTolerances();
    if (m_pFrame) m_pFrame->ApplyMDITabs();
    if (!backupValid) Inform(25169);
    if (doc) FieldBookOf(doc)->NotifyViews(43);
    // Comes last, since it ends the dialog with the OK result that OnMeasureBox and
    // RunOptionDialog test.
    GDialog::OnOK();
}

int RunOptionDialog(XOptionFrame* frame) {
    COptionDialog dialog(frame);
    const int result = dialog.DoModal();
    if (result == platform::kIdOk)
        if (XAppServices* app = GetAppServices())
            if (CKestDoc* doc = app->GetCurrentDocument()) FieldBookOf(doc)->NotifyViews(8);
    return result;
}
