// What a link's data show over and over (a position that cannot be
// converted, ...) is told once each time the link starts, not once per line:
// every start of a link's thread opens a new round of notices for it.
#pragma once

#include <string_view>

class CRecepThreadInfo;

// A new start of the link's thread (called as the thread is made).
void NoteLinkStart(const CRecepThreadInfo& link);
// True the first time the topic is asked for the link since its last start
// (a null link counts as one link of its own); false afterwards.
bool TellOncePerLinkStart(const CRecepThreadInfo* link, std::string_view topic);
