/*
 * Edits an attribute formula or a choice list in a working copy, m_strFormula with its caret
 * m_nCaret, and hands it to the caller only in OnOK. ShowFields writes the text, help and mode to
 * the controls, and ReadFields takes the text and mode back. List choices and key clicks arrive in
 * OnCommand; most end in InsertText, while OnCounter and OnChoiceList can replace the whole text.
 * Mouse moves come from CListBoxTooltips through OnListMouseMove and select the help to show. The
 * chosen heading steers both FillVariables and ShowVariableHelp.
 */
#include "ui/CFormuleDialog.h"

#include "ui/CFormuleCompteurDialog.h"
#include "ui/CFormuleShapeDialog.h"
#include "ui/CListBoxTooltips.h"

#include "platform/gui/Controls.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

// The entries carry their own spaces because OnCommand inserts the item's text unchanged: choosing
// " + " after "a" gives "a + ".
const char* const kOperatorEntries[] = {" + ", " - ",  " * ",  " / ", " = ", " <> ", " < ",
                                        " > ", " <= ", " >= ", " ( ", " ) ", " ET ", " OU "};
// The leading space is the one character FunctionHelp skips before it matches a name, so a new
// entry must have it too. Semicolons separate the arguments still to be typed: " SI(;;)" has room
// for three.
const char* const kFunctionEntries[] = {" ABS()",  " SI(;;)", " PAPIER()", " MAX(;)", " MIN(;)",
                                        " MOD(;)", " COS()",  " SIN()",    " TAN()",  " RACINE()"};
const char* const kFormatEntries[] = {"[\"\"0.000\"\"]", "[[>0];]", "[\"\"@\"\"]"};
// These are inserted bare, whereas variables of the other headings get the heading and a dot in
// front.
const char* const kOspVariables[] = {"$*", "$1", "$2", "$3", "$4", "$5", "$6", "ECHELLE", "GENERERALTI"};

struct HelpText {
    const char* name;
    const char* text;
};

// Tested in this order, the last one found winning (" SIN()" is not SI).
const HelpText kFunctionHelp[] = {
    {"SI", "\nSI( condition ; valeur si la condition est vraie ; valeur si la condition est fausse )"},
    {"ABS", "\nABS(expression)\nDonne la valeur absolue de l'expression"},
    {"MAX", "\nMAX(val1;val2)\n retourne la valeur la plus grande entre val1 et val2"},
    {"MIN", "\nMIN(val1;val2)\n retourne la valeur la plus petite entre val1 et val2"},
    {"MOD", "\nMOD(valeur1;valeur2)\n retourne la valeur  valeur1 modulo valeur2"},
    {"RACINE", "\nRACINE(valeur)\n Retourne la racine carré de valeur\nvaleur doit être un nombre positif"},
    {"COS", "\nCOS(angle)\n retourne le cosinus de l'angle\nangle est exprimé en radian"},
    {"SIN", "\nSIN(angle)\n retourne le sinus de l'angle\nangle est exprimé en radian"},
    {"TAN", "\nTAN(angle)\n retourne la tangente de l'angle\nangle est exprimé en radian"},
    {"PAPIER", "\nPAPIER(valeur)\n retourne la valeur transformée en espace papier valeur/ECHELLE"},
};

const HelpText kOspHelp[] = {
    {"$*", "\n$* nombre de paramètres effectivement saisis dans la boîte OSP"},
    {"$1", "\n$1 valeur du paramètre 1"},
    {"$2", "\n$2 valeur du paramètre 2"},
    {"$3", "\n$3 valeur du paramètre 3"},
    {"$4", "\n$4 valeur du paramètre 4"},
    {"$5", "\n$5 valeur du paramètre 5"},
    {"$6", "\n$6 valeur du paramètre 6"},
    {"ECHELLE", "\nECHELLE contient la valeur de l'échelle saisie dans les options de génération"},
};

