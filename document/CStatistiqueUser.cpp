#include "document/CStatistiqueUser.h"

CStatistiqueUser::CStatistiqueUser() : m_dtOpened(platform::DateTime::Now()) {}

void CStatistiqueUser::StampChange() {
    platform::DateTime now = platform::DateTime::Now();
    if (m_dtFirstChange.m_status == platform::DateTime::Null) m_dtFirstChange = now;
    m_dtLastChange = now;
}
