/*
 * Edits one field description: the constructor binds sample records into the site's dictionary,
 * OnInitDialog copies the description into the controls, and OnOK checks the entries and writes
 * them back. Until that check passes the caller's description is untouched, because even the
 * default is edited through a copy. The dictionary bindings last as long as the dialog object,
 * which EditShapeField keeps on the stack for one modal run.
 */
#include "gis/ui/CShapeAttributConnaissances.h"

#include "codification/ui/CCodeDeportDialog.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "gis/ShapeFieldTypes.h"
#include "platform/gui/Controls.h"
#include "settings/CShapeAttributeDesc.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QComboBox>

namespace {

constexpr unsigned kMbInformation = 0x40;
// The formula kind of a value: the editor offers every record.
constexpr unsigned kDefaultFormulaFlags = 6;

// The flag bits of the four check boxes, in the order of the controls.
constexpr std::pair<int, std::int32_t> kFlags[] = {{CShapeAttributConnaissances::kLastEntry, 1},
                                                   {CShapeAttributConnaissances::kMandatory, 2},
                                                   {CShapeAttributConnaissances::kWorkOnly, 4},
                                                   {CShapeAttributConnaissances::kExportedIfFilled, 8}};

} // namespace

CShapeAttributConnaissances::CShapeAttributConnaissances(CShapeAttributeDesc& field, QWidget* parent,
                                                         CKestDoc* doc)
    : GDialog(kTemplateId, parent), m_field(field), m_strDefault(field.m_strDefault) {
    XDocFieldBook* fieldBook = FieldBookOf(doc);
    XDocCodification* codification = CodificationOf(doc);
    XDico* dico = fieldBook ? codification->GetDictionary() : nullptr;
    if (!dico) return;
    // Opened before the first SetCategory, so that what it restores is the state from before this
    // dialog. Without a field book or a dictionary the constructor has already returned and the
    // optional stays empty.
    m_bindings.emplace(dico);
    dico->SetCategory(nullptr);
    dico->SetCategory("VISEE", &m_visee);
    dico->SetCategory("STATION", &m_station);
    dico->SetCategory("CVERTEX", &m_vertex);
    dico->SetCategory("OBJET", &m_objet);
    // The one category bound to live data: this header belongs to the site's field book, while the
    // other five records are members of the dialog.
    dico->SetCategory("DOSSIER", &fieldBook->m_header);
    dico->SetCategory("CRITERE", &m_critere);
}

CShapeAttributConnaissances::~CShapeAttributConnaissances() = default;

bool CShapeAttributConnaissances::OnInitDialog() {
    AddField(kDefault, m_strDefault, 0)->m_nFormulaFlags = kDefaultFormulaFlags;
    const bool result = GDialog::OnInitDialog();
    auto set = [this](int id, const std::string& text) {
        if (QWidget* w = GetDlgItem(id)) platform::SetControlText(w, QString::fromStdString(text));
    };
    set(kName, m_field.m_strName);
    set(kWidth, std::to_string(m_field.m_nWidth));
    set(kDecimals, std::to_string(m_field.m_nDecimals));
    set(kDescription, m_field.m_strDescription);
    // Each box shows one bit of m_nEditable: a value of 10 ticks kMandatory (2) and
    // kExportedIfFilled (8).
    for (const auto& flag : kFlags)
        if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(flag.first)))
            box->setChecked((m_field.m_nEditable & flag.second) != 0);
    if (auto* types = qobject_cast<QComboBox*>(GetDlgItem(kType))) {
        for (const std::string& entry : ShapeFieldTypeEntries())
            types->addItem(QString::fromStdString(entry));
        // The entry number is used directly as the combo index, so the entries must be added in
        // the order ShapeFieldTypeEntries gives them.
        types->setCurrentIndex(ShapeFieldTypeEntry(m_field.m_nFieldType, m_field.m_nSubType));
    }
    return result;
}

void CShapeAttributConnaissances::OnEditDefault() {
    SendFormulaDoubleClick(GetDlgItem(kDefault));
}

bool CShapeAttributConnaissances::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked &&
        platform::CommandId(wParam) == kEditDefault) {
        OnEditDefault();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CShapeAttributConnaissances::OnOK() {
    auto text = [this](int id) {
        QWidget* w = GetDlgItem(id);
        return w ? platform::ControlText(w).toStdString() : std::string();
    };
    const std::string name = text(kName);
    const std::string width = text(kWidth);
    // A refusal leaves the dialog open; the writes to m_field all come after this test, so none is
    // half done.
    if (const std::string refusal = CheckShapeFieldEntry(name, width); !refusal.empty()) {
        XMessageBox(kMbInformation, "%s", refusal.c_str());
        return;
    }
    const QString trimmed = QString::fromStdString(name).trimmed();
    m_field.m_strName = trimmed.toStdString();
    m_field.m_nWidth = QString::fromStdString(width).trimmed().toInt();
    // toInt gives 0 for text that is not a number, so an empty decimals entry is stored as 0.
    m_field.m_nDecimals = QString::fromStdString(text(kDecimals)).trimmed().toInt();
    m_field.m_strDescription = text(kDescription);
    m_field.m_strDefault = text(kDefault);
    m_strDefault = m_field.m_strDefault;
    // Only the low four bits belong to the check boxes; the others are carried over. With 0x13
    // stored and only kMandatory ticked, the result is 0x10 | 2 = 0x12.
    std::int32_t flags = m_field.m_nEditable & ~0xF;
    for (const auto& flag : kFlags)
        if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(flag.first)); box && box->isChecked())
            flags |= flag.second;
    m_field.m_nEditable = flags;
    auto* types = qobject_cast<QComboBox*>(GetDlgItem(kType));
    // An index of -1 stands for no type selected, or no type list at all.
    ApplyShapeFieldTypeEntry(types ? types->currentIndex() : -1, m_field);
    GDialog::OnOK();
}

bool EditShapeField(CShapeAttributeDesc& field, QWidget* parent, CKestDoc* doc) {
    CShapeAttributConnaissances dialog(field, parent, doc);
    return dialog.DoModal() == 1;
}
