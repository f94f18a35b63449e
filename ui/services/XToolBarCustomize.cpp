/*
 * Lets the user rearrange a toolbar, working on the live bar through copies of its button list.
 * OnInitDialog reads the resource's descriptors once; Fill then derives both lists from them and
 * from the bar's current buttons. Add, Remove and Move change a copy, hand it back through
 * SetButtons, send kToolBarChange and call Fill again. List rows serve directly as indices into
 * m_available and the bar's buttons, so a change to either needs a Fill before the next command.
 */
#include "ui/services/XToolBarCustomize.h"

#include "platform/gui/Beep.h"
#include "ui/controls/BitmapRegistry.h"

#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>

XToolBarCustomize::XToolBarCustomize(XToolBar& bar, QWidget* parent)
    : platform::Dialog(kTemplate, parent), m_bar(bar) {
    BitmapRegistry::InitResources();
}

QListWidget* XToolBarCustomize::List(int id) const {
    return qobject_cast<QListWidget*>(GetDlgItem(id));
}

bool XToolBarCustomize::OnInitDialog() {
    m_bar.OnNotify(XToolBar::Notify::kBeginAdjust);
    // The bar tells its buttons one by one until it has no more.
    XToolBarButton info;
    std::string text;
    // The loop ends on the first false, so the bar has to refuse the index past its last
    // descriptor. Both vectors grow together, which lets TextOf use one index for the two.
    for (int n = 0; m_bar.OnNotify(XToolBar::Notify::kGetButtonInfo, n, &info, &text); ++n) {
        m_resource.push_back(info);
        m_texts.push_back(text);
    }
    Fill();
    return true;
}

// Falls back to the number when no descriptor of the command has a text: command 12 then reads
// "Commande 12".
QString XToolBarCustomize::TextOf(const XToolBarButton& b) const {
    if (b.IsSeparator()) return QStringLiteral("Séparateur");
    for (size_t i = 0; i < m_resource.size(); ++i)
        if (m_resource[i].command == b.command && !m_texts[i].empty())
            return QString::fromStdString(m_texts[i]);
    return QStringLiteral("Commande %1").arg(b.command);
}

void XToolBarCustomize::Fill() {
    QListWidget* available = List(kAvailable);
    QListWidget* current = List(kCurrent);
    if (!available || !current) return;
    const int availableRow = available->currentRow(), currentRow = current->currentRow();
    QSignalBlocker quietA(available), quietC(current);
    m_available.clear();
    XToolBarButton separator;
    separator.style = XToolBarButton::kStyleSeparator;
    // The separator is offered whatever the bar shows, a command only while absent from it. With
    // commands 10 and 20 in the resource and 20 on the bar, the list is separator, 10.
    m_available.push_back(separator);
    const std::vector<XToolBarButton>& shown = m_bar.Buttons();
    for (const XToolBarButton& d : m_resource) {
        if (d.IsSeparator()) continue;
        const bool onBar = std::any_of(shown.begin(), shown.end(),
                                       [&d](const XToolBarButton& b) { return b.command == d.command; });
        if (!onBar) m_available.push_back(d);
    }
    available->clear();
    for (const XToolBarButton& b : m_available) {
        auto* item = new QListWidgetItem(TextOf(b), available);
        if (!b.IsSeparator()) item->setIcon(QIcon(QPixmap::fromImage(m_bar.ButtonImage(b.image))));
    }
    current->clear();
    for (const XToolBarButton& b : shown) {
        auto* item = new QListWidgetItem(TextOf(b), current);
        if (!b.IsSeparator()) item->setIcon(QIcon(QPixmap::fromImage(m_bar.ButtonImage(b.image))));
    }
    available->setCurrentRow(std::clamp(availableRow, 0, available->count() - 1));
    // An empty bar gives an upper bound of -1, so the lower one has to be -1 too, which means no
    // selection.
    current->setCurrentRow(std::clamp(currentRow, -1, current->count() - 1));
}

void XToolBarCustomize::Add() {
    QListWidget* available = List(kAvailable);
    QListWidget* current = List(kCurrent);
    const int from = available ? available->currentRow() : -1;
    if (from < 0 || from >= static_cast<int>(m_available.size())) {
        platform::Beep();
        return;
    }
    std::vector<XToolBarButton> buttons = m_bar.Buttons();
    // Before the selected button of the bar, at the end without one.
    int at = current ? current->currentRow() : -1;
    // With three buttons and row 1 selected, the new one becomes index 1 and the old one index 2;
    // without a selection it goes in at 3.
    if (at < 0 || at > static_cast<int>(buttons.size())) at = static_cast<int>(buttons.size());
    if (!m_bar.OnNotify(XToolBar::Notify::kQueryInsert, at)) return;
    buttons.insert(buttons.begin() + at, m_available[static_cast<size_t>(from)]);
    m_bar.SetButtons(std::move(buttons));
    m_bar.OnNotify(XToolBar::Notify::kToolBarChange);
    Fill();
    if (current) current->setCurrentRow(at);
}

void XToolBarCustomize::Remove() {
    QListWidget* current = List(kCurrent);
    std::vector<XToolBarButton> buttons = m_bar.Buttons();
    const int row = current ? current->currentRow() : -1;
    if (row < 0 || row >= static_cast<int>(buttons.size())) {
        platform::Beep();
        return;
    }
    if (!m_bar.OnNotify(XToolBar::Notify::kQueryDelete, row)) return;
    buttons.erase(buttons.begin() + row);
    m_bar.SetButtons(std::move(buttons));
    m_bar.OnNotify(XToolBar::Notify::kToolBarChange);
    Fill();
    // The button that followed takes the selection, or the new last one when the last was removed.
    if (current) current->setCurrentRow(std::min(row, current->count() - 1));
}

// Swaps the selected button with its neighbour. From row 0, by = -1 gives to = -1, which only
// beeps. Unlike Add and Remove, a move asks the bar for no permission.
void XToolBarCustomize::Move(int by) {
    QListWidget* current = List(kCurrent);
    std::vector<XToolBarButton> buttons = m_bar.Buttons();
    const int row = current ? current->currentRow() : -1;
    const int to = row + by;
    if (row < 0 || to < 0 || to >= static_cast<int>(buttons.size())) {
        platform::Beep();
        return;
    }
    std::swap(buttons[static_cast<size_t>(row)], buttons[static_cast<size_t>(to)]);
    m_bar.SetButtons(std::move(buttons));
    m_bar.OnNotify(XToolBar::Notify::kToolBarChange);
    Fill();
    current->setCurrentRow(to);
}

bool XToolBarCustomize::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (platform::CommandId(wParam)) {
        case kAdd:
            Add();
            return true;
        case kRemove:
            Remove();
            return true;
        case kUp:
            Move(-1);
            return true;
        case kDown:
            Move(1);
            return true;
        case kReset:
            // The bar does the reset itself; Fill must follow because the rows may no longer match
            // its buttons.
            m_bar.OnNotify(XToolBar::Notify::kReset);
            Fill();
            return true;
        default:
            break;
        }
    }
    return platform::Dialog::OnCommand(wParam, sender);
}

void XToolBarCustomize::OnCancel() {
    // Fermer, Escape and the close button end the customisation alike.
    m_bar.OnNotify(XToolBar::Notify::kEndAdjust);
    EndDialog(kClose);
}
