// The developer's replay of the field book through the main link: each
// sight is handed to the link's reception as the text an instrument would
// have sent, its station first when the station changes. Field work never
// records these by accident: the command answers in developer mode only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class XDocFieldBook;

struct XSightReplay {
    std::size_t next = 0;    // the next sight of the field book
    std::string lastStation; // the station last sent
    // The texts that replay the next sight (its station's first when it
    // changed and is found), the counter moved on; empty past the last one.
    std::vector<std::string> NextTexts(const XDocFieldBook& doc);
    // The program's one replay.
    static XSightReplay& Program();
};
