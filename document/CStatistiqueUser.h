// One period of use of a site by one operator: when it was opened, first
// changed and last changed.
#pragma once

#include "platform/archive/DateTime.h"
#include "platform/archive/Serializable.h"

#include <string>

class CStatistiqueUser : public platform::Serializable {
    KST_DECLARE_SERIAL(CStatistiqueUser)
public:
    CStatistiqueUser();

    // Storing a record whose first change is null stamps both change dates
    // with the opening date first.
    void Serialize(platform::Archive& ar) override;
    // Whole minutes from the first to the last change when above 5, else 0;
    // 0 while nothing changed.
    long WorkMinutes() const;

    // The stamp every change of the document gives the current record.
    void StampChange();

    // The clock of the stamps; tests fix it to compare files byte for byte.
    static platform::DateTime Now();
    static void SetClock(platform::DateTime (*clock)());

    std::string m_strUser;
    platform::DateTime m_dtOpened;
    platform::DateTime m_dtFirstChange{0.0, platform::DateTime::Null};
    platform::DateTime m_dtLastChange{0.0, platform::DateTime::Null};
};