const char* const kFormatHelp =
    "\nLe format de retour de l'expression doit se trouver en fin d'expression entre "
    "[]\nOn se reportera dans l'aide pour la liste des formats possibles";
const char* const kShapeHelp = "Syntaxe de l'accés à un champ d'un objet qui partage la même visée\n"
                               "SHAPE.TABLE(ordre,champTri).CHAMP.END";
const char* const kChoiceSyntaxText =
    "Syntaxe des listes de choix:\n\n[choix1!description|choix2!description|....choixn!description|*]{choixi}"
    "\n\n   La description des champs est facultative\n   Si |* est présent en fin de liste de choix, "
    "l'utilisateur pourra saisir une valeur en dehors de la liste proposée\n\n   si {choixi} est présent en "
    "fin de la liste, choixi correspond à la valeur par défaut prise par le champ.\n   Si une valeur par "
    "défaut est présente la boîte de dialogue de saisie ne s'ouvre pas automatiquement pour ce champ";
const char* const kFormulaSyntax =
    "Une formule attributaire est de la forme:\n =rubrique.variable[format] ou ?expression[format]\n  Les "
    "deux syntaxes peuvent être répétées autant de fois que nécéssaire\n\nLes listes de choix ont le format "
    "[choix1!description|...|choixn!description|*]{choixi}\n\nLes compteurs sont de la forme "
    "#NOM_VARIABLE_GLOBALE[format]";
const char* const kClearFormulaQuestion =
    "Voulez-vous effacer la formule en cours pour passer à une liste de choix";
// One empty choice, free entry through |*, and an empty default. OnChoiceList sets the caret to 1,
// just after the opening bracket.
const char* const kEmptyChoiceList = "[|*]{}";

// These strings are both the text shown and the key that FillVariables and ShowVariableHelp
// compare, so a dictionary category with the same name would be handled as the built-in heading.
const char* const kHeadingOsp = "OSP";
const char* const kHeadingGlobal = "GLOBAL";
const char* const kHeadingShape = "SHAPE";
const char* const kHeadingTable = "TABLE.CHAMP";

// Group labels of the lists, and of the formats.
constexpr int kListLabels[] = {11254, 11256, 11258, 11259};
constexpr int kFormatsLabel = 56885;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Replaces the whole content with the list's signals blocked, so that clearing and refilling is
// not taken for a choice by the user. A missing list is ignored.
void Fill(QListWidget* list, const QStringList& items) {
    if (!list) return;
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(items);
}

// The first table of that name wins, and null means none. The pointer leads into s.shapeTables and
// holds only while that vector is unchanged.
const XFormulaEditorSources::ShapeTable* FindTable(const XFormulaEditorSources& s, const std::string& name) {
    for (const auto& t : s.shapeTables)
        if (t.name == name) return &t;
    return nullptr;
}

// Tells when the formula's edit loses the focus, to remember its caret.
class FocusWatcher : public QObject {
public:
    // As a child of the edit the watcher is deleted with it; whatever the callback captures must
    // stay alive until then.
    FocusWatcher(QWidget* edit, std::function<void()> onFocusOut)
        : QObject(edit), m_onFocusOut(std::move(onFocusOut)) {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter runs before the edit handles the event, and the base result lets the event go
        // on to the edit.
        if (event->type() == QEvent::FocusOut) m_onFocusOut();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onFocusOut;
};

} // namespace

// The caret starts at the end of the text, computed from m_strFormula, which must therefore stay
// declared before m_nCaret. Sources and formula are kept by reference and have to outlive the
// dialog; dico may be null.
CFormuleDialog::CFormuleDialog(const XFormulaEditorSources& sources, std::string& formula, unsigned flags,
                               XDico* dico, QWidget* parent)
    : GDialog(kTemplateId, parent), m_sources(sources), m_strResult(formula), m_strFormula(Q(formula)),
      m_nCaret(static_cast<int>(m_strFormula.size())), m_nFlags(flags), m_pDico(dico) {
    // Choice mode needs both the flag and a leading bracket: "[a|b|*]{a}" opens in it, "=X.Y"
    // opens as a formula.
    m_bChoiceList = (flags & kFlagChoiceLists) && m_strFormula.startsWith(QLatin1Char('['));
}

