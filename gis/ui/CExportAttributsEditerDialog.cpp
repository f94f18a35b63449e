/*
 * Fills and runs the dialog that edits one CLigneDef, whose m_arrTexts holds a key first and the
 * exported values after it. The chosen block feeds GatherTags, the tags and the chosen kind feed
 * FillPossibleList, and OnAdd turns a possible field into a prefixed value of the exported list.
 * Selecting a value copies it to the edit field and typing there writes it back, with m_bGuard
 * keeping the two handlers from answering each other. The widgets hold the edits until OnOK has
 * checked them and replaces the texts of the line.
 */
#include "gis/ui/CExportAttributsEditerDialog.h"

#include "codification/CVariableGlobale.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XNameList.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "gis/attribexport/CLigneDef.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

namespace {

// The names a document gives, gathered to be sorted.
class NameCollector : public XNameList {
public:
    // The list-box and width members are fixed answers, as the collected names are not displayed
    // from here.
    bool IsListBox() const override { return false; }
    void AddName(const std::string& name) override { names.push_back(name); }
    int TextWidth(const std::string&) const override { return 0; }
    void SetDropDownWidth(int) override {}
    std::vector<std::string> names;
};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// blockOnly marks a kind that is not offered in multimedia mode.
struct Kind {
    const char* name;
    bool blockOnly;
};
// In multimedia mode VISEE, STATION and MULTIMEDIA remain of these. The names are shown in the
// combo, compared by FillPossibleList and OnAdd, and written into the exported values, so a change
// here must be followed there.
constexpr Kind kKinds[] = {{"VISEE", false}, {"STATION", false}, {"MULTIMEDIA", false}, {"ATTRIBUTS", true},
                           {"BLOC", true},   {"VERTEX", true},   {"CODE", true},        {"GLOBAL", true}};

// The data-dictionary record of a kind, and the prefix of its fields.
const char* RecordOf(const std::string& kind) {
    // Null means that the kind's own name serves as record name: BLOC looks up SYMBOLE, while CODE
    // looks up CODE.
    if (kind == "BLOC") return "SYMBOLE";
    if (kind == "VERTEX") return "CVERTEX";
    return nullptr;
}

} // namespace

