#include "ui/XExtendedDialog.h"

#include "ui/controls/VexaButton.h"
#include "ui/controls/VexaGroup.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/DialogTemplate.h"
#include "settings/Texts.h"

#include <QAbstractButton>
#include <QLabel>

#include <cstdio>

namespace {

// The controls of a dialog in creation order.
std::vector<QWidget*> Children(const QWidget& dialog) {
    std::vector<QWidget*> out;
    for (QObject* o : dialog.children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->property("kstControlId").isValid()) out.push_back(w);
    return out;
}

struct SetFlag {
    bool& flag;
    explicit SetFlag(bool& f) : flag(f) { flag = true; }
    ~SetFlag() { flag = false; }
};

} // namespace

void XExtendedDialog::AddGroup(unsigned groupId, unsigned value, bool first) {
    auto g = std::make_unique<XControlGroup>();
    g->groupId = groupId;
    g->value = value;
    g->first = first;
    m_groups.push_back(std::move(g));
}

int XExtendedDialog::AddGroupControl(unsigned groupId, unsigned value, QWidget* control) {
    for (auto& g : m_groups)
        if (g->groupId == groupId && g->value == value) {
            g->controls.push_back(control);
            return 1;
        }
    return 0;
}

void XExtendedDialog::ShowGroup(unsigned groupId, unsigned value) {
    std::vector<QWidget*> show, hide;
    for (auto& g : m_groups) {
        if (g->groupId != groupId) continue;
        for (auto& c : g->controls) {
            if (!c) continue;
            if (g->value == value && c->isHidden()) show.push_back(c);
            if (g->value != value && !c->isHidden()) hide.push_back(c);
        }
    }
    if (show.empty() && hide.empty()) return;
    // One step: nothing is painted until every control has changed.
    QWidget* window = (show.empty() ? hide : show).front()->parentWidget();
    const bool updates = window && window->updatesEnabled();
    if (window) window->setUpdatesEnabled(false);
    for (QWidget* w : hide)
        w->hide();
    for (QWidget* w : show)
        w->show();
    if (window) window->setUpdatesEnabled(updates);
}

void XExtendedDialog::DisplayFields(bool all) {
    SetFlag displaying(m_bDisplaying);
    for (int i = 0; i < GetFieldCount(); ++i) {
        GEntryField* f = GetFieldAt(i);
        if (static_cast<int>(f->m_nId) == m_nChangingField) continue;
        if (!all && f->m_bCheckBox && (f->m_nType == 1 || f->m_nType == 2)) continue;
        f->UpdateControl(static_cast<int>(m_nMode));
    }
}

unsigned XExtendedDialog::GetFirstInvalidField() {
    unsigned first = 0;
    for (int i = 0; i < GetFieldCount(); ++i) {
        GEntryField* f = GetFieldAt(i);
        if (!f->ReadControl() && first == 0) first = f->m_nId;
    }
    return first;
}

int XExtendedDialog::DisplayField(unsigned controlId) {
    GEntryField* f = FindField(controlId);
    if (!f) return 0;
    SetFlag displaying(m_bDisplaying);
    return f->UpdateControl(0) ? 1 : 0;
}

unsigned XExtendedDialog::CheckField(unsigned controlId) {
    GEntryField* f = FindField(controlId);
    if (f && !f->ReadControl()) return 0;
    return controlId;
}

int XExtendedDialog::OnGroupCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == 0 && sender && platform::ControlClass(sender) == "VexaGroup") {
        if (auto* group = dynamic_cast<VexaGroup*>(sender)) {
            const int value = group->SelectedId();
            if (value != 0) ShowGroup(platform::CommandId(wParam), static_cast<unsigned>(value));
        }
    }
    return 1;
}

void XExtendedDialog::SetMode(QWidget* window, unsigned mode) {
    if (!window) return;
    auto find = [&](int id) { return platform::FindControl(window, id); };
    QWidget *create = find(22), *exit = find(20), *ok = find(1), *cancel = find(2), *del = find(23);
    QWidget* titled = window->window();
    const QString title = titled->windowTitle();
    // The title without its mode prefix.
    QString base = title;
    if (const int bracket = static_cast<int>(title.indexOf(']')); bracket >= 0) {
        base = title.mid(bracket + 1);
        if (base.startsWith(' ')) base.remove(0, 1);
    }
    m_nMode = mode;
    auto show = [](QWidget* w, bool visible) {
        if (w) w->setVisible(visible);
    };
    switch (mode) {
    case kModeBrowse:
    case kModeBrowseNoDelete:
        show(create, true);
        show(exit, true);
        show(ok, false);
        show(cancel, false);
        show(del, mode == kModeBrowse);
        titled->setWindowTitle(base);
        break;
    case kModeModification:
    case kModeCreation:
        show(create, false);
        show(exit, false);
        show(ok, true);
        show(cancel, true);
        show(del, false);
        titled->setWindowTitle(QString::fromUtf8(mode == kModeCreation ? "[Création] " : "[Modification] ") +
                               base);
        break;
    default:
        break;
    }
    DisplayFields(false);
    OnModeChanged(mode == kModeBrowse);
}

