// What the reports ask the user outside their own windows: the printer
// set-up.
#pragma once

class QWidget;

// Runs the set-up and keeps the printer chosen (OK) or changes nothing.
bool DoPrinterSetup(QWidget* parent);
