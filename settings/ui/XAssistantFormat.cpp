/*
 * Turns the choices made on five pages into the definition text of a new display format, or takes
 * over the text of a stored one. Fields bind the controls to m_choices; OnFieldChange reads the
 * controls back into it, and the page order, the enabled controls, the checks and the three
 * builders work from that one record. On OK the checks run first, then FinishDefinition joins the
 * builders' parts and has NormaliseDefinition parse them, and only then are the caller's two
 * strings written.
 */
#include "settings/ui/XAssistantFormat.h"

#include "settings/ui/XFormatSetup.h"

#include "settings/FormatBase.h"
#include "settings/Texts.h"
#include "settings/XFormatStore.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QRadioButton>

#include <algorithm>

namespace {

const char* kWeekdayChoices[] = {"pas affiché", "affiché en abrégé", "affiché complètement"};
const char* kDayChoices[] = {"pas affiché", "affiché", "affiché sur 2 chiffres"};
const char* kMonthChoices[] = {"pas affiché", "affiché en chiffres", "affiché sur 2 chiffres",
                               "affiché en lettres en abrégé", "affiché en lettres complètement"};
const char* kYearChoices[] = {"pas affichée", "affichée sur 2 chiffres", "affichée sur 4 chiffres"};
const char* kTimeChoices[] = {"pas affichées", "affichées", "affichées sur 2 chiffres"};

// The bracketed colour word of a colour-combo index; index 0 adds none.
std::string ColourPart(int index) {
    return index > 0 && index < 8 ? "[" + GetColourWord(index) + "]" : std::string();
}

std::string Repeat(char c, int count) {
    return count > 0 ? std::string(static_cast<size_t>(count), c) : std::string();
}

} // namespace

std::string BuildNumberDefinition(const XFormatChoices& c) {
    if (!c.number) return {};
    const int integers = std::clamp(c.minIntegers, 0, 20);
    const int maxDecimals = std::clamp(c.maxDecimals, 0, 20);
    // The upper bound is the already clamped maximum, so the count of optional decimals below
    // can't go negative: a minimum of 4 with a maximum of 2 gives two fixed decimals.
    const int minDecimals = std::clamp(c.minDecimals, 0, maxDecimals);
    const int divisions = std::clamp(c.divisions, 0, 5);
    // With thousands, 1 integer, 2 to 4 decimals and percent, the text grows through "#", "# #",
    // "# #0" and "# #0.00##" to "# #0.00##%"; each division adds a space before the percent sign.
    std::string digits = "#";
    if (c.thousands) digits += " #";
    digits += Repeat('0', integers);
    if (maxDecimals > 0) digits += '.';
    digits += Repeat('0', minDecimals) + Repeat('#', maxDecimals - minDecimals) + Repeat(' ', divisions);
    if (c.percent) digits += '%';
    if (c.currencyAfter) digits += 'F';

    // Fixes the order in front of the digits: colour, '<', then 'F'. The sign or bracket belongs
    // to the body and so follows the currency, as in "F-# #0".
    auto section = [&c](int colour, const std::string& body) {
        std::string s = ColourPart(colour);
        if (c.numberLeft) s += '<';
        if (c.currencyBefore) s += 'F';
        return s + body;
    };
    if (!c.bySign) return section(c.colour, digits);
    // The sections stand for positive, negative and zero. With brackets "#0" becomes "#0_)" and
    // "(#0)"; without them only the negative changes, to "-#0". A hidden zero leaves the last
    // section empty but keeps both semicolons.
    const std::string positive = section(c.positive, c.brackets ? digits + "_)" : digits);
    const std::string negative = section(c.negative, c.brackets ? "(" + digits + ")" : "-" + digits);
    const std::string zero =
        c.zeroHidden ? std::string() : section(c.zero, c.brackets ? digits + "_)" : digits);
    return positive + ";" + negative + ";" + zero;
}