int XExtendedDialog::AddFieldFromText(unsigned controlId, GEntryFieldCluster& cluster, std::string_view spec,
                                      bool& attach) {
    const size_t open = spec.find('<');
    if (open == std::string_view::npos) return 0;
    const size_t close = spec.find('>', open + 1);
    const std::string name(
        spec.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
    XDicoVariable record;
    XDicoVariable* var = m_dico.GetVariable(name, record);
    // A bit variable is resolved to a copy of its bit: it cannot be bound.
    if (!var || !var->m_pAddress || var->IsBit()) {
        cluster.AddFieldExt(0, controlId, nullptr, 0, 0);
        return 1;
    }
    int type = var->m_nType, width = var->m_nWidth, decimals = var->m_nDecimals;
    std::string mask;
    bool checkBox = false;
    std::string_view rest = close == std::string_view::npos ? std::string_view() : spec.substr(close + 1);
    if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == 'P') {
        rest.remove_prefix(1);
        if (rest.rfind("§", 0) == 0) {
            attach = false;
        } else if (!rest.empty() && rest.front() == '@') {
            rest.remove_prefix(1);
            const bool minus = !rest.empty() && rest.front() == '-';
            if (minus) rest.remove_prefix(1);
            int bit = 0, invert = 0;
            const std::string numbers(rest);
            std::sscanf(numbers.c_str(), "%d,%d", &bit, &invert);
            // The bit of a 32-bit value; a 16-bit variable keeps its own width.
            if (type != 1) type = 2;
            width = bit + (minus ? 0x8000 : 0);
            decimals = invert;
            checkBox = true;
        } else if (!rest.empty() && rest.front() == '*') {
            mask = std::string(rest.substr(0, std::min<size_t>(rest.find_first_of(" \t"), 9)));
            std::sscanf(mask.c_str(), "*%d.%d", &width, &decimals);
        } else {
            mask = std::string(rest.substr(0, std::min<size_t>(rest.find_first_of(" \t"), 80)));
        }
    }
    GEntryField* f = cluster.AddFieldExt(type, controlId, var->m_pAddress, width, decimals);
    if (!mask.empty()) f->SetPicture(mask.c_str());
    if (checkBox) f->SetCheckBit(1);
    return 1;
}

void XExtendedDialog::RegisterGroups(platform::Dialog& dialog) {
    for (QWidget* w : Children(dialog)) {
        if (platform::ControlClass(w) != "VexaGroup") continue;
        const QString caption = platform::ControlText(w);
        bool first = true;
        for (int eq = static_cast<int>(caption.indexOf('=')); eq >= 0;
             eq = static_cast<int>(caption.indexOf('=', eq + 1))) {
            int start = eq;
            while (start > 0 && caption[start - 1].isDigit())
                --start;
            const unsigned value = caption.mid(start, eq - start).toUInt();
            if (value != 0) AddGroup(static_cast<unsigned>(platform::ControlId(w)), value, first);
            first = false;
        }
    }
}

void XExtendedDialog::CreateGroupControls(platform::Dialog& dialog) {
    for (auto& g : m_groups) {
        QWidget* group = dialog.GetDlgItem(static_cast<int>(g->groupId));
        if (!group) continue;
        QPoint origin = group->geometry().topLeft();
        if (auto* tabs = dynamic_cast<VexaGroup*>(group))
            origin = dialog.mapFromGlobal(tabs->PageRect().topLeft());
        const auto tmpl = platform::LoadDialogTemplate(static_cast<int>(g->value));
        if (!tmpl) continue;
        std::vector<QWidget*> made;
        dialog.CreateControls(*tmpl, origin, g->first, made);
        for (QWidget* w : made) {
            if (m_font) w->setFont(*m_font);
            g->controls.push_back(w);
        }
    }
}

void XExtendedDialog::BindCaptionFields(platform::Dialog& dialog, char marker) {
    for (QWidget* w : Children(dialog)) {
        bool attach = true;
        const unsigned id = static_cast<unsigned>(platform::ControlId(w));
        const std::string caption = platform::ControlText(w).toStdString();
        const size_t at = caption.find(marker);
        if (!caption.empty() && at != std::string::npos) {
            AddFieldFromText(id, *this, std::string_view(caption).substr(at), attach);
            if (at > 0) platform::SetControlText(w, QString::fromStdString(caption.substr(0, at)));
        }
        if (GEntryField* f = FindField(id)) f->AttachControl(w, attach);
    }
}

void XExtendedDialog::SetCustomControlFont(platform::Dialog& dialog) {
    if (!m_font) return;
    for (QWidget* w : Children(dialog))
        if (platform::IsControlClass(w, "VexaButton") || platform::IsControlClass(w, "BubbleCtrl"))
            w->setFont(*m_font);
}

void XExtendedDialog::TranslateCaptions(platform::Dialog& dialog) {
    if (!TranslationTableLoaded()) return;
    for (QWidget* w : Children(dialog)) {
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) && !dynamic_cast<VexaButton*>(w))
            continue;
        std::string text;
        if (XLoadStringMessage(static_cast<std::uint32_t>(platform::ControlId(w)), text))
            platform::SetControlText(w, QString::fromStdString(text));
    }
}
