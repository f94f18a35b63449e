/*
 * Edits a code's point, number, altitude and comment drawing, its attributes, table and icon, and
 * is the base for dialogs of other kinds of code. The constructor saves the code and binds the
 * dictionary, OnInitDialog binds the fields to the live code, and the commands change that code
 * directly. OnOK keeps the changes; OnCancel, or destruction without a confirmed OK, puts the
 * saved state back through RestoreCode. The table being edited and the hooks for further dialogs
 * are held in statics shared by all these dialogs.
 */
#include "codification/ui/CCodePointDialog.h"

#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CDeport.h"
#include "codification/CodeNames.h"
#include "codification/SvgDC.h"
#include "codification/ui/CCodeShapeFileDialog.h"
#include "codification/ui/CColorLookup.h"
#include "codification/ui/CDialogCodeSaisieParametresIcone.h"
#include "codification/ui/CEntityColorDialog.h"
#include "document/CKestDoc.h"
#include "document/CodeIconFolder.h"
#include "document/DocumentMessages.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"
#include "settings/AssociatedPrograms.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "ui/XMessageBox.h"
#include "ui/controls/BitmapRegistry.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// Shared by the whole program and read in OnInitDialog, so a change shows only in dialogs opened
// afterwards.
bool s_bGisData = true;

// One row of "Plans et couleurs": the colour edit, its button and its layer.
struct ColorRow {
    int edit, button, layer;
};
// UpdateColorButton and ChooseColor take an index into this table, and the loops in OnInitDialog
// and OnCommand run over 4 rows; a row added or moved here has to be followed there.
constexpr ColorRow kColorRows[] = {
    {CCodePointDialog::kCouleurPoint, CCodePointDialog::kButtonPoint, CCodePointDialog::kPlanPoint},
    {CCodePointDialog::kCouleurNumero, CCodePointDialog::kButtonNumero, CCodePointDialog::kPlanNumero},
    {CCodePointDialog::kCouleurAlti, CCodePointDialog::kButtonAlti, CCodePointDialog::kPlanAlti},
    {CCodePointDialog::kCouleurCommentaire, CCodePointDialog::kButtonCommentaire,
     CCodePointDialog::kPlanCommentaire},
};

const char* kSensTexts[] = {"Tous", "Droite", "Gauche"};

// The first item that begins with the text, without regard to case.
void Preselect(QWidget* list, const std::string& text) {
    auto* combo = qobject_cast<QComboBox*>(list);
    if (!combo) return;
    const int found = combo->findText(QString::fromStdString(text), Qt::MatchStartsWith);
    // Without a match the current choice stays, which after the reset in OnInitDialog is no choice
    // at all.
    if (found >= 0) combo->setCurrentIndex(found);
}

bool HasSelection(QWidget* list) {
    auto* combo = qobject_cast<QComboBox*>(list);
    return combo && combo->currentIndex() >= 0 && combo->count() > 0;
}

// Compares the whole entry without regard to case: "Topo" is held by a list with "TOPO", but not
// by one with only "TOPO2".
bool ListHolds(QWidget* list, const std::string& text) {
    auto* combo = qobject_cast<QComboBox*>(list);
    return combo && combo->findText(QString::fromStdString(text), Qt::MatchFixedString) >= 0;
}

// The error code overload keeps a bad path or a denied access from throwing; both then count as
// not existing, and so does a folder.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool SamePathNoCase(const std::string& a, const std::string& b) {
    return platform::text::EqualsNoCase(a, b);
}

