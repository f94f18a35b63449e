/*
 * Connects the controls of the wizard to the entry rules inherited from XSaisieCode. Typing,
 * keypad and link keys, pickers, distance readings and remote values all change the state held
 * there, and Display then writes that state back to the controls. The comment and the check boxes
 * are fetched by ReadBack just before a rule needs them. m_bCreated holds back display and focus
 * work until the controls are ready, and m_bShowing keeps changes made by Display from being taken
 * for the user's. The last function installs the wizard and two other dialogs as the program's
 * code entry.
 */
#include "codification/ui/XAssistantSaisieCode.h"

#include "codification/CCode.h"
#include "codification/ui/CDialogConnaissancesVisee.h"
#include "codification/ui/CDialogModifierVisee.h"
#include "codification/ui/CDialogSaisieCodeLT.h"
#include "codification/ui/CDialogSelectCode.h"
#include "codification/ui/CViseeToolboxDialog.h"
#include "document/RemoteValues.h"
#include "document/XCodeEntryView.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "instruments/CDistoNotify.h"
#include "instruments/StatusMessages.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/MeasuringAidSections.h"
#include "settings/Texts.h"
#include "ui/CCommentContainer.h"
#include "ui/CCommentDialog.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <cmath>

namespace {

// Pairs a button with the link it selects. Several links have two buttons, such as link 0 with
// 2163 and 2170, so a search by link must not stop at the first match.
struct LinkKey {
    int id, link;
};
constexpr LinkKey kLinkKeys[] = {
    {2163, 0}, {2161, 1},  {2162, 2},   {2166, 3},  {2167, 4}, {2164, 5},  {2165, 6},  {32916, 7},
    {844, 8},  {34716, 9}, {34717, -9}, {2170, 0},  {2168, 1}, {2169, 2},  {2173, 3},  {2171, 4},
    {2281, 6}, {968, 8},   {2172, 5},   {2280, -5}, {3489, 7}, {3490, -7}, {35264, 9}, {35263, -9},
};
// The keys OnKey handles: ten digits, backspace, delete, minus and point. A key handled there but
// absent here would take the focus away from the field it types into.
constexpr int kKeypad[] = {2109, 2130, 2101, 2102, 2103, 2104, 2105,
                           2106, 2107, 2108, 2156, 1315, 2111, 1142};

// The index in the table is the digit, as the ids don't follow its order: 2109 gives '0', 2130
// gives '1', 2101 gives '2'. The result 0 for other ids differs from the character '0', so OnKey
// can test it as a condition.
char DigitOf(int id) {
    static constexpr int kDigits[10] = {2109, 2130, 2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108};
    for (int i = 0; i < 10; ++i)
        if (kDigits[i] == id) return static_cast<char>('0' + i);
    return 0;
}

} // namespace

XAssistantSaisieCode::XAssistantSaisieCode(CVisee& visee, CKestDoc& document, QWidget* parent,
                                           int initialField, XCodeEntryView* view, bool withTools,
                                           bool codeOnly)
    : GAssistant(GetString(33397), kFirstPage, 5, withTools ? kTemplateTools : kTemplate, parent),
      XSaisieCode(visee, document, view, initialField, withTools, codeOnly) {}

XAssistantSaisieCode::XAssistantSaisieCode(CVisee& visee, CKestDoc& document, QWidget* parent,
                                           XCodeEntryView* view, unsigned templateId, unsigned firstPage,
                                           int pageCount, int joinOperator)
    : GAssistant(GetString(33397), firstPage, pageCount, templateId, parent),
      XSaisieCode(visee, document, view, kCode, false, false, joinOperator) {
    m_nJoinOperator = joinOperator;
}

// The window is unregistered before the meter link goes. The document's remote value target is
// cleared only while it is still this window, so that another window that took it over keeps it.
// The handle is 0 if the dialog was never initialised.
XAssistantSaisieCode::~XAssistantSaisieCode() {
    if (m_hWindow) platform::UnregisterWindow(m_hWindow);
    m_pDisto.reset();
    if (m_bRemoteValues && RemoteValueWindow(Document()) == m_hWindow) SetRemoteValueWindow(Document(), 0);
}

