/*
 * Edits one export model through a table list, a theme list and a code grid that depends on both.
 * A change in either list runs RefreshCodeList, which rebuilds m_codes and hands its address to
 * the grid with every row marked. OnOK gathers the selected texts and marked codes into a new
 * model, saves it, and only then replaces the caller's. The code pointers in m_codes are borrowed
 * from the codification, which must outlive the dialog.
 */
#include "gis/ui/CShapeExportFiltreDialog.h"

#include "codification/CCode.h"
#include "codification/ui/CCodeView.h"
#include "document/CodeAssociations.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "gis/CShapeExportFilter.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "ui/XMessageBox.h"

#include <QListWidget>

#include <filesystem>
#include <system_error>

namespace {

constexpr unsigned kMbInformation = 0x40;
constexpr unsigned kMbYesNo = 0x04;

// Strips blanks and tabs at both ends; text made only of them gives an empty string, which OnOK
// refuses. For "  ab " the first kept position is 2 and the last 3, so two characters are
// returned.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Selects the entries of the list whose text is one of the names, case aside.
void SelectNamed(QListWidget* list, const std::vector<std::string>& names) {
    // A name with no matching entry selects nothing, and is therefore missing from the model that
    // OnOK rebuilds from the selection.
    for (const std::string& name : names)
        for (QListWidgetItem* item : list->findItems(QString::fromStdString(name), Qt::MatchFixedString))
            item->setSelected(true);
}

std::vector<std::string> SelectedTexts(const QListWidget* list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) texts.push_back(list->item(i)->text().toStdString());
    return texts;
}

} // namespace

CShapeExportFiltreDialog::CShapeExportFiltreDialog(CKestDoc* doc, CShapeExportFilter& model, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_pCodification(CodificationOf(doc)), m_model(model) {}

CShapeExportFiltreDialog::~CShapeExportFiltreDialog() = default;

QListWidget* CShapeExportFiltreDialog::List(int id) const {
    return qobject_cast<QListWidget*>(GetDlgItem(id));
}

bool CShapeExportFiltreDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (QWidget* name = GetDlgItem(kName)) platform::SetControlText(name, QString::fromStdString(m_model.m_strName));
    m_pView = new CCodeView(m_pDoc, this);
    m_pView->AttachToControl(GetDlgItem(kCodes), FieldBookOf(m_pDoc), nullptr);
    m_pView->ShowCodeList(&m_codes);
    QListWidget* tables = List(kTables);
    QListWidget* themes = List(kThemes);
    // The code below reads the codification, so it runs only with a document and both lists
    // present.
    if (!tables || !themes || !m_pDoc) return result;
    tables->setSelectionMode(QAbstractItemView::MultiSelection);
    themes->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const auto& table : m_pCodification->m_shapeDirectory.m_arrRecords)
        tables->addItem(QString::fromStdString(table->m_strName));
    SelectNamed(tables, m_model.m_arrTables);
    for (const std::string& theme : m_pCodification->GetThemeList())
        themes->addItem(QString::fromStdString(theme));
    SelectNamed(themes, m_model.m_arrThemes);
    // An empty name means a new model, which starts with every table and theme selected.
    if (m_model.m_strName.empty()) {
        tables->selectAll();
        themes->selectAll();
    }
    // Must come before the saved codes are looked up: marks are row positions in m_codes, and the
    // refresh ends by marking every row, which would undo marks set earlier.
    RefreshCodeList();
    std::vector<std::uint32_t> marks;
    // Turns the model's code names into row numbers, case aside. With rows A, B, C and the names c
    // and a, marks becomes 0, 2. The break keeps a row from being entered twice when the model
    // repeats a name.
    for (std::size_t i = 0; i < m_codes.size(); ++i)
        for (const std::string& name : m_model.m_arrCodes)
            if (platform::text::EqualsNoCase(m_codes[i]->m_strCode, name)) {
                marks.push_back(static_cast<std::uint32_t>(i));
                break;
            }
    m_pView->Rows().SetMarks(marks);
    m_pView->update();
    return result;
}