// Gives null when the control is missing or is not a list, so callers test the result.
QListWidget* CFormuleDialog::List(int id) const {
    return qobject_cast<QListWidget*>(GetDlgItem(id));
}

// Builds the headings first, because the variables depend on the selected one, then fills the
// fixed lists, attaches the watchers and shows the starting state.
bool CFormuleDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // OSP is added unconditionally and comes first, which the selection of row 0 below relies on.
    QStringList headings{QString::fromLatin1(kHeadingOsp)};
    if (!m_sources.globals.empty()) headings << QString::fromLatin1(kHeadingGlobal);
    // SHAPE appears only if the current table is really in the directory; a name without a table
    // would give a heading with no variables.
    if (!m_sources.currentShapeTable.empty() && FindTable(m_sources, m_sources.currentShapeTable))
        headings << QString::fromLatin1(kHeadingShape);
    if (!m_sources.shapeTables.empty()) headings << QString::fromLatin1(kHeadingTable);
    // Categories are asked for by rising index until a null comes back. Without a dictionary there
    // are none.
    if (m_pDico)
        for (int i = 0; const XDicoCategory* c = m_pDico->GetBoundCategory(i); ++i)
            headings << Q(c->m_strName);
    Fill(List(kHeadings), headings);

    auto strings = [](const auto& array) {
        QStringList out;
        for (const char* s : array)
            out << QString::fromUtf8(s);
        return out;
    };
    Fill(List(kOperators), strings(kOperatorEntries));
    Fill(List(kFunctions), strings(kFunctionEntries));
    Fill(List(kFormats), strings(kFormatEntries));
    // The watchers are not stored: each becomes a child of its list, which deletes it. Operators,
    // formats and headings are watched too, so that passing over them clears the help of an
    // earlier item.
    for (int id : {kVariables, kOperators, kFunctions, kFormats, kHeadings})
        if (QListWidget* list = List(id)) new CListBoxTooltips(list, this);
    if (QWidget* edit = GetDlgItem(kFormula)) new FocusWatcher(edit, [this] { OnFormulaKillFocus(); });

    if (QWidget* syntax = GetDlgItem(kChoiceSyntax))
        platform::SetControlText(syntax, QString::fromUtf8(kChoiceSyntaxText));
    if (m_nFlags & kFlagFormats) m_strHelp = QString::fromUtf8(kFormulaSyntax);
    // Row 0 is selected silently and FillVariables called by hand below. Since that row is OSP,
    // opening the editor cannot start the field chooser that the TABLE.CHAMP heading brings up.
    if (QListWidget* h = List(kHeadings)) {
        const QSignalBlocker quiet(h);
        h->setCurrentRow(0);
    }
    FillVariables();
    ShowFields();
    UpdateModeControls();
    return result;
}

// Writes the members to whichever controls exist. Signals of the edit and the check box are
// blocked, so that the program's own writing does not pass for input by the user.
void CFormuleDialog::ShowFields() {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kFormula))) {
        const QSignalBlocker quiet(edit);
        edit->setText(m_strFormula);
    }
    if (QWidget* help = GetDlgItem(kHelp)) platform::SetControlText(help, m_strHelp);
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(kChoiceMode))) {
        const QSignalBlocker quiet(check);
        check->setChecked(m_bChoiceList);
    }
}

// Typed text is only in the edit until this runs. InsertText, OnChoiceList and OnOK call it before
// they use m_strFormula. A missing control leaves its member as it was.
void CFormuleDialog::ReadFields() {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kFormula))) m_strFormula = edit->text();
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(kChoiceMode))) m_bChoiceList = check->isChecked();
}

