// The command line: the current tool's prompt followed by what the user is
// typing, shown in a yellow box in the top-left corner of the view's frame.
// The texts live here; the window that shows them (view/ui) is told through
// the refresh handler, and without one the texts stay stored.
#pragma once

#include <functional>
#include <string>

class XCommandWnd {
public:
    void SetPrompt(const std::string& prompt);
    void SetInput(const std::string& input);
    const std::string& GetPrompt() const { return m_strPrompt; }
    const std::string& GetInput() const { return m_strInput; }
    // 8 removes the last character; codes from 32 are appended; others are ignored.
    void AddChar(unsigned code);
    void Clear();
    // printf-style; the text may be of any length.
    void SetPromptFormat(const char* format, ...);
    // The prompt and the typed text in one line.
    std::string Text() const { return m_strPrompt + m_strInput; }

    // Shows the box with the text, or hides it for an empty text.
    std::function<void(const std::string& text)> m_refresh;
    // The box shown again as it stands (an activated view's).
    void Show() { Refresh(); }

private:
    void Refresh();
    std::string m_strPrompt;
    std::string m_strInput;
};
