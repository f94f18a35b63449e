// What the rule books ask of the windows: the ".chg" file dialogs, which
// start in the libraries folder when asked, and the status-bar progress of a
// run with its Escape test between rules.
#pragma once

#include <functional>
#include <string>

// librariesFolder gives the libraries folder of the application. An asker or
// run observer installed before (the tests') stays.
void InstallRuleBookWindows(std::function<std::string()> librariesFolder);
