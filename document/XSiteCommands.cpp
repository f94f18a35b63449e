/*
 * Keeps one process-wide list of command runners: registration fills it, and a command walks it in
 * order until a runner of the asked group returns true.
 */
#include "document/XSiteCommands.h"

#include <utility>
#include <vector>

namespace {

struct Registered {
    std::string subsystem;
    XSiteCommandGroup group;
    XSiteCommandRunner runner;
};

std::vector<Registered>& Runners() {
    // Built on first use, so a registration made during static initialisation finds it ready.
    static std::vector<Registered> runners;
    return runners;
}

} // namespace

void RegisterSiteCommands(const std::string& subsystem, XSiteCommandRunner runner, XSiteCommandGroup group) {
    // Name and group must both match, so one subsystem may hold a runner in each group.
    for (Registered& r : Runners())
        if (r.subsystem == subsystem && r.group == group) {
            r.runner = std::move(runner);
            return;
        }
    Runners().push_back({subsystem, group, std::move(runner)});
}

bool RunSiteCommand(std::uint32_t id, CKestDoc* doc, QWidget* parent, XSiteCommandGroup group) {
    // A runner may register another while it runs: the list is read by index.
    for (std::size_t i = 0; i < Runners().size(); ++i)
        if (Runners()[i].group == group && Runners()[i].runner && Runners()[i].runner(id, doc, parent))
            return true;
    return false;
}