// Runs in the event loop, queued by the callback registered in OnInitDialog. A reading or value
// that the rules refuse leaves the fields as they are.
void XAssistantSaisieCode::OnPosted(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == kDistoReadingMessage) {
        XDistoReading* const reading = &LinksOf(&Document())->m_distoReading;
        if (!m_pDisto || !m_pDisto->ReadDistoMeasure(*reading, wParam, lParam)) return;
        bool taken = false;
        if (reading->HasInclination) {
            // The intersection accepted as the meter gives it: the height
            // difference from the inclination, the meter's own height.
            double height = 1.0;
            ReadKeyDisto(height);
            // std::tan takes radians: a distance of 20 with an inclination of 0.1 gives a height
            // difference of about 2.007.
            taken = ApplyIntersection(reading->Distance, reading->Distance * std::tan(reading->Inclination),
                                      height, reading->KeyCode);
        } else {
            taken = ApplyDistanceReading(reading->Distance, reading->KeyCode);
        }
        if (taken) Display();
    } else if (message == kRemoteValueMessage) {
        if (QWidget* top = window()) top->raise();
        // wParam carries the character that says which value arrived; the value itself is fetched
        // from the document.
        const char key = static_cast<char>(wParam);
        const std::string value = ReceivedValue(Document());
        if (!ApplyRemoteValue(key, value)) return;
        if (key == 'H') setWindowTitle(QString::fromStdString("Changement du Z =" + value));
        Display();
    }
}

QLineEdit* XAssistantSaisieCode::FieldControl(int field) const {
    // Gives null for an index out of range and for a field without a line edit in this template,
    // so callers must test it.
    return field >= 0 && field < kFieldCount ? qobject_cast<QLineEdit*>(GetDlgItem(kFieldIds[field]))
                                             : nullptr;
}

// The order matters: controls are wired first, then the message window is registered, then the
// meter is redirected to it, and Open comes last because it may already move the focus or validate
// the code.
bool XAssistantSaisieCode::OnInitDialog() {
    GAssistant::OnInitDialog();
    for (int f = 0; f < kFieldCount; ++f) {
        QLineEdit* edit = FieldControl(f);
        if (!edit) continue;
        edit->installEventFilter(this);
        // textEdited is emitted for the user's typing and not for setText, so writing the fields
        // in Display doesn't come back here as input.
        QObject::connect(edit, &QLineEdit::textEdited, this, [this, f](const QString& text) {
            if (m_bShowing) return;
            if (OnFieldEdited(f, text.toStdString()) == Typed::kOpenVisee) OpenViseeDialog();
            Display();
        });
    }
    // The on-screen keys leave the focus, caret and selection in the field.
    for (int id : kKeypad)
        if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(id))) b->setFocusPolicy(Qt::NoFocus);
    // The union key stays hidden in the plain wizard; a derived class may show it again after this
    // method.
    if (QWidget* u = GetDlgItem(1410)) u->hide();
    if (IsCodeOnly())
        for (int id : {58851, 2098, 55792, 2100, 2694, 2233, 3800, 2696, 3718, 3485})
            if (QWidget* w = GetDlgItem(id)) w->hide();
    // The distance meter's readings and the remote values come to this window.
    if (!m_hWindow)
        m_hWindow = platform::RegisterWindow(
            [this](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
                // Queued, so the message is handled in this window's thread after the sender has
                // returned, and is dropped if the window has been destroyed by then.
                QMetaObject::invokeMethod(
                    this, [this, message, wParam, lParam] { OnPosted(message, wParam, lParam); },
                    Qt::QueuedConnection);
            });
    if (!m_pDisto)
        m_pDisto = std::make_unique<CDistoNotify>(LinksOf(&Document())->m_linkDisto,
                                                  LinksOf(&Document())->m_pDistoLibrary.get());
    m_pDisto->Redirect(m_hWindow);
    if (LinksOf(&Document())->m_linkInstrument.m_bRunning) {
        SetRemoteValueWindow(Document(), m_hWindow);
        m_bRemoteValues = true;
    }
    // Set before Open, because Display and OnFocusField do nothing while it is false.
    m_bCreated = true;
    const bool validated = Open();
    Display();
    // Open can validate the code at once. The close is put off to the event loop, so that the
    // initialisation finishes first.
    if (validated) QTimer::singleShot(0, this, [this] { EndDialog(platform::kIdOk); });
    return false;
}

// Also called for the page already shown, to refresh what depends on the current field and link:
// the two naming buttons and the checked link key.
bool XAssistantSaisieCode::ShowPage(int page) {
    if (!GAssistant::ShowPage(page)) return false;
    // Only the wizard's own logic turns pages: OK stays on every page.
    if (QWidget* ok = GetDlgItem(1)) ok->show();
    const bool naming = m_nCurrentField == kPoint;
    for (int id : {2694, 2695})
        if (QWidget* w = GetDlgItem(id)) w->setVisible(naming);
    if (page == kPageLine || page == kPageSymbol)
        for (const LinkKey& k : kLinkKeys)
            if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(k.id))) {
                b->setCheckable(true);
                b->setChecked(k.link == m_nLiaison);
            }
    return true;
}