// The document as the sample of an icon leaves it, whatever happens: its
// generation and drawing-database flags back, the sample observations out
// of its field book.
class IconSampleScope {
public:
    // The old flags are copied by the initializers before the body changes them. The sample then
    // runs with eight generation bits cleared, bit 18 set and the drawing-database mirror off,
    // until the destructor puts both values back.
    explicit IconSampleScope(CKestDoc& doc)
        : m_doc(doc), m_nFlags(doc.m_nGenererFlags), m_bMirror(doc.m_bMirrorToDatabase) {
        constexpr std::int32_t cleared =
            (1 << 0) | (1 << 1) | (1 << 3) | (1 << 4) | (1 << 11) | (1 << 13) | (1 << 16) | (1 << 19);
        doc.m_nGenererFlags = (doc.m_nGenererFlags & ~cleared) | (1 << 18);
        doc.m_bMirrorToDatabase = false;
    }
    ~IconSampleScope() {
        // Each index is looked up just before its removal, since taking one observation out may
        // shift the others. An observation no longer in the field book gives a negative index and
        // is skipped.
        for (const CVisee* visee : m_added) {
            const std::ptrdiff_t at = m_doc.GetViseeIndex(visee);
            if (at >= 0) m_doc.RemoveViseeAt(at);
        }
        m_doc.m_nGenererFlags = m_nFlags;
        m_doc.m_bMirrorToDatabase = m_bMirror;
    }
    // Files the observation; the document's own one, or null.
    CVisee* Add(std::unique_ptr<CVisee> visee) {
        // The address is taken first because AddVisee receives the unique_ptr itself and may empty
        // it. Only an observation it accepted with 1 is noted for removal; after a refusal the
        // caller gets null.
        CVisee* raw = visee.get();
        if (m_doc.AddVisee(visee, -1, 0) != 1) return nullptr;
        m_added.push_back(raw);
        return raw;
    }

private:
    CKestDoc& m_doc;
    std::int32_t m_nFlags;
    bool m_bMirror;
    std::vector<const CVisee*> m_added;
};

// The samples share Y 5000 and Z 100 and differ in X only, so two of them span a segment along the
// X axis whose length is the difference in X.
std::unique_ptr<CVisee> SampleVisee(const char* name, double x, const std::string& codeText) {
    auto visee = std::make_unique<CVisee>();
    visee->m_strPoint = name;
    visee->m_dXpt = x;
    visee->m_dYpt = 5000.0;
    visee->m_dZpt = 100.0;
    visee->m_strCode = codeText;
    return visee;
}

} // namespace

// Draws the code on a two-point sample in the document itself and writes the resulting object as
// SVG. With a length of 10 the points lie at X 1000 and 1010. The scope is declared first so that
// each return, early or not, takes the samples out and restores the flags.
void GenerateAlignmentIcon(CKestDoc& doc, CCode& code, double length, const std::string& title,
                           const std::string& path) {
    IconSampleScope scope(doc);
    CVisee* first = scope.Add(SampleVisee("wxz1", 1000.0, IconSampleCodeText(code)));
    CVisee* second = scope.Add(SampleVisee("wxz2", 1000.0 + length, ".0"));
    if (!first || !second) return;
    // Both observations are filed before codes are applied, and the first one goes first because
    // it carries the code text under test; the second only continues it.
    doc.ApplyObservationCodes(first, nullptr, false);
    doc.ApplyObservationCodes(second, nullptr, false);
    // The drawn object is reached through the first observation's code vertex. If applying the
    // codes made none, or one without an object, no file is written.
    auto* node = dynamic_cast<CCodeVertex*>(first->GetFirstCodeVertex());
    if (!node || !node->m_pObject) return;
    XCode* object = node->m_pObject;
    WriteObjectIconSvg(*object, title, code.m_strCode, path,
                       kst::document::DocumentOptions().m_wTailleAccrochage);
    // The object gives up its vertices while the sample observations are still in the field book;
    // the scope removes those only on return.
    object->DeleteAllVertices();
}

// Names the table of the code being edited. OnInitDialog sets it, OnAssociatedCodes and
// OnShapeFile refresh it, and a confirmed OK or the destructor empties it. There is one string for
// the whole program, so a second code dialog would overwrite the first one's value.
std::string& CurrentCodeTable() {
    static std::string table;
    return table;
}

// Each hook may be left empty: the dialog tests it before the call and goes on without it, and a
// missing icon chooser counts as no file chosen.
XCodeDialogHooks& CodeDialogHooks() {
    static XCodeDialogHooks hooks;
    return hooks;
}

void SetCodeDialogsGisData(bool on) {
    s_bGisData = on;
}

bool CodeDialogsGisData() {
    return s_bGisData;
}

