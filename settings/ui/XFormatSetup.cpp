/*
 * Lets the user pick a stored format, edit its definition and see it applied to four sample
 * values. m_strName and m_strDefinition hold the format being worked on, and m_bModified says that
 * its text is not yet stored. OnFieldChange, OnCreate and the destructor go through SaveCurrent,
 * which must run while m_strName still names the edited format. An accepted field change ends in
 * RedrawPreviews, whose repaint requests come back through eventFilter to OnDrawItem.
 */
#include "settings/ui/XFormatSetup.h"

#include "settings/ui/XAssistantFormat.h"

#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "platform/text/Text.h"
#include "settings/FormatBase.h"
#include "settings/FormatNombre.h"
#include "settings/XFormat.h"
#include "settings/XFormatStore.h"

#include <QEvent>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>

namespace {

// The formats that the program itself relies on cannot be deleted.
constexpr const char* kProtectedNames[] = {"StandardNombre", "StandardDate", "StandardHeure", "Financier",
                                           "Comptable"};

bool IsProtected(const std::string& name) {
    for (const char* p : kProtectedNames)
        if (platform::text::EqualsNoCase(name, p)) return true;
    return false;
}

// Counts characters, not bytes, so that a multi-byte letter is not split: nineteen two-byte
// letters keep all 38 bytes.
std::string CutToCharacters(const std::string& text, size_t count) {
    size_t pos = 0;
    for (size_t n = 0; n < count && pos < text.size(); ++n)
        pos += CharLength(text, pos);
    return text.substr(0, pos);
}

// A number definition in a sexagesimal form parses as a number but has no
// written-back form. Handing it on to the date, time or angle kinds would
// save it with another meaning ("mm" is minutes for a time, months for a
// date), so it is kept as typed: the number parser reads it back the same.
bool IsSexagesimalNumber(const std::string& definition) {
    XFormat format;
    if (!format.Create(definition, 4)) return false;
    const auto* number = dynamic_cast<const FormatNombre*>(format.GetFormat());
    return number && number->IsSexagesimal();
}

} // namespace

std::vector<std::string> FormatListNames() {
    std::vector<std::string> names;
    std::string name;
    for (size_t i = 0; GetFormatName(i, name); ++i)
        names.push_back(CutToCharacters(name, kMaxFormatName));
    return names;
}

void FillFormatList(platform::Dialog& dialog) {
    auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(static_cast<int>(XFormatSetup::kList)));
    if (!list) return;
    // Filling is no choice of the user's.
    QSignalBlocker quiet(list);
    list->clear();
    for (const std::string& name : FormatListNames())
        list->addItem(QString::fromStdString(name));
}

bool NormaliseDefinition(std::string& definition, int typeCode) {
    XFormat format;
    if (!format.Create(definition, typeCode) || !format.GetFormat()) return false;
    // The form goes into a string of its own, so a failure leaves the definition as it was.
    std::string normal;
    if (!format.GetFormat()->GetDefinition(normal)) return false;
    definition = normal;
    return true;
}

XFormatSetup::XFormatSetup(QWidget* parent) : GDialog(kTemplate, parent) {
    m_date.SetToday();
    m_time.SetNow();
    GetFormatDefinition(m_strName, m_strDefinition);
    m_runAssistant = RunAssistantFormat;
}

XFormatSetup::~XFormatSetup() {
    // Catches an edit still pending when the dialog goes; the result is ignored, so a text that no
    // kind accepts is dropped.
    SaveCurrent();
}

bool XFormatSetup::OnInitDialog() {
    AddField(kList, m_strName, static_cast<int>(kMaxFormatName) + 1)->UseControlList();
    AddField(kDefinition, m_strDefinition, static_cast<int>(kMaxDefinitionLength));
    AddField(kNumber, &m_dNumber)->SetDigits(15, 10);
    AddField(kDate, &m_date);
    AddField(kTime, &m_time);
    AddField(kAngle, &m_angle);
    FillFormatList(*this);
    GDialog::OnInitDialog();
    for (unsigned id : {kNumberPreview, kDatePreview, kTimePreview, kAnglePreview})
        if (QWidget* w = GetDlgItem(static_cast<int>(id))) w->installEventFilter(this);
    // Loads the definition and sets the delete button as a choice in the list would; with no edit
    // pending, SaveCurrent returns at once.
    OnFieldChange(kList, 0);
    return true;
}

