// A peer standing for the CAD program in the link's tests: its command-line
// history, its clipboard and what it was sent.
#pragma once

#include "surfaces/editing/CAutocadLink.h"

#include <functional>
#include <string>
#include <vector>

namespace kst::test {

class FakeAutocadPeer : public XAutocadPeer {
public:
    bool FindWindows() override { return running; }
    bool HasCommandWindow() const override { return running; }
    bool HasViewWindow() const override { return running; }
    void PostMenuCommand(int command) override {
        commands.push_back(command);
        if (command == CAutocadLink::kCopyHistory || command == CAutocadLink::kCopyHistory2000) clipboard = history;
    }
    bool ReadClipboardText(std::string& text, bool& present) override {
        ++reads;
        if (onRead) onRead();
        if (!clipboardOpens) return false;
        text = clipboard;
        present = !clipboard.empty();
        return true;
    }
    bool WriteClipboardText(const std::string& text) override {
        if (!clipboardOpens) return false;
        clipboard = text;
        return true;
    }
    void SendEscape() override { ++escapes; }

    bool running = true;
    bool clipboardOpens = true;
    std::string history;
    std::string clipboard;
    std::vector<int> commands;
    int reads = 0;
    int escapes = 0;
    std::function<void()> onRead;
};

} // namespace kst::test
