/*
 * Points the tools' static menu hook at the popup runner, instantiated for their item type.
 */
#include "view/ui/LocalToolMenu.h"

#include "view/CLocalTool.h"

void InstallLocalToolMenu() {
    CLocalTool::s_runMenu = &RunToolMenu<CLocalTool::MenuItem>;
}
