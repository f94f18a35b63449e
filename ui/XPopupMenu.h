// A popup menu of command ids, run where the user clicked.
//
// TrackCommand shows the menu and returns the chosen command id, 0 when the
// menu was closed without a choice. The menu runs its own event loop while
// it is open: posted events and queued notifications are delivered there as
// usual, none is dropped. Tests answer the menu themselves through the
// responder.
#pragma once

#include <QPoint>

#include <functional>
#include <string>
#include <vector>

class QWidget;

class XPopupMenu {
public:
    struct Item {
        int command = 0; // 0: a separator
        std::string text;
        bool enabled = true;
        bool checked = false;
    };

    void AppendItem(int command, const std::string& text, bool enabled = true, bool checked = false);
    void AppendSeparator();
    const std::vector<Item>& Items() const { return m_items; }
    bool HasCommand(int command) const;
    // Every entry of the command.
    void EnableItem(int command, bool enabled);
    bool IsEmpty() const;

    // Centred on the point when center is set (global coordinates).
    int TrackCommand(QWidget* owner, QPoint globalPoint, bool center = true) const;

    using Responder = std::function<int(const XPopupMenu&)>;
    static void SetResponder(Responder responder);

private:
    std::vector<Item> m_items;
};