// The focus comes first, then the position, and the selection is dropped last: text left selected
// would be replaced by the next key typed.
void CFormuleDialog::PlaceCaret() {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kFormula))) {
        edit->setFocus();
        edit->setCursorPosition(m_nCaret); // also scrolls it into view
        edit->deselect();
    }
}

// Choosing in a list or clicking a key can take the focus from the edit, so the caret is saved
// here for the InsertText that follows.
void CFormuleDialog::OnFormulaKillFocus() {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kFormula))) m_nCaret = edit->cursorPosition();
}

// Every insertion goes through here. Typed text is read first, the new text goes in at m_nCaret,
// and the caret moves behind it: " + " inserted at 1 in "ab" gives "a + b" with the caret at 4.
void CFormuleDialog::InsertText(const QString& text) {
    ReadFields();
    // The saved caret can lie beyond the end if the text has become shorter since, so it is
    // brought back into 0 to size.
    m_nCaret = std::clamp(m_nCaret, 0, static_cast<int>(m_strFormula.size()));
    m_strFormula.insert(m_nCaret, text);
    m_nCaret += static_cast<int>(text.size());
    // ShowFields must precede PlaceCaret, because setText leaves the edit's cursor at the end of
    // the text.
    ShowFields();
    PlaceCaret();
    ReadFields();
}

// Compares the entry without its first character with the start of each name. The loop does not
// stop at a hit: " SIN()" matches SI, then SIN, and keeps the latter. The result is empty when
// nothing matches.
QString CFormuleDialog::FunctionHelp(const QString& entry) {
    QString help;
    const QString name = entry.mid(1);
    for (const auto& h : kFunctionHelp)
        if (name.startsWith(QLatin1String(h.name))) help = QString::fromUtf8(h.text);
    return help;
}

// Matches a name anywhere in the variable, the last hit winning. A variable absent from the table,
// such as GENERERALTI, gives an empty help.
QString CFormuleDialog::OspVariableHelp(const QString& variable) {
    QString help;
    for (const auto& h : kOspHelp)
        if (variable.contains(QLatin1String(h.name))) help = QString::fromUtf8(h.text);
    return help;
}

// A choice (hover false) inserts the entry before its help is set; hovering inserts nothing. An
// index outside the list, such as the -1 of no selection, is ignored.
void CFormuleDialog::ShowFunctionHelp(int index, bool hover) {
    QListWidget* list = List(kFunctions);
    if (!list || index < 0 || index >= list->count()) return;
    const QString entry = list->item(index)->text();
    if (!hover) {
        InsertText(entry);
        // The search begins where the entry was inserted, so a parenthesis earlier in the formula
        // is not found. With " ABS()" put into an empty formula the caret is 6, from is 0 and open
        // is 4, so m_nCaret becomes 5, between the parentheses.
        const int from = std::max(0, m_nCaret - static_cast<int>(entry.size()));
        const int open = static_cast<int>(m_strFormula.indexOf(QLatin1Char('('), from));
        if (open > 0) {
            m_nCaret = open + 1;
            PlaceCaret();
        }
    }
    m_strHelp = FunctionHelp(entry);
    ShowFields();
}

// Empty when nothing is selected, which FillVariables turns into an empty list and
// ShowVariableHelp into an empty help.
QString CFormuleDialog::SelectedHeading() const {
    QListWidget* headings = List(kHeadings);
    if (!headings || !headings->currentItem()) return {};
    return headings->currentItem()->text();
}

