// Installs the surface operations of this library as the ones XPolyline's
// and XMaille's members of the same names call (once at start-up).
#pragma once

void InstallSurfaceOperations();
