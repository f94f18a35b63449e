/*
 * Edits a criterion's selection and quantity formulas, mostly by inserting ready-made pieces. List
 * choices, kind buttons and name pickers all reach InsertText, which writes at the remembered
 * caret of the active field. The event filter tracks which field is active and where its caret
 * was, and FillVariables offers the variables that suit that field and the checked kinds. OnOK
 * reads the controls back, then either shows the measured values and stays open, or delivers the
 * criterion and closes.
 */
#include "building/ui/CMetresCritereDialog.h"

#include "building/quantities/CCritere.h"
#include "building/ui/CMetresCritereAjoutDialog.h"
#include "building/ui/CMetresCritereValeurDialog.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

namespace {

// Indexed by the button's distance from kFirstKindButton, so the order must follow the button ids.
const char* const kKindTexts[10] = {
    "(TYPE = POLYLIGNE)", "(TYPE = LIGNE)", "(TYPE = ARC)",   "(TYPE = CERCLE)",   "(TYPE = SURFACE)",
    "(TYPE = SOLIDE)",    "(TYPE = POINT)", "(TYPE = TEXTE)", "(TYPE = ATTRIBUT)", "(TYPE = SYMBOLE)"};
// The spaces around each piece keep it apart from the text it is inserted into.
const char* const kOperators[] = {" + ", " - ", " * ",  " / ",  " = ", " <> ",
                                  " < ", " > ", " <= ", " >= ", " ( ", " ) "};
// Functions bring their opening bracket and leave the closing one to be typed; " ET " and " OU "
// stand between two conditions and have none.
const char* const kFunctions[] = {" ABS(",     " SI(",  " MAX(", " MIN(", " MOD(",
                                  " ARRONDI(", " EXP(", " ET ",  " OU "};

// Lists a record's variables as "RECORD.NAME", counting up until the dictionary returns null.
void AddRecordFields(QListWidget& list, const std::string& record) {
    for (int i = 0;; ++i) {
        const XDicoVariable* v = XDico::GetVariableAt(record, i);
        if (!v) break;
        list.addItem(QString::fromStdString(record + "." + v->m_strName));
    }
}

} // namespace

// One shared set for the whole program, returned by reference so that it can be filled from
// elsewhere. Pick copes with a picker that is not set.
XCriterionNamePickers& CriterionNamePickers() {
    static XCriterionNamePickers pickers;
    return pickers;
}

CMetresCritereDialog::Pickers& CMetresCritereDialog::NamePickers() {
    return CriterionNamePickers();
}

// The default opens the value dialog; the returned reference lets another function take its place,
// or an empty one that shows nothing.
CMetresCritereDialog::ValuesShower& CMetresCritereDialog::ShowValues() {
    static ValuesShower shower = [](const CCritere& critere, QWidget* parent) {
        CMetresCritereValeurDialog(critere, parent).DoModal();
    };
    return shower;
}

// Works on the caller's criterion, which must outlive the dialog. m_pOwned and m_pSlot take no
// part here, so OnOK has nothing to hand over.
CMetresCritereDialog::CMetresCritereDialog(const XCritereDocument& drawing, CCritere& critere,
                                           bool hideQuantity, QWidget* parent, bool showValues,
                                           RuleFields* rule)
    : GDialog(kTemplateId, parent), m_drawing(drawing), m_pCritere(&critere), m_bHideQuantity(hideQuantity),
      m_bShowValues(showValues), m_pRule(rule) {}

// Makes a new criterion that the dialog owns until OK moves it into the slot. m_pCritere is
// initialized from m_pOwned, so m_pOwned has to be declared before it in the class.
CMetresCritereDialog::CMetresCritereDialog(const XCritereDocument& drawing, std::unique_ptr<CCritere>& slot,
                                           bool hideQuantity, QWidget* parent, bool showValues,
                                           RuleFields* rule)
    : GDialog(kTemplateId, parent), m_drawing(drawing), m_pOwned(std::make_unique<CCritere>()),
      m_pSlot(&slot), m_pCritere(m_pOwned.get()), m_bHideQuantity(hideQuantity), m_bShowValues(showValues),
      m_pRule(rule) {
    // The slot is null from here until OK, so a caller can tell that nothing was made.
    slot.reset();
}

// Defined here, where CCritere is a complete type, as unique_ptr needs to delete it.
CMetresCritereDialog::~CMetresCritereDialog() = default;

QLineEdit* CMetresCritereDialog::Field(bool quantity) const {
    return qobject_cast<QLineEdit*>(GetDlgItem(quantity ? kFormule : kSelection));
}

