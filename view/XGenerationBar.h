// The step-by-step generation bar (464) as the view sees it: the current
// observation (static 3485), its code (static 1432), the open codes (list
// 1169), the name typed in field 1104, and the handler of each button.
//
// The window is the frame's: it installs open and close, shows what
// onChange names and hands its clicks to Press. A button without a handler
// is greyed, so a step the program does not make is never a silent click.
// Without a window the bar is this state only, open or not.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class XGenerationBar {
public:
    static constexpr int kBar = 464, kVisee = 3485, kCode = 1432, kOpenCodes = 1169;
    // The bar's buttons and its name field.
    static constexpr int kOk = 1, kCancel = 2, kStepQuiet = 29, kStepBack = 30, kNext = 31, kGoTo = 2128, kName = 1104;
    // The control id the bar takes in its frame.
    static constexpr int kWindowId = 299;

    void SetVisee(std::string text) {
        m_strVisee = std::move(text);
        Changed(kVisee);
    }
    void SetCode(std::string text) {
        m_strCode = std::move(text);
        Changed(kCode);
    }
    void SetOpenCodes(std::vector<std::string> rows) {
        m_rows = std::move(rows);
        Changed(kOpenCodes);
    }
    const std::string& Visee() const { return m_strVisee; }
    const std::string& Code() const { return m_strCode; }
    // Tab-separated rows, in the list's order.
    const std::vector<std::string>& OpenCodes() const { return m_rows; }

    // Field 1104, as the window last read it.
    void SetTypedName(std::string name) { m_strTyped = std::move(name); }
    const std::string& TypedName() const { return m_strTyped; }

    // A button's handler (none: the button is greyed). Set once; the bar
    // keeps it from one opening to the next.
    void SetButton(int id, std::function<void()> handler) { m_buttons[id] = std::move(handler); }
    bool HasButton(int id) const {
        auto it = m_buttons.find(id);
        return it != m_buttons.end() && it->second;
    }
    // A click: false for a button without handler.
    bool Press(int id) {
        auto it = m_buttons.find(id);
        if (it == m_buttons.end() || !it->second) return false;
        // The handler may close the bar and set the buttons again.
        std::function<void()> run = it->second;
        run();
        return true;
    }
    // A choice in list 1169 (-1 for none).
    std::function<void(int row)> onSelect;
    // Whether Enter is held in the bar's window (none: never).
    std::function<bool()> enterDown;
    bool EnterDown() const { return enterDown && enterDown(); }

    // Shown in the frame; false when the frame could not take it (it
    // stays closed).
    bool Open() {
        if (m_bOpen) Close();
        m_bOpen = !open || open();
        return m_bOpen;
    }
    // Taken out of the frame and destroyed.
    void Close() {
        if (!m_bOpen) return;
        m_bOpen = false;
        if (close) close();
    }
    bool IsOpen() const { return m_bOpen; }

    // The window's side.
    std::function<bool()> open;
    std::function<void()> close;
    std::function<void(int control)> onChange;

private:
    void Changed(int control) {
        if (onChange) onChange(control);
    }
    std::string m_strVisee, m_strCode, m_strTyped;
    std::vector<std::string> m_rows;
    std::map<int, std::function<void()>> m_buttons;
    bool m_bOpen = false;
};
