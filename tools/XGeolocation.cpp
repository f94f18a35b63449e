#include "tools/XGeolocation.h"

#include "entities/XRef.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"

#include <cmath>

XGeolocation::XGeolocation(XRef& reference) : m_reference(reference) {}

XGeolocation::~XGeolocation() = default;

void XGeolocation::Fill() {
    m_rows.clear();
    m_selected.clear();
    const auto& pairs = m_reference.m_homologousPoints;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // A free-standing row: it belongs to no field book.
        auto row = std::make_unique<CVisee>();
        row->m_dXpt = pairs[i]->m_rawPoint[0];
        row->m_dYpt = pairs[i]->m_rawPoint[1];
        row->m_dZpt = pairs[i]->m_rawPoint[2];
        row->m_strPoint = platform::text::Format("PC%03d", static_cast<int>(i + 1));
        m_rows.push_back(std::move(row));
        m_selected.push_back(!pairs[i]->m_excluded);
    }
    m_bComputed = false;
}

XGeolocation::Result XGeolocation::Calculer() {
    int count = 0;
    for (bool s : m_selected)
        count += s ? 1 : 0;
    if (count < 2) return kTooFewRows;
    auto& pairs = m_reference.m_homologousPoints;
    for (std::size_t i = 0; i < pairs.size(); ++i)
        pairs[i]->m_excluded = !(i < m_selected.size() && m_selected[i]);
    m_reference.ComputeHelmert();
    const CHelmert& fit = m_reference.m_helmert;
    if (fit.GetCount() > 0)
        for (std::size_t i = 0; i < pairs.size() && i < m_rows.size(); ++i) {
            double x = 0, y = 0;
            fit.Convert(pairs[i]->m_rawPoint[0], pairs[i]->m_rawPoint[1], &x, &y);
            m_rows[i]->m_dEcartXY = std::hypot(pairs[i]->m_fieldPoint[0] - x, pairs[i]->m_fieldPoint[1] - y);
        }
    m_bComputed = true;
    return kDone;
}

void XGeolocation::SupprimerSelection() {
    auto& pairs = m_reference.m_homologousPoints;
    for (std::size_t i = m_selected.size(); i-- > 0;) {
        if (!m_selected[i]) continue;
        if (i < pairs.size()) pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < m_rows.size()) m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(i));
        m_selected.erase(m_selected.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

XGeolocation::Result XGeolocation::Appliquer() {
    if (!m_bComputed) return kNotComputed;
    return m_reference.ApplyHelmert(true) ? kDone : kCannotApply;
}