bool CMetresCritereDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // A rule brings its own captions and shows the code and description fields. Either of its two
    // pointers may be null; that field is then neither filled here nor read in ReadBack.
    if (m_pRule) {
        platform::SetControlText(GetDlgItem(kSelectionCaption), QString::fromStdString(GetString(33593)));
        platform::SetControlText(GetDlgItem(kFormuleCaption), QString::fromStdString(GetString(33594)));
        for (int id : {kCodeCaption, kCode, kDescriptionCaption, kDescription})
            if (QWidget* w = GetDlgItem(id)) w->setVisible(true);
        if (m_pRule->code)
            platform::SetControlText(GetDlgItem(kCode), QString::fromStdString(*m_pRule->code));
        if (m_pRule->description)
            platform::SetControlText(GetDlgItem(kDescription), QString::fromStdString(*m_pRule->description));
    }
    if (m_bHideQuantity)
        for (int id : {kFormule, kFormuleCaption})
            if (QWidget* w = GetDlgItem(id)) w->setVisible(false);
    for (bool quantity : {false, true})
        if (QLineEdit* e = Field(quantity)) {
            e->setText(
                QString::fromStdString(quantity ? m_pCritere->m_strFormule : m_pCritere->m_strSelection));
            // The filter must be in place before the user moves between the fields, or the active
            // field and its caret would go unnoticed.
            e->installEventFilter(this);
        }
    for (int i = 0; i < 10; ++i)
        if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(kKindChecks[i])))
            box->setChecked(m_pCritere->HasKindBit(kKindBits[i]));
    // Adding items can change a list's current row; the flag stops InsertListSelection from
    // putting that text in a formula.
    m_bFilling = true;
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kOperateurs)))
        for (const char* op : kOperators)
            list->addItem(QString::fromUtf8(op));
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kFonctions)))
        for (const char* f : kFunctions)
            list->addItem(QString::fromUtf8(f));
    m_bFilling = false;
    // Set before FillVariables, which reads it. The setFocus below then finds the selection field
    // already active and does not fill the list a second time.
    m_bQuantityActive = false;
    FillVariables();
    if (QLineEdit* e = Field(false)) e->setFocus();
    return result;
}

void CMetresCritereDialog::FillVariables() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kVariables));
    if (!list) return;
    m_bFilling = true;
    list->clear();
    if (m_bQuantityActive) AddRecordFields(*list, GetString(53473));
    // The quantity field of a plain criterion gets only the record above. The selection field, or
    // either field of a rule, also gets the records that follow.
    if (!m_bQuantityActive || m_pRule) {
        AddRecordFields(*list, GetString(53474));
        // The last set bit of this order chooses the record.
        static constexpr struct {
            int bit;
            const char* record;
        } kOrder[] = {{0, "LINE"},    {1, "TEXTE"},  {2, "ARC"},       {3, "POINT"},    {5, "CERCLE"},
                      {6, "SYMBOLE"}, {8, "SOLIDE"}, {10, "ATTRIBUT"}, {4, "POLYLIGNE"}};
        const char* chosen = nullptr;
        // Bits 0 and 2 together give "ARC"; adding bit 4 gives "POLYLIGNE", which stands last. A
        // criterion whose set bits are all outside the table adds no record.
        for (const auto& o : kOrder)
            if (m_pCritere->HasKindBit(o.bit)) chosen = o.record;
        if (chosen) {
            AddRecordFields(*list, chosen);
            if (std::string(chosen) == "TEXTE") AddRecordFields(*list, "STYLE");
        }
    }
    // With no current row, the next click on any variable is a change and inserts it.
    list->setCurrentRow(-1);
    m_bFilling = false;
}

bool CMetresCritereDialog::eventFilter(QObject* watched, QEvent* event) {
    for (bool quantity : {false, true}) {
        QLineEdit* e = Field(quantity);
        if (watched != e) continue;
        // Only a move to the other field refills the variables; returning from a list or button to
        // the same field leaves them alone.
        if (event->type() == QEvent::FocusIn && quantity != m_bQuantityActive) {
            m_bQuantityActive = quantity;
            FillVariables();
        } else if (event->type() == QEvent::FocusOut) {
            // Saved on leaving because a click on a list or button takes the focus before its text
            // is inserted. The index is the flag itself: 0 for the selection, 1 for the quantity.
            m_nCaret[quantity] = e->cursorPosition();
        }
    }
    return GDialog::eventFilter(watched, event);
}

