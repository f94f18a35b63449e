/*
 * Hands the whole installation over to the field book geodesy dialogs.
 */
#include "app/install/Install.h"

#include "compute/ui/ComputeAsks.h"

void InstallCompute() {
    InstallFieldBookGeodesyDialogs();
}
