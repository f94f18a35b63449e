// The command line of the program as the start-up reads it.
//
// The program takes one text: the site to open, with the back-end switch
// "/dwg" or "/dgn" before or after it. The switch counts only as an argument
// of its own, so a site path that holds the same characters stays whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The arguments of the text split at runs of white space, empty pieces dropped.
std::vector<std::string> SplitCommandLine(const std::string& text);

// Looks for "/dwg", then (only when absent) "/dgn", each as a whole argument
// (between blanks or the ends, outside double quotes); the first occurrence
// of the switch found is cut out and the rest trimmed at both ends. dgnSetting
// becomes 0 for "/dwg" and 1 for "/dgn"; without a switch nothing changes.
// True when a switch was found.
bool TakeBackEndSwitch(std::string& commandLine, std::int16_t& dgnSetting);

// The site path of what the switch left: one leading and one trailing double
// quote dropped when present.
std::string SitePathOf(const std::string& commandLine);
