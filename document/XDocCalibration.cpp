#include "document/XDocCalibration.h"

// Out of line, so that the calibration is destroyed where its type is complete.
XDocCalibration::~XDocCalibration() = default;
