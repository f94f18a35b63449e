/*
 * Installs four of the surfaces' dialogs: attributes and drawing generation take document and
 * parent, vertex numbering and profiles the parent alone.
 */
#include "surfaces/ui/SurfaceAsks.h"

#include "surfaces/ui/CGenererDessinDialog.h"
#include "surfaces/ui/CInsertAttributsDialog.h"
#include "surfaces/ui/CNumeroSommetDialog.h"
#include "surfaces/ui/ProfilDialogs.h"

void InstallSurfaceDialogs(CKestDoc& doc, QWidget* parent) {
    InstallInsertAttributesDialog(doc, parent);
    InstallGenererDessinDialog(doc, parent);
    InstallNumeroSommetDialog(parent);
    InstallProfilDialogs(parent);
}
