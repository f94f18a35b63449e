// The commands the subsystems' windows run on the current site, whatever
// view is active: each subsystem registers its own runner once at start-up
// (Register<Subsystem>Commands in its ui folder), and the main window's
// routing asks them in their registration order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CKestDoc;
class QWidget;

// Runs the command (or counts it while the ribbon probes) and says true when
// it was the runner's; doc is the current site, null without one.
using XSiteCommandRunner = std::function<bool(std::uint32_t id, CKestDoc* doc, QWidget* parent)>;

// Registers the subsystem's runner; a subsystem registered again keeps its
// place and takes the new runner.
void RegisterSiteCommands(const std::string& subsystem, XSiteCommandRunner runner);
// The first runner that takes id; false when none does.
bool RunSiteCommand(std::uint32_t id, CKestDoc* doc, QWidget* parent);
