// The step-by-step generation bar (464) as the view's stepping writes it:
// the current observation (static 3485), its code (static 1432) and the open
// codes (list 1169). The frame gives the bar its window through onChange,
// told the control that changed; without one the bar is only this state.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class XGenerationBar {
public:
    static constexpr int kBar = 464, kVisee = 3485, kCode = 1432, kOpenCodes = 1169;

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

    std::function<void(int control)> onChange;

private:
    void Changed(int control) {
        if (onChange) onChange(control);
    }
    std::string m_strVisee, m_strCode;
    std::vector<std::string> m_rows;
};