bool XFormatSetup::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (platform::CommandId(wParam)) {
        case kIdCreer:
            OnCreate();
            return true;
        case kIdSup:
            OnDelete();
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void XFormatSetup::OnFieldChange(unsigned controlId, unsigned) {
    // Saving comes before the list is read, while m_strName still names the edited format; reading
    // first would store the text under the newly chosen name. When saving fails, the list is set
    // back to the old name.
    if (controlId == kList && !SaveCurrent()) {
        platform::Beep();
        DisplayField(kList);
        SetFocusField(kDefinition, false);
        return;
    }
    if (GEntryField* f = FindField(controlId)) f->ReadControl();
    if (controlId == kList) {
        std::string definition;
        GetFormatDefinition(m_strName, definition);
        m_strDefinition = definition.substr(0, kMaxFormatDefinition);
        DisplayField(kDefinition);
        if (QWidget* sup = GetDlgItem(kIdSup)) sup->setEnabled(!IsProtected(m_strName));
    } else if (controlId == kDefinition) {
        m_bModified = true;
    }
    RedrawPreviews();
}

bool XFormatSetup::SaveCurrent() {
    if (!m_bModified) return true;
    std::string definition = m_strDefinition;
    if (platform::text::EqualsNoCase(definition, "standard") || IsSexagesimalNumber(definition)) {
        definition = m_strDefinition;
    } else {
        bool accepted = false;
        // Number, date, time and angle are tried in this order and the first to accept decides the
        // form, so another order could store an ambiguous text differently. Each try starts from
        // the typed text.
        for (int type : {4, 6, 7, 10}) {
            definition = m_strDefinition;
            if ((accepted = NormaliseDefinition(definition, type))) break;
        }
        if (!accepted) return false;
    }
    WriteFormat(m_strName, definition);
    m_bModified = false;
    return true;
}

// Needs m_bModified to be false: the name is replaced before OnFieldChange calls SaveCurrent, so a
// pending edit would be written under the new name. OnCreate saves first and OnDelete clears the
// flag.
void XFormatSetup::SelectName(const std::string& name) {
    FillFormatList(*this);
    m_strName = name;
    DisplayField(kList);
    OnFieldChange(kList, 0);
}

void XFormatSetup::OnCreate() {
    if (!SaveCurrent()) {
        platform::Beep();
        SetFocusField(kDefinition, false);
        return;
    }
    std::string name, definition;
    if (!m_runAssistant || !m_runAssistant(this, name, definition)) return;
    // The runner can be replaced, so its answer is checked here even after it returned true.
    if (name.empty() || definition.empty()) return;
    WriteFormat(name, definition);
    SelectName(name);
}

void XFormatSetup::OnDelete() {
    if (m_strName.empty()) {
        platform::Beep();
        return;
    }
    DeleteFormat(m_strName);
    // Drops the pending edit of the deleted format; otherwise SelectName would save it under
    // "StandardNombre".
    m_bModified = false;
    SelectName("StandardNombre");
}

void XFormatSetup::RedrawPreviews() {
    for (unsigned id : {kNumberPreview, kDatePreview, kTimePreview, kAnglePreview})
        if (QWidget* w = GetDlgItem(static_cast<int>(id))) w->update();
}

void XFormatSetup::OnDrawItem(unsigned controlId, QPainter& dc, const QRect& rect) {
    // The background is painted here because eventFilter keeps the control from painting itself.
    dc.fillRect(rect, Qt::white);
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.setPen(Qt::black);
    // The codes 4, 6, 7 and 10 are those SaveCurrent tries; each preview reads the one definition
    // as its own kind.
    switch (controlId) {
    case kNumberPreview:
        XFormat::DrawValue(dc, 4, &m_dNumber, m_strDefinition, rect);
        break;
    case kDatePreview:
        XFormat::DrawValue(dc, 6, &m_date, m_strDefinition, rect);
        break;
    case kTimePreview:
        XFormat::DrawValue(dc, 7, &m_time, m_strDefinition, rect);
        break;
    case kAnglePreview:
        XFormat::DrawValue(dc, 10, &m_angle, m_strDefinition, rect);
        break;
    default:
        break;
    }
}

bool XFormatSetup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            QPainter dc(w);
            dc.setFont(w->font());
            OnDrawItem(static_cast<unsigned>(platform::ControlId(w)), dc, w->rect());
            // True stops the control's own painting, which would otherwise follow and could cover
            // the preview.
            return true;
        }
    }
    return GDialog::eventFilter(watched, event);
}

void RunFormatSetup(QWidget* parent) {
    XFormatSetup dialog(parent);
    // A last save can still come after this returns, from the dialog's destructor.
    dialog.DoModal();
}
