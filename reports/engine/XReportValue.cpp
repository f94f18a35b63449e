/*
 * Holds one report value as a type code plus a union, with texts kept apart in a string.
 * FromVariable fills it from a dictionary variable; the number, size and equality functions then
 * switch on m_nType to choose the member to read. That code must therefore match the member last
 * written.
 */
#include "reports/engine/XReportValue.h"

#include "settings/XDico.h"

#include <cmath>

double XReportValue::AsDouble() const {
    switch (m_nType) {
    case 1:
        return m_data.s;
    case 2:
        return m_data.l;
    case 3:
        return m_data.f;
    case 4:
        return m_data.d;
    case 6:
        // Type 6 is read back as signed: 0xFFFFFFFF gives -1 here, while type 7 would give
        // 4294967295.
        return static_cast<std::int32_t>(m_data.u);
    case 7:
        return m_data.u;
    case 9:
        return m_data.dt.day;
    default:
        return 0;
    }
}

const void* XReportValue::Address() const {
    // A text yields the address of the std::string object, not of its characters. Either pointer
    // lies inside this value and lives no longer than it.
    if (m_nType == 5) return &m_strText;
    return m_data.raw;
}

bool XReportValue::FromVariable(const XDicoVariable& v) {
    Clear();
    if (!v.m_pAddress) return false;
    XDicoValue holder;
    const int type = v.GetValue(holder);
    switch (type) {
    case 1:
        m_data.s = holder.m_nShort;
        break;
    case 2:
        m_data.l = holder.m_nLong;
        break;
    case 3:
        m_data.f = holder.m_fFloat;
        break;
    case 4:
        m_data.d = holder.m_dDouble;
        break;
    case 5:
        m_strText = holder.m_strText;
        break;
    case 6:
        m_data.u = holder.m_nDay;
        break;
    case 7:
        m_data.u = holder.m_time.GetSeconds();
        break;
    case 9:
        m_data.dt.day = holder.m_dateTime.m_dt;
        m_data.dt.status = holder.m_dateTime.m_status;
        break;
    default:
        return false;
    }
    // The type is set last, so after a refused type HasValue() stays false.
    m_nType = static_cast<std::int16_t>(type);
    return true;
}

std::size_t ReportValueSize(int type) {
    switch (type) {
    case 1:
        return 2;
    case 2:
    case 3:
    case 6:
    case 7:
        return 4;
    case 4:
        return 8;
    case 9:
        return 16;
    default:
        return 0;
    }
}

std::size_t XReportValue::SpoolSize() const {
    // ReportValueSize gives 0 for texts, so they are measured here: "abc" takes 4 bytes.
    return m_nType == 5 ? m_strText.size() + 1 : ReportValueSize(m_nType);
}

bool operator==(const XReportValue& a, const XReportValue& b) {
    if (a.m_nType != b.m_nType) return false;
    switch (a.m_nType) {
    case 0:
        return true;
    case 1:
        return a.m_data.s == b.m_data.s;
    case 2:
        return a.m_data.l == b.m_data.l;
    case 6:
    case 7:
        return a.m_data.u == b.m_data.u;
    case 3:
        return a.m_data.f == b.m_data.f;
    case 4:
        return a.m_data.d == b.m_data.d;
    case 5:
        return a.m_strText == b.m_strText;
    case 9:
        if (a.m_data.dt.status != b.m_data.dt.status) return false;
        // Equal non-zero statuses match for 2 alone; two values of status 1 differ.
        if (a.m_data.dt.status != 0) return a.m_data.dt.status == 2;
        // The tolerance is half a second in days (0.5 / 86400), so times 0.4 s apart are equal.
        return std::fabs(a.m_data.dt.day - b.m_data.dt.day) < 5.787037037037037e-6;
    default:
        return false;
    }
}
