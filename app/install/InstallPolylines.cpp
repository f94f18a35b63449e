/*
 * Copies the chord distance from the options into the current display settings, then installs the
 * polyline maker and surface operations.
 */
#include "app/install/Install.h"

#include "entities/XDisplaySettings.h"
#include "settings/XGeneralOptions.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/terrain/InstallSurfaceOperations.h"

void InstallPolylines(const XGeneralOptions& options) {
    XDisplaySettings::Current().chordDistance = options.m_dDistanceCorde;
    InstallPolylineMaker();
    InstallSurfaceOperations();
}
