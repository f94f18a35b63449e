/*
 * Zeroes the sums and inverts the height range before measuring.
 */
#include "entities/XEntityMesures.h"

void XEntityMesures::Reset() {
    for (double& s : m_sums)
        s = 0;
    m_zMin = 100000.0;
    m_zMax = -100000.0;
}