// The code is kept by pointer and changed in place, so it must outlive the dialog, whose
// destructor still reaches it. A null code leaves the dialog without bindings or a saved state.
CCodePointDialog::CCodePointDialog(CCode* code, QWidget* parent, std::uint32_t existing, unsigned templateId)
    : GDialog(templateId, parent), m_pCode(code), m_nExisting(existing) {
    RegisterColorLookupControl();
    if (!m_pCode) return;
    // The copy keeps the kind the code had: the dialogs built on this one
    // set their own kind after it.
    m_pSaved = m_pCode->Clone();
    m_pCode->m_nType = CCode::kPoint;
    // These four are kept beside the clone because RestoreCode writes them back itself after
    // CopyDefinition, and needs the old table name to correct the use counts.
    m_strSavedTable = m_pCode->m_strTable;
    m_nSavedGeometrie = m_pCode->m_nGeometrie;
    m_arrSavedChamps = m_pCode->m_arrChamps;
    m_nSavedExportShape = m_pCode->m_nExportShape;
    CKestDoc* doc = Document();
    XDico* dico = doc ? doc->GetDictionary() : nullptr;
    if (!dico) return;
    // The formula editor lists and tries these records while the dialog is
    // open; they point into the dialog, so the bindings end with it.
    m_savedBindings = dico->SaveBindings();
    // Tells the destructor that there are saved bindings to put back; the returns above leave
    // before anything in the dictionary has been changed.
    m_bBound = true;
    dico->SetCategory(nullptr);
    dico->SetCategory("VISEE", &m_visee);
    dico->SetCategory("STATION", &m_station);
    dico->SetCategory("CVERTEX", &m_vertex);
    dico->SetCategory("CODE", m_pCode);
    dico->SetCategory("DOSSIER", &doc->m_header);
    dico->SetCategory("OBJET", &m_objet);
    // DEPORT is bound to the code's own first deport, not to a record of the dialog, and only if
    // the code has one.
    if (CDeport* main = m_pCode->GetDeport(0)) dico->SetCategory("DEPORT", main);
}

// A dialog destroyed without OK or Cancel counts as cancelled. The dictionary must get its former
// bindings back here, since the records bound by the constructor are members that die with the
// dialog.
CCodePointDialog::~CCodePointDialog() {
    if (!m_bConfirmed) RestoreCode();
    CurrentCodeTable().clear();
    if (m_bBound)
        if (CKestDoc* doc = Document())
            if (XDico* dico = doc->GetDictionary()) dico->RestoreBindings(m_savedBindings);
}

CKestDoc* CCodePointDialog::Document() const {
    return m_pCode ? dynamic_cast<CKestDoc*>(m_pCode->GetDocument()) : nullptr;
}

// The string serves as the format and the argument fills it. OnOK returns right after this call,
// so a refused dialog stays open with what was typed.
void CCodePointDialog::Refuse(unsigned stringId, const std::string& argument) const {
    XMessageBox(16, GetString(stringId).c_str(), argument.c_str());
}

void CCodePointDialog::RestoreCode() {
    if (!m_pCode || !m_pSaved) return;
    m_pCode->CopyDefinition(*m_pSaved);
    // The comparison has to come before m_strTable is overwritten below, or the change would no
    // longer be seen. If the code still names table B here and the saved name is A, B loses one
    // use and A gains one, which undoes the move made by OnShapeFile. A name not in the directory
    // is passed over.
    if (m_pCode->m_strTable != m_strSavedTable)
        if (CKestDoc* doc = Document()) {
            // The use counts follow the table the code names again.
            if (CShapeRecordDesc* now = doc->m_shapeDirectory.Find(m_pCode->m_strTable)) --now->m_nUseCount;
            if (CShapeRecordDesc* then = doc->m_shapeDirectory.Find(m_strSavedTable)) ++then->m_nUseCount;
        }
    m_pCode->m_strTable = m_strSavedTable;
    m_pCode->m_nGeometrie = m_nSavedGeometrie;
    m_pCode->m_arrChamps = m_arrSavedChamps;
    m_pCode->m_nExportShape = m_nSavedExportShape;
}

