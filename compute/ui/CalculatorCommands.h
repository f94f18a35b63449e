// The calculators' commands of the ribbon: the point-calculation assistant,
// the triangle and distance calculators and the five storm-water ones.
#pragma once

#include <cstdint>

class CKestDoc;
class QWidget;

// True when the command is one of them (run, or counted while the ribbon
// probes).
bool RunCalculatorCommand(std::uint32_t id, CKestDoc* doc, QWidget* parent);
// Makes these commands the site's (document/XSiteCommands.h).
void RegisterCalculatorCommands();
