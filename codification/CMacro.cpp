/*
 * Splits a macro text into numbered parameters and later rebuilds it with the values the operator
 * gave. Parse fills the prompts, values and defaults in step, so parameter n is at index n - 1 of
 * each. Expand and Substitute then call the installed dialog, which changes the values in place,
 * before the text is written out. The dialog is one function shared by all macros.
 */
#include "codification/CMacro.h"

#include "codification/XCodeDocument.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cctype>

KST_IMPLEMENT_SERIAL(CMacro, "CMacro", 1)

namespace {

CMacro::ParameterDialog& Dialog() {
    static CMacro::ParameterDialog dialog;
    return dialog;
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The number of one or two digits at pos; its length in digits, 0 for none.
int ReadNumber(const std::string& text, std::size_t pos, int& n) {
    int len = 0;
    n = 0;
    // Two digits at most: "$123" is read as parameter 12 followed by the text "3".
    while (len < 2 && pos + len < text.size() && IsDigit(text[pos + len])) {
        n = n * 10 + (text[pos + len] - '0');
        ++len;
    }
    return len;
}

} // namespace

CMacro::ParameterDialog CMacro::SetParameterDialog(ParameterDialog dialog) {
    ParameterDialog previous = std::move(Dialog());
    Dialog() = std::move(dialog);
    return previous;
}

bool CMacro::Parse(const std::string& source, XCodeDocument* document) {
    std::string text = source;
    if (!text.empty() && text.back() == '*') {
        text.pop_back();
        m_nFlag = 0;
    }
    m_strText = text;
    m_nParamCount = 0;
    m_arrPrompts.clear();
    m_arrValues.clear();
    m_arrDefaults.clear();
    std::size_t pos = 0;
    while ((pos = text.find('$', pos)) != std::string::npos) {
        int n = 0;
        const int len = ReadNumber(text, pos + 1, n);
        // Parameters are declared in rising order from 1, and any other "$n" is passed over. In
        // "$1+$1*$2" the second "$1" is a repeat, so the count ends at 2; in "$2$1" only "$1" is
        // declared.
        if (len == 0 || n != m_nParamCount + 1) {
            ++pos;
            continue;
        }
        ++m_nParamCount;
        std::size_t after = pos + 1 + len;
        std::string prompt, def;
        if (after < text.size() && text[after] == '[') {
            const std::size_t close = text.find(']', after + 1);
            if (close == std::string::npos) {
                const std::string& message = GetString(53239);
                if (document)
                    document->ShowMessage(message, 64);
                else
                    XShowMessage(64, message);
                return false;
            }
            const std::string inside = text.substr(after + 1, close - after - 1);
            const std::size_t colon = inside.find(':');
            // Without a colon the whole text is the prompt and the default stays empty. Only the
            // first colon splits: "[a:b:c]" gives prompt "a" and default "b:c".
            prompt = inside.substr(0, colon);
            if (colon != std::string::npos) def = inside.substr(colon + 1);
            after = close + 1;
        }
        m_arrPrompts.push_back(prompt);
        m_arrValues.push_back(def);
        m_arrDefaults.push_back(def);
        pos = after;
    }
    return true;
}

bool CMacro::Expand(std::string& text, XCodeDocument* document) {
    if (m_nParamCount == 0) return true;
    return Substitute(text, document);
}

bool CMacro::Substitute(std::string& text, XCodeDocument* document) {
    if (m_nParamCount == 0) return true;
    // A missing dialog counts as a cancel, and text is left untouched because it is assigned only
    // at the end.
    if (!Dialog() || !Dialog()(*this, document)) return false;
    std::string out;
    const std::string& src = m_strText;
    for (std::size_t i = 0; i < src.size();) {
        int n = 0;
        const int len = src[i] == '$' ? ReadNumber(src, i + 1, n) : 0;
        // A "$" that names no known parameter is copied as plain text; the digits after it follow
        // on the next turns.
        if (len == 0 || n == 0 || n > static_cast<int>(m_arrValues.size())) {
            out += src[i++];
            continue;
        }
        std::size_t end = i + 1 + len;
        if (len == 1 && end < src.size() && src[end] == '[') {
            const std::size_t close = src.find(']', end);
            end = close == std::string::npos ? src.size() : close + 1;
        }
        // The value goes in as it stands: a "$1" inside it is not replaced again.
        out += m_arrValues[n - 1];
        i = end;
    }
    text = out;
    return true;
}