// The line is held by reference and must outlive the dialog. The codification and drawing pointers
// are used here only after a test of m_pDoc, which may be null.
CExportAttributsEditerDialog::CExportAttributsEditerDialog(CKestDoc* doc, CLigneDef& line, bool multimedia,
                                                           QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_pCodification(CodificationOf(doc)),
      m_pDrawing(DrawingOf(doc)), m_line(line), m_bMultimedia(multimedia) {}

CExportAttributsEditerDialog::~CExportAttributsEditerDialog() = default;

QComboBox* CExportAttributsEditerDialog::Combo(int id) const {
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

QListWidget* CExportAttributsEditerDialog::List(int id) const {
    return qobject_cast<QListWidget*>(GetDlgItem(id));
}

bool CExportAttributsEditerDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // Holds off OnExportedSelected and OnFieldEdited until the controls are filled.
    m_bGuard = true;
    QComboBox* blocks = Combo(kBlock);
    QComboBox* layers = Combo(kLayer);
    if (m_bMultimedia) {
        for (int id : {int(kGroup), int(kBlock), int(kLayer)})
            if (QWidget* w = GetDlgItem(id)) w->hide();
    } else if (blocks && layers) {
        NameCollector blockNames, layerNames;
        if (m_pDoc) {
            m_pDrawing->FillBlockList(blockNames);
            m_pDrawing->FillLayerList(layerNames);
        }
        // Added before the sort, so this entry can land anywhere among the layers and is looked up
        // by its text, not by position. OnOK takes it to mean that the key has no layer part.
        layerNames.names.push_back(GetString(33270));
        for (NameCollector* names : {&blockNames, &layerNames})
            std::sort(names->names.begin(), names->names.end());
        for (const std::string& name : blockNames.names)
            blocks->addItem(Q(name));
        for (const std::string& name : layerNames.names)
            layers->addItem(Q(name));
        if (!m_line.m_arrTexts.empty()) {
            std::string block, layer;
            CLigneDef::SplitKey(m_line.m_arrTexts.front(), block, layer);
            // An empty layer, or one that the list does not hold, falls back on the entry of
            // string 33270. A block that is not found gives index -1, and OnOK then refuses to
            // close until one is chosen.
            int at =
                layer.empty() ? -1 : layers->findText(Q(layer), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (at < 0) at = layers->findText(Q(GetString(33270)), Qt::MatchExactly | Qt::MatchCaseSensitive);
            layers->setCurrentIndex(at);
            blocks->setCurrentIndex(blocks->findText(Q(block), Qt::MatchExactly | Qt::MatchCaseSensitive));
        } else {
            layers->setCurrentIndex(
                layers->findText(Q(GetString(33270)), Qt::MatchExactly | Qt::MatchCaseSensitive));
            blocks->setCurrentIndex(-1);
        }
        // Reads the block combo, so it has to come after the selection above and before
        // FillPossibleList, which shows the tags.
        GatherTags();
    }
    if (QListWidget* exported = List(kExported)) {
        // Starts at 1 because text 0 is the key; a line without texts adds nothing.
        for (std::size_t i = 1; i < m_line.m_arrTexts.size(); ++i)
            exported->addItem(Q(m_line.m_arrTexts[i]));
        exported->setCurrentRow(-1);
    }
    if (QComboBox* kinds = Combo(kKind)) {
        for (const Kind& kind : kKinds)
            if (!kind.blockOnly || !m_bMultimedia) kinds->addItem(kind.name);
        kinds->setCurrentIndex(0);
    }
    FillPossibleList();
    // textEdited is sent for the user's typing and not for setText, so filling the field by
    // program does not count as an edit.
    if (auto* field = qobject_cast<QLineEdit*>(GetDlgItem(kField)))
        QObject::connect(field, &QLineEdit::textEdited, this,
                         [this](const QString& text) { OnFieldEdited(text); });
    if (QListWidget* exported = List(kExported))
        QObject::connect(exported, &QListWidget::itemSelectionChanged, this,
                         [this] { OnExportedSelected(); });
    m_bGuard = false;
    return result;
}

// Clearing first leaves no tags of the previous block when there is no document, no chosen block
// or no block of that name. Entities that are XAttrib are passed over even when the cast to
// XAttDef succeeds.
void CExportAttributsEditerDialog::GatherTags() {
    m_tags.clear();
    QComboBox* blocks = Combo(kBlock);
    if (!m_pDoc || !blocks || blocks->currentIndex() < 0) return;
    if (XBlock* block = m_pDrawing->FindBlock(blocks->currentText().toStdString()))
        for (XEntity* entity : block->GetEntities())
            if (auto* definition = dynamic_cast<XAttDef*>(entity);
                definition && !dynamic_cast<XAttrib*>(entity))
                m_tags.push_back(definition->m_tag);
}

// Takes the names from m_tags for ATTRIBUTS, from the document's variables for GLOBAL, and from
// the data dictionary for the other kinds. It relies on m_tags being current.
void CExportAttributsEditerDialog::FillPossibleList() {
    QListWidget* possible = List(kPossible);
    QComboBox* kinds = Combo(kKind);
    if (!possible || !kinds) return;
    possible->clear();
    const std::string kind = kinds->currentText().toStdString();
    std::vector<std::string> names;
    if (kind == "ATTRIBUTS") {
        names = m_tags;
    } else if (kind == "GLOBAL") {
        if (m_pDoc)
            for (const auto& variable : m_pCodification->m_arrVariablesGlobales)
                if (variable) names.push_back(variable->m_strName);
    } else {
        const char* record = RecordOf(kind);
        const std::string category = record ? record : kind;
        // The dictionary is walked by index until it returns null, so a category without variables
        // gives an empty list.
        for (int i = 0; const XDicoVariable* variable = XDico::GetVariableAt(category, i); ++i)
            names.push_back(variable->m_strName);
    }
    // The list is a sorted one, the global variables' order aside.
    if (kind != "GLOBAL") std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        possible->addItem(Q(name));
}

bool CExportAttributsEditerDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifySelChange) {
        if (id == kBlock) {
            // The tags must be renewed before the list, or ATTRIBUTS would still show those of the
            // former block.
            GatherTags();
            FillPossibleList();
            return true;
        }
        if (id == kKind) {
            FillPossibleList();
            return true;
        }
        // Nothing to do here: the itemSelectionChanged connection made in OnInitDialog handles the
        // selection.
        if (id == kExported) return true;
    }
    if (code == platform::kNotifyClicked) {
        switch (id) {
        case kAdd:
            OnAdd();
            return true;
        case kRemove:
            OnRemove();
            return true;
        case kUp:
            OnMove(-1);
            return true;
        case kDown:
            OnMove(1);
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CExportAttributsEditerDialog::OnAdd() {
    QListWidget* possible = List(kPossible);
    QListWidget* exported = List(kExported);
    QComboBox* kinds = Combo(kKind);
    if (!possible || !exported || !kinds) return;
    // A list can keep a current item that is no longer selected, hence both tests, here and in the
    // other handlers.
    if (!possible->currentItem() || !possible->currentItem()->isSelected()) {
        XMessageBox(kMbIconInformation, "%s", "Vous devez sélectionner un choix dans la liste de gauche");
        return;
    }
    const std::string kind = kinds->currentText().toStdString();
    std::string prefix;
    // An attribute is prefixed by its block, other fields by "=" and their record. Block BORNE
    // with tag NUM gives "BORNE.NUM"; kind BLOC with field NOM gives "=SYMBOLE.NOM".
    if (kind == "ATTRIBUTS") {
        QComboBox* blocks = Combo(kBlock);
        prefix = (blocks ? blocks->currentText().toStdString() : std::string()) + ".";
    } else {
        const char* record = RecordOf(kind);
        prefix = "=" + std::string(record ? record : kind) + ".";
    }
    const QString text = Q(prefix) + possible->currentItem()->text();
    const int at =
        exported->currentItem() && exported->currentItem()->isSelected() ? exported->currentRow() : -1;
    // The value goes above the selected one, which stays selected, so successive additions keep
    // their order: with A and B and B selected, adding X then Y gives A, X, Y, B. Without a
    // selection it goes to the end.
    if (at >= 0)
        exported->insertItem(at, text);
    else
        exported->addItem(text);
}

void CExportAttributsEditerDialog::OnRemove() {
    QListWidget* exported = List(kExported);
    if (!exported) return;
    QListWidgetItem* item = exported->currentItem();
    if (!item || !item->isSelected()) {
        XMessageBox(kMbIconInformation, "%s",
                    "Vous devez sélectionner un champ à supprimer dans la liste de droite");
        return;
    }
    const std::string name = item->text().toStdString();
    if (XMessageBoxId(kMbYesNo | kMbIconQuestion, 59028, name.c_str()) != kIdYes) return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete exported->takeItem(exported->row(item));
}

// step is -1 for up and 1 for down; moving row 0 up gives target -1 and beeps.
void CExportAttributsEditerDialog::OnMove(int step) {
    QListWidget* exported = List(kExported);
    if (!exported) return;
    QListWidgetItem* item = exported->currentItem();
    if (!item || !item->isSelected()) {
        XMessageBoxId(kMbIconInformation, 59027);
        return;
    }
    const int row = exported->row(item);
    const int target = row + step;
    if (target < 0 || target >= exported->count()) {
        platform::Beep();
        return;
    }
    // Taking the item out shifts the selection for a moment; without the guard a neighbour's text
    // could be copied into the edit field.
    m_bGuard = true;
    QListWidgetItem* taken = exported->takeItem(row);
    // The target needs no correction for the removed row: moving A down in A, B, C leaves B, C,
    // and inserting at 1 gives B, A, C.
    exported->insertItem(target, taken);
    exported->setCurrentRow(target);
    m_bGuard = false;
}

void CExportAttributsEditerDialog::OnExportedSelected() {
    if (m_bGuard) return;
    QListWidget* exported = List(kExported);
    QWidget* field = GetDlgItem(kField);
    if (!exported || !field) return;
    QListWidgetItem* item = exported->currentItem();
    if (!item || !item->isSelected()) return;
    m_bGuard = true;
    platform::SetControlText(field, item->text());
    m_bGuard = false;
}

// Each keystroke rewrites the selected value as typed, without a check of its prefix; with nothing
// selected the typing changes no value.
void CExportAttributsEditerDialog::OnFieldEdited(const QString& text) {
    if (m_bGuard) return;
    QListWidget* exported = List(kExported);
    if (!exported) return;
    QListWidgetItem* item = exported->currentItem();
    if (!item || !item->isSelected()) return;
    m_bGuard = true;
    item->setText(text);
    m_bGuard = false;
}

void CExportAttributsEditerDialog::OnOK() {
    QListWidget* exported = List(kExported);
    if (!exported || exported->count() == 0) {
        platform::Beep();
        return;
    }
    // Built aside and moved into the line at the end, so that a refused OK leaves the line
    // untouched.
    std::vector<std::string> texts;
    if (m_bMultimedia) {
        texts.push_back("MULTIMEDIA");
    } else {
        QComboBox* blocks = Combo(kBlock);
        QComboBox* layers = Combo(kLayer);
        if (!blocks || blocks->currentIndex() < 0) {
            platform::Beep();
            return;
        }
        // The key is the block alone, or block and layer joined by a bar: BORNE on layer TOPO
        // gives "BORNE|TOPO". OnInitDialog splits it again with SplitKey.
        std::string key = blocks->currentText().toStdString();
        if (layers && layers->currentIndex() >= 0 && layers->currentText().toStdString() != GetString(33270))
            key += "|" + layers->currentText().toStdString();
        texts.push_back(std::move(key));
    }
    for (int i = 0; i < exported->count(); ++i)
        texts.push_back(exported->item(i)->text().toStdString());
    m_line.m_arrTexts = std::move(texts);
    GDialog::OnOK();
}