// Works out the text to insert and its help from the selected heading. The help is cleared first,
// so that an invalid index or a variable without a description does not leave the previous one on
// show.
void CFormuleDialog::ShowVariableHelp(int index, bool hover) {
    m_strHelp.clear();
    const QString heading = SelectedHeading();
    QListWidget* list = List(kVariables);
    if (heading.isEmpty() || !list || index < 0 || index >= list->count()) {
        ShowFields();
        return;
    }
    const QString variable = list->item(index)->text();
    QString text;
    if (heading == QLatin1String(kHeadingOsp)) {
        text = variable;
        m_strHelp = OspVariableHelp(variable);
    } else {
        // The heading qualifies the variable, so L1 under GLOBAL becomes "GLOBAL.L1". The
        // dictionary lookup below uses the same qualified text as its key, while the other lookups
        // use the bare name.
        text = heading + QLatin1Char('.') + variable;
        const std::string name = variable.toStdString();
        if (heading == QLatin1String(kHeadingShape)) {
            if (const auto* table = FindTable(m_sources, m_sources.currentShapeTable))
                for (const auto& f : table->fields)
                    if (f.name == name) m_strHelp = Q(f.description);
        } else if (heading == QLatin1String(kHeadingGlobal)) {
            // There is no break, so with duplicate names the last description is the one shown.
            for (const auto& g : m_sources.globals)
                if (g.name == name) m_strHelp = Q(g.description);
        } else if (m_pDico) {
            XDicoVariable record;
            if (m_pDico->GetVariable(text.toStdString(), record)) m_strHelp = Q(record.m_strDescription);
        }
    }
    if (!hover) InsertText(text);
    ShowFields();
}

// Rebuilds the variable list for the selected heading. Under TABLE.CHAMP it lists nothing and
// instead opens a chooser, whose reference goes straight into the formula.
void CFormuleDialog::FillVariables() {
    QListWidget* list = List(kVariables);
    if (!list) return;
    const QString heading = SelectedHeading();
    QStringList items;
    if (heading == QLatin1String(kHeadingOsp)) {
        for (const char* v : kOspVariables)
            items << QString::fromLatin1(v);
    } else if (heading == QLatin1String(kHeadingGlobal)) {
        for (const auto& g : m_sources.globals)
            items << Q(g.name);
    } else if (heading == QLatin1String(kHeadingShape)) {
        if (const auto* table = FindTable(m_sources, m_sources.currentShapeTable))
            for (const auto& f : table->fields)
                items << Q(f.name);
    } else if (heading == QLatin1String(kHeadingTable)) {
        // The list is emptied before the chooser opens, so the variables of the former heading are
        // not left beside it.
        Fill(list, items);
        std::string reference;
        // A chooser supplied by the sources takes precedence; otherwise the built-in dialog runs
        // modally, starting at order 1. Cancelling leaves the formula untouched.
        const bool chosen =
            m_sources.chooseShapeField
                ? m_sources.chooseShapeField(reference, this)
                : CFormuleShapeDialog(m_sources, reference, 1, this).DoModal() == platform::kIdOk;
        if (chosen) {
            InsertText(Q(reference));
            m_strHelp = QString::fromUtf8(kShapeHelp);
            ShowFields();
        }
        return;
    } else if (!heading.isEmpty()) {
        // What is left is a dictionary category, listed by index until null. Here the category's
        // name is enough and m_pDico is not used.
        const std::string category = heading.toStdString();
        for (int i = 0; const XDicoVariable* v = XDico::GetVariableAt(category, i); ++i)
            items << Q(v->m_strName);
    }
    Fill(list, items);
}

// The counter replaces the entire formula instead of being inserted, so the edit is not read
// first. On cancel nothing changes.
void CFormuleDialog::OnCounter() {
    std::string name;
    const bool chosen = m_sources.chooseCounter
                            ? m_sources.chooseCounter(name, this)
                            : CFormuleCompteurDialog(m_sources, name, this).DoModal() == platform::kIdOk;
    if (!chosen) return;
    m_strFormula = QLatin1Char('#') + Q(name);
    m_nCaret = std::max(0, static_cast<int>(m_strFormula.size()) - 1);
    ShowFields();
    PlaceCaret();
}