bool CShapeExportFiltreDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if ((id == kTables || id == kThemes) && code == platform::kNotifySelChange) {
        RefreshCodeList();
        return true;
    }
    if (code == platform::kNotifyClicked) {
        switch (id) {
        case kAllTables: SelectAll(kTables, true); return true;
        case kNoTable: SelectAll(kTables, false); return true;
        case kAllThemes: SelectAll(kThemes, true); return true;
        case kNoTheme: SelectAll(kThemes, false); return true;
        default: break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CShapeExportFiltreDialog::SelectAll(int id, bool select) {
    if (QListWidget* list = List(id)) {
        if (select)
            list->selectAll();
        else
            list->clearSelection();
    }
    // Runs even if the selection did not change, so pressing one of these buttons also marks every
    // row of the grid again.
    RefreshCodeList();
}

void CShapeExportFiltreDialog::RefreshCodeList() {
    // The grid was given the address of this vector, so it is told again below once the contents
    // have been rebuilt.
    m_codes.clear();
    QListWidget* tables = List(kTables);
    QListWidget* themes = List(kThemes);
    if (m_pDoc && tables && themes) {
        const std::vector<std::string> chosenThemes = SelectedTexts(themes);
        for (const std::string& table : SelectedTexts(tables))
            for (CCode* code : m_pCodification->m_arrCodes.Items()) {
                // A code associated with two selected tables is listed once for each of them; the
                // break below prevents further entries when it belongs to several chosen themes.
                if (!code || !CollectAssociatedCodes(*m_pCodification, *code, table)) continue;
                for (const std::string& theme : chosenThemes)
                    if (code->IsInTheme(theme)) {
                        m_codes.push_back(code);
                        break;
                    }
            }
    }
    if (m_pView) {
        m_pView->ShowCodeList(&m_codes);
        // Marks set by hand do not survive a change of table or theme: the new list starts fully
        // marked.
        m_pView->Rows().MarkAll();
        m_pView->update();
    }
}

void CShapeExportFiltreDialog::OnOK() {
    const std::string name = Trimmed(platform::ControlText(GetDlgItem(kName)).toStdString());
    if (name.empty()) {
        XMessageBox(kMbInformation, "%s", "Vous devez obligatoirement renseigner le nom du modèle");
        return;
    }
    // Built apart from m_model, so a declined overwrite or a failed save leaves the caller's model
    // unchanged and the dialog open.
    CShapeExportFilter model;
    model.m_strName = name;
    if (QListWidget* tables = List(kTables)) model.m_arrTables = SelectedTexts(tables);
    if (QListWidget* themes = List(kThemes)) model.m_arrThemes = SelectedTexts(themes);
    // Only the rows marked in the grid: the row that merely holds the cursor
    // (the first one of a new model) is no choice of the user.
    if (m_pView)
        for (std::uint32_t record : m_pView->Rows().Marks())
            if (const CCode* code = m_pView->GetRowCode(static_cast<int>(record)))
                model.m_arrCodes.push_back(code->m_strCode);
    const std::string base =
        ShapeModelPathBase(m_pDoc ? m_pCodification->GetCodificationPathBase() : std::string());
    // With an error_code, exists reports a failed query as false instead of throwing, and the save
    // is then attempted without a question. The name is checked first, so no file is looked up for
    // an invalid one. Saving a model again under its own name also asks, since its file is already
    // there.
    std::error_code error;
    if (CShapeExportFilter::IsValidName(name) &&
        std::filesystem::exists(CShapeExportFilter::FileName(base, name), error) &&
        XMessageBox(kMbYesNo, "%s", "Le fichier modèle existe déjà voulez-vous le remplacer?") !=
            platform::kIdYes)
        return;
    if (!model.Save(base)) {
        XMessageBox(kMbInformation, "Le modèle %s n'a pas pu être enregistré", name.c_str());
        return;
    }
    m_model = std::move(model);
    GDialog::OnOK();
}
