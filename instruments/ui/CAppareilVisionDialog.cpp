#include "instruments/ui/CAppareilVisionDialog.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

// ---------------------------------------------------------------------------
// The camera and the Bluetooth base.

CAppareilVisionDialog::CAppareilVisionDialog(CAppareil& driver, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_driver(driver) {}