// The order matters: fields are bound first, the base then initialises the dialog, the lists are
// filled from the document, defaults are preselected, and DisplayFields comes after them so that
// the code's own values replace the defaults. The colour buttons follow, as they read the
// displayed text.
bool CCodePointDialog::OnInitDialog() {
    if (!m_pCode) return GDialog::OnInitDialog();
    CCode& c = *m_pCode;
    if (QWidget* w = GetDlgItem(kCode)) w->setEnabled(m_nExisting == 0);
    GEntryField* name = AddField(kCode, c.m_strCode, 0);
    if (m_nExisting) name->SetEditMode(kEditModeCreationOnly);
    AddField(kClasse, c.m_strClasse, 0);
    AddField(kTheme, c.m_strTheme, 0);
    AddField(kSens, &c.m_nSens, 3, kSensTexts);
    AddField(kDescription, c.m_strDescription, 0);
    AddField(kTable, c.m_strTable, 0)->SetReadOnly();
    // The check boxes bound to this pointer each edit one bit of the option word, chosen by the
    // number that follows; the other bits are left to their own boxes.
    auto* options = reinterpret_cast<std::int32_t*>(&c.m_nOptions);
    AddField(kAttribut, options, CCode::kAttribut, 0);
    AddField(kSymbAttribut, c.m_strSymbAttribut, 0)->UseControlList();
    AddField(kPlanAttribut, c.m_strPlanAttribut, 0)->UseControlList();
    AddField(kAttributVisee, options, CCode::kAttributVisee, 0);
    AddField(kParallele, options, 27, 0);
    AddField(kDrawPoint, options, CCode::kDrawPoint, 0);
    AddField(kDrawNumber, options, CCode::kDrawNumber, 0);
    AddField(kDrawAltitude, options, CCode::kDrawAltitude, 0);
    AddField(kDrawComment, options, CCode::kDrawComment, 0);
    AddField(kPlanPoint, c.m_strPlanPoint, 0)->UseControlList();
    AddField(kPlanNumero, c.m_strPlanNumero, 0)->UseControlList();
    AddField(kPlanAlti, c.m_strPlanAlti, 0)->UseControlList();
    AddField(kPlanCommentaire, c.m_strPlanCommentaire, 0)->UseControlList();
    AddField(kCouleurPoint, &c.m_nCouleurPoint);
    AddField(kCouleurNumero, &c.m_nCouleurNumero);
    AddField(kCouleurAlti, &c.m_nCouleurAlti);
    AddField(kCouleurCommentaire, &c.m_nCouleurCommentaire);
    AddField(kStyleNumero, c.m_strStyleNumero, 0)->UseControlList();
    AddField(kStyleAlti, c.m_strStyleAlti, 0)->UseControlList();
    AddField(kStyleCommentaire, c.m_strStyleCommentaire, 0)->UseControlList();
    AddField(kTailleNumero, &c.m_dTailleNumero);
    AddField(kTailleAlti, &c.m_dTailleAlti);
    AddField(kTailleCommentaire, &c.m_dTailleCommentaire);
    AddField(kAltiProfondeur, options, CCode::kAltiProfondeur, 0);
    CurrentCodeTable() = c.m_strTable;
    for (int id : {kShapeFile, kTable})
        if (QWidget* w = GetDlgItem(id)) w->setVisible(s_bGisData);

    const bool result = GDialog::OnInitDialog();

    // Needed before DisplayFields, because it also rewrites m_strCodeAssocie with the first
    // associated code or the "none" text.
    FillAssociatedCodeList();
    if (CKestDoc* doc = Document()) {
        for (int id : {kPlanPoint, kPlanNumero, kPlanAlti, kPlanCommentaire, kPlanAttribut}) {
            XDialogNameList list(this, id);
            doc->FillLayerList(list);
        }
        for (int id : {kStyleNumero, kStyleAlti, kStyleCommentaire}) {
            XDialogNameList list(this, id);
            doc->FillStyleList(list);
        }
        XDialogNameList blocks(this, kSymbAttribut);
        doc->FillBlockList(blocks);
        // This block name is offered even when the document has no such block, so that it can be
        // chosen; the test keeps it from being listed twice.
        if (!doc->FindBlock(GetString(33355))) blocks.AddName(GetString(33355));
    }
    // A list starts with no choice: only a preselection or the code's own
    // value gives it one.
    for (int id : {kPlanPoint, kPlanNumero, kPlanAlti, kPlanCommentaire, kPlanAttribut, kStyleNumero,
                   kStyleAlti, kStyleCommentaire, kSymbAttribut})
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id))) combo->setCurrentIndex(-1);
    Preselect(GetDlgItem(kPlanPoint), GetString(33351));
    Preselect(GetDlgItem(kPlanNumero), GetString(33356));
    Preselect(GetDlgItem(kPlanAlti), GetString(33357));
    Preselect(GetDlgItem(kPlanCommentaire), GetString(33321));
    Preselect(GetDlgItem(kPlanAttribut), GetString(33358));
    Preselect(GetDlgItem(kStyleNumero), GetString(33356));
    Preselect(GetDlgItem(kStyleAlti), GetString(33357));
    Preselect(GetDlgItem(kStyleCommentaire), GetString(33356));
    if (QWidget* w = GetDlgItem(kPremierPoint)) w->hide();
    DisplayFields(true);
    for (int row = 0; row < 4; ++row)
        UpdateColorButton(row);
    ShowIcon();
    // Comes last because it compares the code's names with the filled lists; run earlier, it would
    // report each name as missing.
    ReportMissingNames();
    return result;
}