// Inserts at the caret and puts the new caret after the piece, so successive choices follow one
// another. For "ab" with the caret at 1, " + " gives "a + b" and the caret goes to 4.
void CMetresCritereDialog::InsertText(const std::string& text) {
    QLineEdit* e = Field(m_bQuantityActive);
    if (!e || text.empty()) return;
    QString value = e->text();
    const QString inserted = QString::fromStdString(text);
    // The remembered position may lie beyond a text that has since become shorter, so it is
    // limited to the present length.
    const int caret = std::clamp(m_nCaret[m_bQuantityActive], 0, static_cast<int>(value.size()));
    value.insert(caret, inserted);
    e->setText(value);
    e->setFocus();
    const int after = caret + static_cast<int>(inserted.size());
    e->setCursorPosition(after);
    m_nCaret[m_bQuantityActive] = after;
}

// Writes the checks straight into the criterion, since FillVariables takes the kinds from there
// and not from the boxes.
void CMetresCritereDialog::ReadKindBits() {
    for (int i = 0; i < 10; ++i)
        if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(kKindChecks[i])))
            m_pCritere->SetKindBit(kKindBits[i], box->isChecked());
}

void CMetresCritereDialog::ReadBack() {
    if (QLineEdit* e = Field(false)) m_pCritere->m_strSelection = e->text().toStdString();
    if (QLineEdit* e = Field(true)) m_pCritere->m_strFormule = e->text().toStdString();
    ReadKindBits();
    if (m_pRule) {
        if (m_pRule->code) *m_pRule->code = platform::ControlText(GetDlgItem(kCode)).toStdString();
        if (m_pRule->description)
            *m_pRule->description = platform::ControlText(GetDlgItem(kDescription)).toStdString();
    }
}

void CMetresCritereDialog::InsertListSelection(int listId) {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(listId));
    // Ignores the changes made while a list is being filled or cleared, and a list left without a
    // current item.
    if (m_bFilling || !list || !list->currentItem()) return;
    InsertText(list->currentItem()->text().toStdString());
}

void CMetresCritereDialog::Pick(int button) {
    const Pickers& pickers = NamePickers();
    std::string name;
    // A symbol name comes from a picker that shows its own choice; layers and line types supply
    // names for the common list dialog. A source that is not set gives an empty list, and an empty
    // name inserts nothing.
    if (button == kSymbole) {
        if (pickers.block) name = pickers.block(this);
    } else {
        const auto& source = button == kCalque ? pickers.layers : pickers.lineTypes;
        CMetresCritereAjoutDialog picker(source ? source() : std::vector<std::string>{}, this);
        if (picker.DoModal() == platform::kIdOk) name = picker.GetChoice();
    }
    if (!name.empty()) InsertText(name);
}

bool CMetresCritereDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifySelChange && (id == kVariables || id == kOperateurs || id == kFonctions)) {
        InsertListSelection(id);
        return true;
    }
    if (code == platform::kNotifyClicked) {
        if (id >= kFirstKindButton && id < kFirstKindButton + 10) {
            InsertText(kKindTexts[id - kFirstKindButton]);
            return true;
        }
        if (std::find(std::begin(kKindChecks), std::end(kKindChecks), id) != std::end(kKindChecks)) {
            // The bits are stored first, so the variables are refilled for the kinds as they now
            // stand.
            ReadKindBits();
            FillVariables();
            return true;
        }
        if (id == kCalque || id == kTypeLigne || id == kSymbole) {
            Pick(id);
            return true;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CMetresCritereDialog::OnOK() {
    ReadBack();
    // An empty quantity formula is refused only when its field is shown, as the user could not
    // fill a hidden one.
    if (m_pCritere->m_strFormule.empty() && !m_bHideQuantity) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(53475));
        return;
    }
    // In this mode OK measures and shows the values but never closes, so the formula can be
    // changed and measured again. The slot stays null.
    if (m_bShowValues) {
        m_pCritere->Evaluate(m_drawing);
        if (ShowValues()) ShowValues()(*m_pCritere, this);
        return;
    }
    // Moved only when the dialog is about to close, since m_pOwned is null afterwards. m_pCritere
    // still points to the same object, now owned by the caller's slot.
    if (m_pSlot) *m_pSlot = std::move(m_pOwned);
    EndDialog(platform::kIdOk);
}

void CMetresCritereDialog::OnCancel() {
    // A criterion made here goes with the dialog.
    EndDialog(platform::kIdCancel);
}
