// The surface operations that the program installs at start-up, installed
// once for these tests, which call them through the polyline's members.
#include "surfaces/terrain/InstallSurfaceOperations.h"

namespace {

const bool installed = (InstallSurfaceOperations(), true);

} // namespace