std::string BuildDateDefinition(const XFormatChoices& c) {
    if (!c.date) return {};
    std::string s = ColourPart(c.dateColour);
    if (c.rightAligned) s += '>';
    if (c.weekday == 1) s += "jjj ";
    if (c.weekday == 2) s += "jjjj ";
    if (c.day == 1) s += "j";
    if (c.day == 2) s += "jj";
    // A slash joins neighbours only when the month is in figures; a month name, or a missing part,
    // takes a space. Day 2, month 2, year 1 give "jj/mm/aa"; day 1, month 4, year 2 give "j mmmm
    // aaaa".
    const bool monthInFigures = c.month == 1 || c.month == 2;
    s += c.day != 0 && monthInFigures ? "/" : " ";
    static const char* const months[] = {"", "m", "mm", "mmm", "mmmm"};
    if (c.month >= 1 && c.month <= 4) s += months[c.month];
    s += monthInFigures && c.year != 0 ? "/" : " ";
    if (c.year == 1) s += "aa";
    if (c.year == 2) s += "aaaa";
    return s;
}

std::string BuildTimeDefinition(const XFormatChoices& c) {
    if (!c.time) return {};
    std::string s = ColourPart(c.timeColour);
    if (c.rightAligned) s += '>';
    // A separator is written even without days, so the initial hours, minutes and seconds give "
    // hh:mm:ss" with a leading space; with days they give "j:hh:mm:ss".
    s += c.days ? (c.hours ? "j:" : "j ") : " ";
    if (c.hours == 1) s += "h";
    if (c.hours == 2) s += "hh";
    s += c.minutes ? ":" : " ";
    if (c.minutes == 1) s += "m";
    if (c.minutes == 2) s += "mm";
    s += c.seconds ? ":" : " ";
    if (c.seconds == 1) s += "s";
    if (c.seconds == 2) s += "ss";
    return s;
}

// Keeps references to the caller's strings, which must outlive the dialog; OnOK alone writes them,
// so a cancelled dialog leaves them untouched.
XAssistantFormat::XAssistantFormat(std::string& name, std::string& definition, QWidget* parent)
    : GAssistant("Assistant Construction Format", kFirstGroup, 5, kTemplate, parent), m_strNameOut(name),
      m_strDefinitionOut(definition) {}

bool XAssistantFormat::OnInitDialog() {
    XFormatChoices& c = m_choices;
    m_models = FormatListNames();
    c.model = "StandardNombre";
    for (int i = 0; i < 8; ++i)
        m_colourTexts.push_back(GetColourWord(i).c_str());
    const int colours = static_cast<int>(m_colourTexts.size());

    AddField(100, c.name, static_cast<int>(kMaxFormatName) + 1);
    AddField(99, &c.number, 0, 0);
    AddField(102, &c.date, 0, 0);
    AddField(103, &c.time, 0, 0);
    AddField(104, &c.copy, 0, 0);
    AddField(105, c.model, static_cast<int>(kMaxFormatName) + 1)->SetChoices(m_models);
    // Two controls share bySign: 106 is bound with the last argument 1 and shows the inverse, so
    // one integer holds the choice. The pairs 113 and 114, 118 and 119, 50000 and 49999, 39 and 38
    // work alike.
    AddField(106, &c.bySign, 0, 1);
    AddField(107, &c.bySign, 0, 0);
    AddField(108, &c.colour, colours, m_colourTexts.data());
    AddField(109, &c.positive, colours, m_colourTexts.data());
    AddField(110, &c.negative, colours, m_colourTexts.data());
    AddField(111, &c.zero, colours, m_colourTexts.data());
    AddField(112, &c.zeroHidden, 0, 0);
    AddField(113, &c.brackets, 0, 1);
    AddField(114, &c.brackets, 0, 0);
    AddField(115, &c.currencyBefore, 0, 0);
    AddField(116, &c.currencyAfter, 0, 0);
    AddField(117, &c.currencyNone, 0, 0);
    AddField(118, &c.numberLeft, 0, 0);
    AddField(119, &c.numberLeft, 0, 1);
    AddField(120, &c.minIntegers);
    AddField(121, &c.minDecimals);
    AddField(122, &c.maxDecimals);
    AddField(123, &c.divisions);
    AddField(124, &c.thousands, 0, 0);
    AddField(125, &c.percent, 0, 0);
    AddField(130, &c.dateColour, colours, m_colourTexts.data());
    AddField(126, &c.weekday, 3, kWeekdayChoices);
    AddField(127, &c.day, 3, kDayChoices);
    AddField(128, &c.month, 5, kMonthChoices);
    AddField(129, &c.year, 3, kYearChoices);
    AddField(50000, &c.rightAligned, 0, 0);
    AddField(49999, &c.rightAligned, 0, 1);
    AddField(137, &c.timeColour, colours, m_colourTexts.data());
    AddField(50001, &c.days, 0, 0);
    AddField(134, &c.hours, 3, kTimeChoices);
    AddField(135, &c.minutes, 3, kTimeChoices);
    AddField(136, &c.seconds, 3, kTimeChoices);
    // The same member as for 50000: date and time share one alignment.
    AddField(39, &c.rightAligned, 0, 0);
    AddField(38, &c.rightAligned, 0, 1);
    GAssistant::OnInitDialog();
    // The pages lie side by side in one window: their choices of two are
    // kept by the fields, not by Qt's grouping of sibling radio buttons.
    for (QRadioButton* radio : findChildren<QRadioButton*>())
        radio->setAutoExclusive(false);
    DisplayFields(true);
    EnableChoices();
    ShowPage(GetCurrentPage());
    return false;
}

