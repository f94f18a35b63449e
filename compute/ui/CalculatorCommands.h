// The calculators' commands of the ribbon: the point-calculation assistant,
// the triangle and distance calculators and the five storm-water ones; and
// the computation by abscissa and ordinate.
#pragma once

#include <cstdint>

class CKestDoc;
class QWidget;

// True when the command is one of them (run, or counted while the ribbon
// probes).
bool RunCalculatorCommand(std::uint32_t id, CKestDoc* doc, QWidget* parent);
// Makes these commands the site's (document/XSiteCommands.h), and the
// computation by abscissa and ordinate the site's operation, asked before
// the active view.
void RegisterCalculatorCommands();
