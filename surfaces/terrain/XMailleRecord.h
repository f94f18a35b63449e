// The MAILLE record of the cut-and-fill report: one face of the measured
// surface with its own share of the six results. The data dictionary binds
// this same record, so a report job reads the computation's values directly.
#pragma once

struct XMailleRecord {
    double m_dXA = 0, m_dYA = 0, m_dZA = 0, m_dXB = 0, m_dYB = 0, m_dZB = 0, m_dXC = 0, m_dYC = 0, m_dZC = 0;
    double m_dVolDeb = 0, m_dVolRem = 0, m_dSurfDeb = 0, m_dSurfRem = 0, m_dSurfHDeb = 0, m_dSurfHRem = 0;
};