bool XAssistantFormat::ShowPage(int page) {
    if (!GAssistant::ShowPage(page)) return false;
    // OK closes the chain wherever it ends, on the first page too when a
    // format is copied.
    if (QWidget* ok = GetDlgItem(1)) ok->setVisible(GetNextPage(page) < 0);
    EnableChoices();
    return true;
}

void XAssistantFormat::EnableChoices() {
    const XFormatChoices& c = m_choices;
    if (QWidget* w = GetDlgItem(105)) w->setEnabled(c.copy != 0);
    // On the first page OK finishes a copy only; the pages of the other
    // kinds end their own chains.
    if (QWidget* ok = GetDlgItem(1)) ok->setEnabled(c.copy != 0 || GetCurrentPage() != kPageName);
    // Control 108 serves a definition without sections, 109 to 114 one with them, just as
    // BuildNumberDefinition reads their members; the loop relies on these ids staying consecutive.
    if (QWidget* w = GetDlgItem(108)) w->setEnabled(!c.bySign);
    for (int id = 109; id <= 114; ++id)
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(c.bySign != 0);
}

void XAssistantFormat::OnFieldChange(unsigned controlId, unsigned) {
    XFormatChoices& c = m_choices;
    if (GEntryField* f = FindField(controlId)) f->ReadControl();
    switch (controlId) {
    case 99:
    case 102:
    case 103:
    case 104:
        // All four kind flags are read again, not just the changed one: GetNextPage tests copy,
        // number, date and time in that order, so a stale flag could win over the new choice.
        for (unsigned id : {99u, 102u, 103u, 104u})
            if (GEntryField* f = FindField(id)) f->ReadControl();
        if (controlId == 99 && c.number) ShowPage(kPageSign);
        if (controlId == 102 && c.date) ShowPage(kPageDate);
        if (controlId == 103 && c.time) ShowPage(kPageTime);
        if (controlId == 104 && c.copy) ShowPage(kPageName);
        // Runs even when a box was cleared, because the kinds decide whether this page ends the
        // chain and so whether OK is visible.
        ShowPage(GetCurrentPage());
        break;
    // The flags are set from the id alone, whatever ReadControl has just read, so exactly one of
    // them is set, even after a click on the place already chosen.
    case 115:
    case 116:
    case 117:
        // One place of the currency among three.
        c.currencyBefore = controlId == 115;
        c.currencyAfter = controlId == 116;
        c.currencyNone = controlId == 117;
        DisplayField(controlId);
        break;
    default:
        break;
    }
    // The other box of a choice of two follows.
    DisplayFields(true);
    EnableChoices();
}