void CCodePointDialog::ReportMissingNames() {
    // A new code's names are the defaults, not the user's choice.
    if (!m_pCode || !m_nExisting) return;
    const CCode& c = *m_pCode;
    std::set<std::string> told;
    auto check = [&](int id, const std::string& value, unsigned message) {
        QWidget* list = GetDlgItem(id);
        // The insertion stands last in the test so that only a missing name is remembered. A layer
        // missing from three lists is thus told once, not three times.
        if (!list || value.empty() || ListHolds(list, value) || !told.insert(value).second) return;
        XMessageBox(64, GetString(message).c_str(), value.c_str());
    };
    check(kPlanPoint, c.m_strPlanPoint, 53269);
    check(kPlanNumero, c.m_strPlanNumero, 53269);
    check(kPlanAlti, c.m_strPlanAlti, 53269);
    check(kPlanCommentaire, c.m_strPlanCommentaire, 53269);
    if (c.TestOption(CCode::kAttribut)) check(kPlanAttribut, c.m_strPlanAttribut, 53269);
    // Layers and styles are separate sets of names: without this, a style named like a missing
    // layer would go unreported.
    told.clear();
    check(kStyleNumero, c.m_strStyleNumero, 53270);
    check(kStyleAlti, c.m_strStyleAlti, 53270);
    check(kStyleCommentaire, c.m_strStyleCommentaire, 53270);
}

// Rebuilds the list and, as a side effect, m_strCodeAssocie: it takes the name of the first
// associated code, or the "none" text when there is none. That text is only for display, and OnOK
// turns it back into an empty string.
void CCodePointDialog::FillAssociatedCodeList() {
    if (!m_pCode) return;
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(kAssociatedList));
    const std::string none = GetString(33270);
    m_pCode->m_strCodeAssocie = none;
    if (list) list->clear();
    for (const auto& a : m_pCode->m_arrCodesAssocies) {
        if (!a) continue;
        if (list) list->addItem(QString::fromStdString(a->m_strCode));
        if (m_pCode->m_strCodeAssocie == none) m_pCode->m_strCodeAssocie = a->m_strCode;
    }
    if (m_pCode->m_arrCodesAssocies.empty() && list) list->addItem(QString::fromStdString(none));
    if (list && list->count() > 0) list->setCurrentIndex(0);
}

// Reads the edit and the layer list rather than the code's members, so the button follows a value
// that is typed but not yet read into the code.
void CCodePointDialog::UpdateColorButton(int row) {
    const ColorRow& r = kColorRows[row];
    auto* button = dynamic_cast<CColorLookup*>(GetDlgItem(r.button));
    if (!button) return;
    const std::string text = platform::ControlText(GetDlgItem(r.edit)).trimmed().toStdString();
    int index = static_cast<int>(platform::text::ToLong(text));
    // Read before the colour is changed, because the same caption is handed back to SetColorText
    // with the new index.
    const std::string caption = button->Caption();
    // -1 takes the colour of the layer chosen in the same row: with -1 typed and a layer of colour
    // 3, the button shows 3 while the edit keeps -1. An unknown layer leaves the index at -1.
    if (index == -1)
        if (CKestDoc* doc = Document()) {
            const std::string layerName = platform::ControlText(GetDlgItem(r.layer)).toStdString();
            if (const XLayer* layer = layerName.empty() ? nullptr : doc->FindLayer(layerName))
                index = layer->m_nColor;
        }
    // By layer or by block with no layer colour to stand in: black.
    if (index < 1 || index > 255) button->SetColor(0);
    button->SetColorIndex(index);
    button->SetColorText(caption, index);
}

void CCodePointDialog::ChooseColor(int row) {
    const ColorRow& r = kColorRows[row];
    QWidget* edit = GetDlgItem(r.edit);
    // The typed value is the starting choice and the dialog replaces it. When nothing is chosen,
    // the return below leaves edit and button as they were.
    int index = static_cast<int>(platform::text::ToLong(platform::ControlText(edit).trimmed().toStdString()));
    if (!ChooseEntityColor(index, this)) return;
    if (auto* button = dynamic_cast<CColorLookup*>(GetDlgItem(r.button))) button->SetColorIndex(index);
    if (edit) platform::SetControlText(edit, QString::number(index));
    // Needed after the edit is written: a choice of -1 still has to be resolved to the layer's
    // colour for the button.
    UpdateColorButton(row);
}

