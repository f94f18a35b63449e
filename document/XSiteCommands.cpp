#include "document/XSiteCommands.h"

#include <utility>
#include <vector>

namespace {

struct Registered {
    std::string subsystem;
    XSiteCommandRunner runner;
};

std::vector<Registered>& Runners() {
    static std::vector<Registered> runners;
    return runners;
}

} // namespace

void RegisterSiteCommands(const std::string& subsystem, XSiteCommandRunner runner) {
    for (Registered& r : Runners())
        if (r.subsystem == subsystem) {
            r.runner = std::move(runner);
            return;
        }
    Runners().push_back({subsystem, std::move(runner)});
}

bool RunSiteCommand(std::uint32_t id, CKestDoc* doc, QWidget* parent) {
    // A runner may register another while it runs: the list is read by index.
    for (std::size_t i = 0; i < Runners().size(); ++i)
        if (Runners()[i].runner && Runners()[i].runner(id, doc, parent)) return true;
    return false;
}
