// The commands the subsystems' windows run on the current site, whatever
// view is active: each subsystem registers its own runner once at start-up
// (Register<Subsystem>Commands in its ui folder), and the main window's
// routing asks them in their registration order. The site's operations are
// asked before the active view, so that a view taking the same command
// never hides them; the other commands after it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CKestDoc;
class QWidget;

// Runs the command (or counts it while the ribbon probes) and says true when
// it was the runner's; doc is the current site, null without one.
using XSiteCommandRunner = std::function<bool(std::uint32_t id, CKestDoc* doc, QWidget* parent)>;

// When the main window's routing asks a runner.
enum class XSiteCommandGroup {
    kAfterView,  // once the active view has passed the command
    kBeforeView, // before the active view is given it
};

// Registers the subsystem's runner in its group; a subsystem registered
// again in the same group keeps its place there and takes the new runner.
void RegisterSiteCommands(const std::string& subsystem, XSiteCommandRunner runner,
                          XSiteCommandGroup group = XSiteCommandGroup::kAfterView);
// The first runner of the group that takes id; false when none does.
bool RunSiteCommand(std::uint32_t id, CKestDoc* doc, QWidget* parent,
                    XSiteCommandGroup group = XSiteCommandGroup::kAfterView);