void CCodePointDialog::OnAssociatedCodes() {
    if (!m_pCode) return;
    if (CodeDialogHooks().associatedCodes) CodeDialogHooks().associatedCodes(*m_pCode, this);
    // The hook received the code itself and may have changed its associated codes or its table, so
    // the list and the current table are both taken from it again.
    FillAssociatedCodeList();
    CurrentCodeTable() = m_pCode->m_strTable;
}

void CCodePointDialog::OnAttributeSettings() {
    if (!m_pCode) return;
    GetFirstInvalidField();
    // The fields are read first so that the pruning sees the attributes as now entered. With no
    // default left there is nothing to set, and the hook is not called.
    if (m_pCode->PruneAttributeDefaults() < 1) {
        XMessageBox(64, "%s", GetString(26105).c_str());
        return;
    }
    if (CodeDialogHooks().attributeDefaults) CodeDialogHooks().attributeDefaults(*m_pCode, this);
    if (CKestDoc* doc = Document()) {
        // Marked at once, without waiting for OnOK.
        doc->SetModifiedFlag(true);
        doc->m_bCodificationModified = true;
    }
}

void CCodePointDialog::OnShapeFile() {
    if (!m_pCode) return;
    GetFirstInvalidField();
    // Kept before the dialog opens, since that dialog works on the same code and may change the
    // table name.
    const std::string before = m_pCode->m_strTable;
    CCodeShapeFileDialog dialog(m_pCode->m_nType == CCode::kAlignment
                                    ? CCodeShapeFileDialog::kAlignmentTemplate
                                    : CCodeShapeFileDialog::kTemplate,
                                this, m_pCode);
    if (dialog.DoModal() != platform::kIdOk) return;
    // Use counts follow the name: going from A to B takes one from A and adds one to B, and an
    // unchanged name moves nothing. RestoreCode relies on this when it reverses the change.
    if (m_pCode->m_strTable != before)
        if (CKestDoc* doc = Document()) {
            if (CShapeRecordDesc* old = doc->m_shapeDirectory.Find(before)) --old->m_nUseCount;
            if (CShapeRecordDesc* now = doc->m_shapeDirectory.Find(m_pCode->m_strTable)) ++now->m_nUseCount;
        }
    DisplayField(kTable);
    CurrentCodeTable() = m_pCode->m_strTable;
}

void CCodePointDialog::OnComment() {
    if (m_pCode && CodeDialogHooks().commentPlacement) CodeDialogHooks().commentPlacement(*m_pCode, this);
}

bool CCodePointDialog::IconPaths(std::string& svg, std::string& bmp, bool create) const {
    const CKestDoc* doc = Document();
    if (!doc || !m_pCode) return false;
    // The name names the files: one that could reach outside the folder
    // builds no path.
    std::string name = m_pCode->m_strCode;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (!IsPlainFileName(name)) return false;
    std::string folder;
    if (!GetCodeIconFolder(*doc, folder, false, create) || folder.empty()) return false;
    const std::filesystem::path base = std::filesystem::path(folder) / name;
    svg = base.string() + ".svg";
    bmp = base.string() + ".bmp";
    return true;
}

void CCodePointDialog::ShowIcon() {
    auto* preview = qobject_cast<QLabel*>(GetDlgItem(kIcon));
    if (!preview) return;
    m_strShownIcon.clear();
    std::string svg, bmp;
    if (IconPaths(svg, bmp, false)) {
        // The SVG wins when both files exist, the same preference as in OnEditIcon. With neither,
        // the shown path stays empty and the preview is cleared.
        if (Exists(svg))
            m_strShownIcon = svg;
        else if (Exists(bmp))
            m_strShownIcon = bmp;
    }
    BitmapRegistry* icons = BitmapRegistry::getInstance();
    if (m_strShownIcon.empty() || !icons) {
        preview->setPixmap(QPixmap());
    } else {
        const QImage image =
            icons->getSvgBitmap(m_strShownIcon, preview->contentsRect().size(), QColor(Qt::white));
        preview->setPixmap(QPixmap::fromImage(image));
    }
    preview->update();
}