int XAssistantFormat::GetNextPage(int page) {
    const XFormatChoices& c = m_choices;
    switch (page) {
    case kPageName:
        if (c.copy) return -1;
        return c.number ? kPageSign : c.date ? kPageDate : c.time ? kPageTime : -1;
    case kPageSign:
        return kPageDigits;
    default:
        return -1;
    }
}

// The date and time pages go back to the name page, not to the page numbered before them, since
// sign and digits belong to the number chain.
int XAssistantFormat::GetPreviousPage(int page) {
    switch (page) {
    case kPageSign:
        return kPageName;
    case kPageDigits:
        return kPageSign;
    case kPageDate:
    case kPageTime:
        return kPageName;
    default:
        return -1;
    }
}

int XAssistantFormat::CheckChoices() {
    const XFormatChoices& c = m_choices;
    if (c.name.empty()) {
        XMessageBoxId(kMbIconExclamation, 54505);
        return kPageName;
    }
    std::string existing;
    if (GetFormatDefinition(c.name, existing)) {
        XMessageBoxId(kMbIconExclamation, 54506);
        return kPageName;
    }
    if (c.copy && c.model.empty()) {
        XMessageBoxId(0, 54507);
        return kPageName;
    }
    if (c.number && c.maxDecimals < c.minDecimals) {
        XMessageBoxId(kMbIconExclamation, 54508);
        return kPageDigits;
    }
    // With no part chosen the builder would still give its two separating spaces, so an empty date
    // is recognised by the choices, not by the text.
    if (c.date && !c.weekday && !c.day && !c.month && !c.year) {
        XMessageBoxId(kMbIconExclamation, 54509);
        return kPageDate;
    }
    if (c.time && !c.days && !c.hours && !c.minutes && !c.seconds) {
        XMessageBoxId(kMbIconExclamation, 54510);
        return kPageTime;
    }
    return -1;
}

// Gives "Standard" after a message of its own, or when the model is not found, so a failure here
// does not keep the dialog open.
std::string XAssistantFormat::FinishDefinition() {
    const XFormatChoices& c = m_choices;
    std::string definition;
    if (c.copy) {
        if (!GetFormatDefinition(c.model, definition)) definition = "Standard";
        definition = definition.substr(0, 255);
    } else {
        definition = BuildNumberDefinition(c) + BuildDateDefinition(c) + BuildTimeDefinition(c);
        // Too long to parse: say so, rather than that it is incorrect.
        if (definition.size() >= kMaxDefinitionLength) {
            XMessageBoxId(kMbIconExclamation, 54512);
            return "Standard";
        }
        // The code picks the parser: 7 for a time, 6 for a date, 4 for a number. Success replaces
        // the text by its written-back form.
        if (!NormaliseDefinition(definition, c.time ? 7 : c.date ? 6 : 4)) {
            XMessageBoxId(kMbIconExclamation, 54511);
            return "Standard";
        }
    }
    // Needed a second time: the written-back form may be longer than the built text, and a copy
    // has not been measured yet.
    if (definition.size() >= kMaxDefinitionLength) {
        XMessageBoxId(kMbIconExclamation, 54512);
        return "Standard";
    }
    return definition;
}

void XAssistantFormat::OnOK() {
    // The checks judge what the controls show.
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    // The field reads an empty choice as the first model.
    if (auto* models = qobject_cast<QComboBox*>(GetDlgItem(105)); models && models->currentIndex() < 0)
        m_choices.model.clear();
    // Comes after the model is cleared, so that a copy with nothing selected fails on the empty
    // model.
    const int page = CheckChoices();
    if (page >= 0) {
        ShowPage(page);
        return;
    }
    m_strNameOut = m_choices.name;
    m_strDefinitionOut = FinishDefinition();
    EndDialog(platform::kIdOk);
}

bool RunAssistantFormat(QWidget* parent, std::string& name, std::string& definition) {
    XAssistantFormat assistant(name, definition, parent);
    return assistant.DoModal() == platform::kIdOk;
}