// Copies the rules' state to the controls. The flag stops a nested call, since setting text,
// checks or pages can raise further events.
void XAssistantSaisieCode::Display() {
    if (!m_bCreated || m_bShowing) return;
    m_bShowing = true;
    // Unchanged text is not written again, because setText would move the caret to the end and
    // drop the selection.
    for (int f = 0; f < kFieldCount; ++f)
        if (QLineEdit* edit = FieldControl(f); edit && edit->text().toStdString() != XSaisieCode::m_fields[f])
            edit->setText(QString::fromStdString(XSaisieCode::m_fields[f]));
    if (QWidget* w = GetDlgItem(kPrefix)) platform::SetControlText(w, QString::fromStdString(m_strPrefix));
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList))) {
        list->clear();
        for (const std::string& row : ListRows())
            list->addItem(QString::fromStdString(row));
    }
    for (auto [id, on] : {std::pair{2233, m_bNonNivele}, {3800, m_bZ0}, {4606, m_bMinusculeZ}})
        if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(id))) b->setChecked(on);
    // The rules choose the page by setting m_nPage; the window follows here.
    if (m_nPage != GetCurrentPage()) ShowPage(m_nPage);
    m_bShowing = false;
}

// These controls have no handler of their own that updates the state. Call this before a rule that
// uses them and before a Display that would overwrite the check boxes with older flags.
void XAssistantSaisieCode::ReadBack() {
    if (QWidget* c = GetDlgItem(kComment)) m_strCommentaire = platform::ControlText(c).toStdString();
    for (auto [id, flag] : {std::pair{2233, &m_bNonNivele}, {3800, &m_bZ0}, {4606, &m_bMinusculeZ}})
        if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(id))) *flag = b->isChecked();
}

// Gives the rules the field's text and caret before a key edits them. With "23" selected in
// "1234", the start is 1 and the end and caret are 3; without a selection all three are the cursor
// position.
void XAssistantSaisieCode::TakeCaret() {
    QLineEdit* edit = FieldControl(m_nCurrentField);
    if (!edit) return;
    XSaisieCode::m_fields[m_nCurrentField] = edit->text().toStdString();
    if (edit->hasSelectedText()) {
        m_nSelStart = edit->selectionStart();
        m_nSelEnd = m_nSelStart + static_cast<int>(edit->selectedText().toStdString().size());
        m_nCaret = m_nSelEnd;
    } else {
        m_nSelStart = m_nSelEnd = m_nCaret = edit->cursorPosition();
    }
}

void XAssistantSaisieCode::OnFocusField(int field) {
    QLineEdit* edit = FieldControl(field);
    if (!m_bCreated || !edit) return;
    if (!edit->hasFocus()) edit->setFocus();
    edit->selectAll();
    // Skipped during Display, which turns the page itself.
    if (!m_bShowing) ShowPage(m_nPage);
}

void XAssistantSaisieCode::OnStateChanged() {
    Display();
}

// Makes the field that the user clicks or tabs into the current one. Focus that Display causes, or
// that returns to the current field, is ignored.
bool XAssistantSaisieCode::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && !m_bShowing)
        for (int f = 0; f < kFieldCount; ++f)
            if (watched == FieldControl(f) && f != m_nCurrentField) {
                if (f == kLink) {
                    // Entering the link field may ask for a command to be run. It is queued, so
                    // that it starts after this focus event has been delivered.
                    if (const int command = EnterLinkField())
                        QTimer::singleShot(0, this, [this, command] {
                            OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(command),
                                                            platform::kNotifyClicked),
                                      nullptr);
                        });
                } else {
                    SetCurrentField(f);
                }
                Display();
                // Display changes the page only when its number differs, so this call refreshes
                // the buttons when the page stays the same.
                ShowPage(m_nPage);
                break;
            }
    return GAssistant::eventFilter(watched, event);
}

void XAssistantSaisieCode::keyPressEvent(QKeyEvent* event) {
    // CorrectPreviousZ is tried only for Ctrl+Z. When it succeeds the wizard closes with Cancel,
    // so this observation's entry is not reported as done; when it fails the key is handled as
    // usual.
    if (event->key() == Qt::Key_Z && (event->modifiers() & Qt::ControlModifier) && CorrectPreviousZ()) {
        TextToSpeech("Z modifié");
        QTimer::singleShot(0, this, [this] { EndDialog(platform::kIdCancel); });
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Up) {
        SetCurrentField(kHp);
        event->accept();
        return;
    }
    GAssistant::keyPressEvent(event);
}

