#include "view/XCommandWnd.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

void XCommandWnd::SetPrompt(const std::string& prompt) {
    m_strPrompt = prompt;
    Refresh();
}

void XCommandWnd::SetInput(const std::string& input) {
    m_strInput = input;
    Refresh();
}

void XCommandWnd::AddChar(unsigned code) {
    if (code == 8) {
        if (m_strInput.empty()) return;
        // A UTF-8 character may take several bytes: remove them all.
        std::size_t n = m_strInput.size() - 1;
        while (n > 0 && (static_cast<unsigned char>(m_strInput[n]) & 0xC0) == 0x80)
            --n;
        m_strInput.erase(n);
        Refresh();
    } else if (code >= 32) {
        if (code < 0x80) {
            m_strInput += static_cast<char>(code);
        } else if (code < 0x800) {
            m_strInput += static_cast<char>(0xC0 | (code >> 6));
            m_strInput += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            m_strInput += static_cast<char>(0xE0 | ((code >> 12) & 0x0F));
            m_strInput += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            m_strInput += static_cast<char>(0x80 | (code & 0x3F));
        }
        Refresh();
    }
}

void XCommandWnd::Clear() {
    m_strPrompt.clear();
    m_strInput.clear();
    if (m_refresh) m_refresh({});
}

void XCommandWnd::SetPromptFormat(const char* format, ...) {
    va_list args, copy;
    va_start(args, format);
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> buffer(n > 0 ? n + 1 : 1, '\0');
    if (n > 0) std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    SetPrompt(buffer.data());
}

void XCommandWnd::Refresh() {
    const std::string t = Text();
    if (t.empty()) {
        Clear();
        return;
    }
    if (m_refresh) m_refresh(t);
}
