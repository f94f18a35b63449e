// The drawing windows' exports and the drawing recovery reach their dialogs
// here, installed at start-up: the PDF export dialog, the SVG save dialog,
// and the audit window of a recovery.
#pragma once

void InstallExchangeHooks();