void CCodePointDialog::OnChooseIcon() {
    if (!m_pCode) return;
    // The name decides the icon's file name, so what is typed must be in the code before the paths
    // are built.
    GetFirstInvalidField();
    std::string svg, bmp;
    if (!IconPaths(svg, bmp, true)) return;
    const bool hadBmp = Exists(bmp), hadSvg = Exists(svg);
    std::string start;
    if (const CKestDoc* doc = Document()) GetCodeIconFolder(*doc, start, true, false);
    const std::string chosen =
        CodeDialogHooks().chooseIconFile ? CodeDialogHooks().chooseIconFile(start, this) : std::string();
    if (chosen.empty()) {
        XMessageBeep(0);
        return;
    }
    if (hadBmp || hadSvg) {
        if (XMessageBox(36, "%s", "Voulez-vous remplacer l'icône existante par votre sélection?") !=
            platform::kIdYes)
            return;
        std::error_code ec;
        // The file just chosen may be the present icon itself; removing it would destroy the
        // source before it is copied, hence the comparison with both paths.
        if (hadBmp && !SamePathNoCase(bmp, chosen)) std::filesystem::remove(bmp, ec);
        if (hadSvg && !SamePathNoCase(svg, chosen)) std::filesystem::remove(svg, ec);
    }
    // The extension is compared without regard to case, so "Logo.SVG" goes to the .svg path. Other
    // files go to the .bmp path, with their bytes unchanged.
    const bool isSvg =
        chosen.size() >= 4 && platform::text::EqualsNoCase(chosen.substr(chosen.size() - 4), ".svg");
    const std::string& target = isSvg ? svg : bmp;
    // Choosing the icon already in place needs no copy, only the refresh below.
    if (!SamePathNoCase(chosen, target)) {
        std::ifstream in(chosen, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A failed copy leaves the icon files as they are.
        if (in) platform::WriteFileReplacing(target, bytes);
    }
    ShowIcon();
}

void CCodePointDialog::OnEditIcon() {
    if (!m_pCode) return;
    GetFirstInvalidField();
    std::string svg, bmp;
    if (!IconPaths(svg, bmp, false)) return;
    // The first file that exists is handled and ends the method, so a BMP is opened only when
    // there is no SVG. Without an icon nothing happens.
    for (const auto& [path, extension] : {std::pair{svg, ".svg"}, std::pair{bmp, ".bmp"}}) {
        if (!Exists(path)) continue;
        char program[1024] = {};
        // Goes in as the size of the buffer. The program found serves only as proof that an
        // association exists; the opening itself goes by path and extension.
        std::uint32_t length = sizeof(program);
        if (FindAssociatedExecutable(extension, program, &length))
            OpenWithAssociatedProgram(path.c_str(), extension, kSwShow);
        else
            XMessageBox(64,
                        "Vous devez créer une association dans l'explorateur de fichier pour l'extension %s",
                        extension);
        return;
    }
}

void CCodePointDialog::OnCreateIcon() {
    if (!m_pCode) return;
    GetFirstInvalidField();
    CKestDoc* doc = Document();
    std::string svg, bmp;
    if (!doc || !IconPaths(svg, bmp, true)) return;
    // Drops the four characters of ".svg", so "B12.svg" becomes "B12". A regular file with that
    // bare name stops the creation.
    const std::string bare = svg.substr(0, svg.size() - 4);
    if (Exists(bare)) {
        XMessageBox(64, "icône existante %s", bare.c_str());
        return;
    }
    if (m_pCode->m_nType == CCode::kAlignment) {
        if (Exists(svg) && XMessageBox(36, "Le fichier %s existe déjà, voulez-vous le remplacer?",
                                       svg.c_str()) != platform::kIdYes)
            return;
        double length = 1.0;
        std::string title;
        CDialogCodeSaisieParametresIcone parameters(m_pCode, &length, &title, this);
        // A cancelled dialog and a length under the minimum both end here, before the existing
        // icon is touched.
        if (parameters.DoModal() != platform::kIdOk ||
            length < CDialogCodeSaisieParametresIcone::kMinimumLength)
            return;
        GenerateAlignmentIcon(*doc, *m_pCode, length, title, svg);
        ShowIcon();
        return;
    }
    // This constructor sets the kind to point, so the part below is reached only when a derived
    // dialog has set it to symbol afterwards.
    if (m_pCode->m_nType != CCode::kSymbol) return;
    const CDeport* main = m_pCode->GetDeport(0);
    XBlock* block = main ? doc->FindBlock(main->m_strBlock) : nullptr;
    if (!block) return;
    // The icon is square, with its side from the palette option held between 16 and 96: 8 becomes
    // 16 and 120 becomes 96.
    const int side = std::clamp<int>(kst::document::DocumentOptions().m_wPaletteTailleIcone, 16, 96);
    if (Exists(svg) && XMessageBox(36, "Le fichier %s existe déjà, voulez-vous le remplacer?", svg.c_str()) !=
                           platform::kIdYes)
        return;
    WriteSymbolIconSvg(*m_pCode, *block, side, side, m_pCode->m_strCode, svg,
                       kst::document::DocumentOptions().m_wTailleAccrochage);
    ShowIcon();
}

bool CCodePointDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifyClicked) {
        switch (id) {
        case kButtonPoint:
            OnChoosePointColor();
            return true;
        case kButtonNumero:
            OnChooseNumberColor();
            return true;
        case kButtonAlti:
            OnChooseAltitudeColor();
            return true;
        case kButtonCommentaire:
            OnChooseCommentColor();
            return true;
        case kAssociatedCodes:
            OnAssociatedCodes();
            return true;
        case kAttributeSettings:
            OnAttributeSettings();
            return true;
        case kShapeFile:
            OnShapeFile();
            return true;
        case kComment:
            OnComment();
            return true;
        case kChooseIcon:
            OnChooseIcon();
            return true;
        case kCreateIcon:
            OnCreateIcon();
            return true;
        case kEditIcon:
            OnEditIcon();
            return true;
        default:
            break;
        }
    }
    // The base handles the change first. A row is refreshed for its layer as well as its edit,
    // because a colour of -1 is shown as the layer's.
    if (code == platform::kNotifyChange || code == platform::kNotifySelChange) {
        const bool result = GDialog::OnCommand(wParam, sender);
        for (int row = 0; row < 4; ++row)
            if (id == kColorRows[row].edit || id == kColorRows[row].layer) UpdateColorButton(row);
        return result;
    }
    return GDialog::OnCommand(wParam, sender);
}