// Returns false for an id that is not a keypad key, which lets OnCommand pass it on.
bool XAssistantSaisieCode::OnKey(int id) {
    TakeCaret();
    if (const char digit = DigitOf(id)) {
        TypeKey(digit);
    } else if (id == 2156) {
        Backspace();
    } else if (id == 1315) {
        DeleteAfterCaret();
    } else if (id == 2111) {
        ToggleMinus();
    } else if (id == 1142) {
        TypeKey('.');
    } else {
        return false;
    }
    // Rewriting the text leaves the caret at its end, so it is put back where the rules left it
    // and the next key continues there.
    if (QLineEdit* edit = FieldControl(m_nCurrentField)) {
        edit->setFocus();
        edit->setCursorPosition(m_nCaret);
    }
    return true;
}

// Takes a code from a picker into the code field and goes on to the link. A cancelled picker
// changes nothing.
void XAssistantSaisieCode::ChooseCode(int kind, bool symbols, bool reverseAllowed, bool pointLink) {
    std::string name;
    const bool chosen =
        symbols ? RunSymbolPicker(Document(), kind, name, this) : RunCodePicker(Document(), kind, name, this);
    if (!chosen) return;
    // Trailing blanks go first, so that the reverse mark ".<" is found at the end: "AB.<  "
    // becomes "AB" with the reverse flag set if reverseAllowed. A name of just ".<" is kept as it
    // is, and one of blanks becomes empty.
    const std::size_t end = name.find_last_not_of(' ');
    std::string_view picked = std::string_view(name).substr(0, end == std::string::npos ? 0 : end + 1);
    m_bReverse = false;
    if (picked.size() > 2 && picked.substr(picked.size() - 2) == ".<") {
        picked.remove_suffix(2);
        m_bReverse = reverseAllowed;
    }
    // picked points into name, so a separate string is built before name is replaced.
    name = std::string(picked);
    XSaisieCode::m_fields[kCode] = name;
    if (pointLink) XSaisieCode::m_fields[kLink].assign(1, '0');
    if (reverseAllowed)
        for (const Entry& e : m_entries)
            if (e.code && e.code->m_strCode == name) {
                // The code is already open in the list. Yes starts a new object name through
                // command 1322; any other answer drops the reverse flag, except for a symbol. The
                // question is put once, even if several entries have this code.
                if (Tell(FillText(GetString(25438), {name}), 36) == platform::kIdYes) {
                    OnCommand(platform::MakeCommand(1322, platform::kNotifyClicked), nullptr);
                } else if (!symbols) {
                    m_bReverse = false;
                }
                break;
            }
    const int command = EnterLinkField();
    Display();
    // Run after Display, so that the command starts with the chosen code and link on screen.
    if (command)
        OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(command), platform::kNotifyClicked),
                  nullptr);
}

