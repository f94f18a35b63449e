/*
 * Passes the installation of the selection criteria on to XCadDocCritere.
 */
#include "app/install/Install.h"

#include "document/XCadDocCritere.h"

void InstallSelectionCriteria() {
    XCadDocCritere::InstallCurrent();
}
