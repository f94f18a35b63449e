#include "app/install/Install.h"

#include "compute/ui/CGeodesieDialog.h"

void InstallCompute() {
    InstallFieldBookGeodesyDialogs();
}