bool XAssistantSaisieCode::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifySelChange && id == kList) {
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
        const int row = list ? list->currentRow() : -1;
        if (row >= 0 && row < static_cast<int>(m_entries.size())) {
            // The list shows the entries last first: with 5 entries, row 0 is entry 4 and row 4 is
            // entry 0.
            XSaisieCode::m_fields[kCode] =
                m_entries[m_entries.size() - 1 - static_cast<std::size_t>(row)].code->m_strCode;
            EnterLinkField();
            Display();
        }
        return true;
    }
    if (code != platform::kNotifyClicked) return GAssistant::OnCommand(wParam, sender);
    // Link keys are looked up before the switch, so an id in that table can't also have a case
    // below.
    for (const LinkKey& k : kLinkKeys)
        if (k.id == id) {
            OnLinkKey(k.link);
            Display();
            return true;
        }
    switch (id) {
    case 2112:
        ReadBack();
        OnEt();
        return true;
    case 2113:
        ReadBack();
        OnEgal();
        return true;
    case 1410:
        ReadBack();
        OnUnion();
        return true;
    case 3794:
        OnEffacer();
        return true;
    // The pickers differ by kind, by code or symbol list, and by the last two flags: a picker
    // either allows a reversed code, sets link "0", or does neither.
    case 3623:
        ChooseCode(0, false, false, true);
        return true;
    case 34156:
        ChooseCode(3, false, false, false);
        return true;
    case 2810:
        ChooseCode(2, false, true, false);
        return true;
    case 2541:
        ChooseCode(-1, true, false, true);
        return true;
    case 2809:
        ChooseCode(1, true, true, false);
        return true;
    case 3485:
        OpenViseeDialog();
        return true;
    case 3718:
        OpenKnownPointDialog();
        return true;
    case 32925:
        // The comment history under the comment field.
        if (QWidget* comment = GetDlgItem(kComment)) {
            std::string text = platform::ControlText(comment).toStdString();
            // Starts at the field's lower edge and is six times as high: a field 20 high gives a
            // list 120 high.
            const QRect rect = comment->geometry().adjusted(0, comment->height(), 0, comment->height() * 6);
            if (ShowCommentDialog(ApplicationComments(), text, rect, this)) {
                platform::SetControlText(comment, QString::fromStdString(text));
                m_strCommentaire = text;
            }
        }
        return true;
    case 2696: {
        CViseeToolboxDialog toolbox(&Document(), &Visee(), this);
        const int result = toolbox.DoModal();
        if (result == CViseeToolboxDialog::kRenamed) {
            XSaisieCode::m_fields[kPoint] = Visee().m_strPoint;
            Display();
        } else if (CViseeToolboxDialog::CancelsCodeEntry(result)) {
            EndDialog(platform::kIdCancel);
        }
        return true;
    }
    case 1322:
        NewObjectName();
        Display();
        return true;
    default:
        break;
    }
    if (OnKey(id)) return true;
    return GAssistant::OnCommand(wParam, sender);
}

// A typed "v" leads here too, so a template without the button ignores it. The point name is read
// again whatever the dialog's result.
void XAssistantSaisieCode::OpenViseeDialog() {
    if (!GetDlgItem(3485)) return;
    CDialogModifierVisee dialog(&Document(), &Visee(), CDialogModifierVisee::kTemplateId, this);
    dialog.DoModal();
    // The point's name may have changed with it.
    XSaisieCode::m_fields[kPoint] = Visee().m_strPoint;
    Display();
}

void XAssistantSaisieCode::OpenKnownPointDialog() {
    if (!View() || !View()->HasCurrentStation()) return;
    // Keeps the comment and check boxes, which the later Display would otherwise reset from the
    // old flags.
    ReadBack();
    CDialogConnaissancesVisee dialog(&Document(), &Visee(),
                                     FieldBookOf(&Document())->FindStation(Visee().m_strStation), this);
    if (dialog.DoModal() != platform::kIdOk) return;
    TakeKnownPoint();
    Display();
}

void XAssistantSaisieCode::OnOK() {
    ReadBack();
    // A refused validation leaves the wizard open with its fields for correction.
    if (OnValidate()) EndDialog(platform::kIdOk);
}

int XAssistantSaisieCode::Tell(const std::string& text, unsigned int type) {
    // The text goes in as an argument, so a '%' in it is not read as a format.
    return XMessageBox(type, "%s", text.c_str());
}

void XAssistantSaisieCode::Beep() {
    platform::Beep();
}

void XAssistantSaisieCode::OnCommentAccepted(const std::string& comment) {
    // The same list that button 32925 offers, so an accepted comment can be chosen again later.
    ApplicationComments().AddComment(comment);
}

void InstallCodeEntryDialogs(QWidget* parent) {
    // Setting an empty table returns the one in place; it is completed and set again, which keeps
    // entries not assigned here.
    XCodeEntryDialogs dialogs = SetCodeEntryDialogs({});
    dialogs.assistant = [parent](CKestDoc& doc, CVisee& visee, XCodeEntryView* view, int field, bool tools,
                                 bool codeOnly) {
        XAssistantSaisieCode assistant(visee, doc, parent, field, view, tools, codeOnly);
        return assistant.DoModal() == platform::kIdOk;
    };
    dialogs.shortCode = [parent](CKestDoc& doc, CVisee& visee, CVisee* previous, CStationVavo* station) {
        CDialogSaisieCodeLT dialog(&visee, previous, &doc, station, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
    dialogs.chooseCode = [parent](CKestDoc& doc, int kind, std::string& name) {
        // A separate string, so that name keeps its value on cancel or when nothing was chosen.
        std::string chosen;
        CDialogSelectCode chooser(doc, kind, chosen, parent);
        if (chooser.DoModal() != platform::kIdOk || chosen.empty()) return false;
        name = chosen;
        return true;
    };
    SetCodeEntryDialogs(std::move(dialogs));
}
