/*
 * Puts a calibration back to its default-constructed values: no samples, three zeros.
 */
#include "compute/CPoleCalibration.h"

void CPoleCalibration::Clear() {
    m_samples.clear();
    m_dValue1 = m_dValue2 = m_dValue3 = 0.0;
}
