/*
 * Holds the installed dialog in a static built on first use and forwards the mode to it.
 */
#include "fieldwork/GnssPreferencesDialog.h"

namespace {
XGnssPreferencesDialog& TheDialog() {
    static XGnssPreferencesDialog dialog;
    return dialog;
}
} // namespace

void SetGnssPreferencesDialog(XGnssPreferencesDialog dialog) {
    TheDialog() = std::move(dialog);
}

int RunGnssPreferencesDialog(int mode) {
    return TheDialog() ? TheDialog()(mode) : 2;
}
