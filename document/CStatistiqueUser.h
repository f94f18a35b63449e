// One period of use of a site by one operator: when it was opened, first
// changed and last changed.
#pragma once

#include "platform/archive/DateTime.h"

#include <string>

class CStatistiqueUser {
public:
    CStatistiqueUser();

    // The stamp every change of the document gives the current record.
    void StampChange();

    std::string m_strUser;
    platform::DateTime m_dtOpened;
    platform::DateTime m_dtFirstChange{0.0, platform::DateTime::Null};
    platform::DateTime m_dtLastChange{0.0, platform::DateTime::Null};
};
