// Captures what the settings layer shows, for the tests of the formulas and
// the text substitution.
#pragma once

#include "settings/XMessageHook.h"

#include <string>
#include <vector>

namespace kst::test {

struct ShownMessage {
    unsigned int style;
    std::string text;
};

class MessageCapture {
public:
    MessageCapture() {
        m_previous = SetXMessageHandler([this](unsigned int style, const std::string& text) {
            shown.push_back({style, text});
            return kIdOk;
        });
    }
    ~MessageCapture() { SetXMessageHandler(std::move(m_previous)); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    std::vector<ShownMessage> shown;

private:
    XMessageHandler m_previous;
};

} // namespace kst::test