// Runs after the check box has changed. Text that is not a choice list is discarded only if the
// user agrees; refusing sets the mode back to formula. An empty text, or one already starting with
// a bracket, switches without a question.
void CFormuleDialog::OnChoiceList() {
    ReadFields();
    if (m_bChoiceList && !m_strFormula.isEmpty() && !m_strFormula.startsWith(QLatin1Char('['))) {
        if (XShowMessage(kMbYesNo | kMbIconQuestion, kClearFormulaQuestion) == kIdYes) {
            m_strFormula = QString::fromLatin1(kEmptyChoiceList);
            m_nCaret = 1;
        } else {
            m_bChoiceList = false;
        }
    }
    // Also writes m_bChoiceList back, which unticks the box after a refusal, before the controls
    // are shown or hidden to match.
    ShowFields();
    UpdateModeControls();
}

// Shows the lists in formula mode and the syntax text in choice mode. The formats and the three
// keys need formula mode and their flag as well; the check box depends on its flag alone.
void CFormuleDialog::UpdateModeControls() {
    auto show = [this](int id, bool visible) {
        if (QWidget* w = GetDlgItem(id)) w->setVisible(visible);
    };
    const bool formulaMode = !m_bChoiceList;
    for (int id : {int(kHeadings), int(kVariables), int(kOperators), int(kFunctions)})
        show(id, formulaMode);
    for (int id : kListLabels)
        show(id, formulaMode);
    const bool formats = (m_nFlags & kFlagFormats) && formulaMode;
    // The casts give the list a single element type, as enumerators and the plain int
    // kFormatsLabel are mixed here.
    for (int id : {int(kFormats), kFormatsLabel, int(kKeyEquals), int(kKeyQuestion), int(kKeyCounter)})
        show(id, formats);
    show(kChoiceMode, m_nFlags & kFlagChoiceLists);
    show(kChoiceSyntax, m_bChoiceList);
}

// Help is changed only over an item: a negative index keeps the current one. Lists without help
// for each item clear it.
void CFormuleDialog::OnListMouseMove(int listId, int item) {
    if (item < 0) return;
    if (listId == kFunctions) {
        ShowFunctionHelp(item, true);
    } else if (listId == kVariables) {
        ShowVariableHelp(item, true);
    } else {
        m_strHelp.clear();
        ShowFields();
    }
}

// Splits wParam into control and notification and handles selection changes and clicks; whatever
// is not handled goes to the base class.
bool CFormuleDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    auto selected = [this](int listId) {
        QListWidget* list = List(listId);
        return list ? list->currentRow() : -1;
    };
    if (code == platform::kNotifySelChange) {
        switch (id) {
        case kHeadings:
            FillVariables();
            return true;
        case kVariables:
            ShowVariableHelp(selected(kVariables), false);
            return true;
        case kOperators:
            // Cleared before the insertion, because InsertText already refreshes the help area
            // through ShowFields.
            m_strHelp.clear();
            if (QListWidget* list = List(kOperators); list && list->currentItem())
                InsertText(list->currentItem()->text());
            ShowFields();
            return true;
        case kFunctions:
            m_strHelp.clear();
            ShowFunctionHelp(selected(kFunctions), false);
            return true;
        case kFormats:
            m_strHelp.clear();
            if (QListWidget* list = List(kFormats); list && list->currentItem())
                InsertText(list->currentItem()->text());
            // The help is set after the insertion, so a second ShowFields is needed to display it.
            m_strHelp = QString::fromUtf8(kFormatHelp);
            ShowFields();
            return true;
        default:
            break;
        }
    } else if (code == platform::kNotifyClicked) {
        switch (id) {
        case kKeyEquals:
            InsertText(QStringLiteral("="));
            return true;
        case kKeyQuestion:
            InsertText(QStringLiteral("?"));
            return true;
        case kKeyCounter:
            OnCounter();
            return true;
        case kChoiceMode:
            OnChoiceList();
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

// The edit is read once more, since text typed after the last insertion is not yet in
// m_strFormula. The caller's string must be written before the base class ends the dialog.
void CFormuleDialog::OnOK() {
    ReadFields();
    m_strResult = m_strFormula.toStdString();
    GDialog::OnOK();
}