// Every check comes before the document is marked and the base closes the dialog, so a refusal
// leaves the document's flags alone. The code itself already holds the typed values by then;
// RestoreCode undoes them if the user gives up.
void CCodePointDialog::OnOK() {
    if (!m_pCode) return GDialog::OnOK();
    CCode& c = *m_pCode;
    GetFirstInvalidField();
    CKestDoc* doc = Document();
    std::string typed = c.m_strCode;
    while (!typed.empty() && typed.back() == ' ')
        typed.pop_back();
    // Only a new code is tested, since an existing one would find itself. Trailing blanks are
    // ignored here, so "B12 " is refused when "B12" exists.
    if (!m_nExisting && doc && doc->FindCode(typed)) return Refuse(53250, typed);
    // Checked in this order, the first list without a choice giving the message. The comment's
    // layer and style are not among them and may stay unchosen.
    constexpr struct {
        int id;
        unsigned message;
    } kNeeded[] = {{kPlanPoint, 53251},
                   {kPlanNumero, 53252},
                   {kPlanAlti, 53253},
                   {kStyleNumero, 53254},
                   {kStyleAlti, 53255}};
    for (const auto& n : kNeeded)
        if (!HasSelection(GetDlgItem(n.id))) return Refuse(n.message);
    if (const unsigned refusal = CheckCodeDialogName(c.m_strCode)) {
        DisplayField(kCode);
        return Refuse(refusal, c.m_strCode);
    }
    // The attribute's symbol and layer are required only while the attribute option is on.
    if (c.TestOption(CCode::kAttribut)) {
        if (!HasSelection(GetDlgItem(kSymbAttribut))) return Refuse(53257);
        if (!HasSelection(GetDlgItem(kPlanAttribut))) return Refuse(53258);
    }
    // Done after the last refusal, so that a dialog that stays open keeps its "none" text and a
    // confirmed code does not store it as a name.
    if (c.m_strCodeAssocie == GetString(33270)) c.m_strCodeAssocie.clear();
    if (doc) {
        doc->SetModifiedFlag(true);
        doc->m_bCodificationModified = true;
    }
    GDialog::OnOK();
    // The base may decline to close with OK. The code then stays unconfirmed, and a later cancel
    // or destruction still restores it.
    if (result() != platform::kIdOk) return;
    m_bConfirmed = true;
    CurrentCodeTable().clear();
    if (doc) doc->UpdateThemeList();
}

void CCodePointDialog::OnCancel() {
    RestoreCode();
    m_bConfirmed = true; // restored once
    GDialog::OnCancel();
}

// Same test as HasSelection, but by control id; false for a missing control, one that is not a
// combo box, or an empty list.
bool CCodePointDialog::HasComboSelection(int id) const {
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id));
    return combo && combo->count() > 0 && combo->currentIndex() >= 0;
}
