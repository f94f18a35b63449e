/*
 * Turns the field book into instrument-style texts, one sight per call, remembering the position
 * and the last station sent between calls. The program-wide instance shares that progress among
 * its users.
 */
#include "fieldwork/SightReplay.h"

#include "compute/CStationVavo.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"

using platform::text::Format;

std::vector<std::string> XSightReplay::NextTexts(const XDocFieldBook& doc) {
    std::vector<std::string> texts;
    if (next >= doc.GetViseeCount()) return texts;
    const CVisee* sight = doc.GetViseeAt(next);
    if (sight && sight->m_strStation != lastStation)
        if (const CStationVavo* station = doc.FindStationByName(sight->m_strStation)) {
            texts.push_back(Format("2=%s 3=%.3lf 4=>", sight->m_strStation.c_str(), station->m_dHt));
            // Remembered only when the station is found; otherwise it is looked up again at the
            // next sight.
            lastStation = sight->m_strStation;
        }
    if (sight)
        texts.push_back(Format("5=%s 7=%.4lf 8=%.4lf 9=%.3lf 4=%s 6=%.4lf>", sight->m_strPoint.c_str(),
                               sight->m_dAz, sight->m_dDz, sight->m_dDsp, sight->m_strCode.c_str(),
                               sight->m_dHp));
    // Moves on even for a null entry, which gives no text.
    ++next;
    return texts;
}

XSightReplay& XSightReplay::Program() {
    static XSightReplay replay;
    return replay;
}
