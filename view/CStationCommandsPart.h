// The drawing view's field-work commands that need no instrument session of
// their own: a station created by hand (6249) and the data collector's menu
// (7154 to 7158, 7161, 7162). The station dialog is a window, reached through
// m_runStationDialog, which the view's window layer installs.
#pragma once

#include "view/CCadView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CKestDoc;
class CRecepThreadInfo;
class CStationVavo;

// The name offered for a new station: the last station's name with its
// trailing number counted up (ST9 gives ST10, BASE gives BASE1), "ST1" when
// the document has none.
std::string ProposeStationName(const CKestDoc& doc);

// Where a station's name finds its coordinates: the station of its base
// name, else the first observation of the full name, else the defaults
// (1000, 5000, 100). X and Y are kept when the user gave them (bit 0), Z
// when bit 1 is set.
void LookUpStationName(const CKestDoc& doc, CStationVavo& station);

// The instrument height as typed: false, height unchanged, when the text is
// not a number (a typo must not become 0 m).
bool ParseInstrumentHeight(const std::string& text, double& height);

// Why a new station cannot be confirmed: 0 when it can, else the text id
// (53129 no name, 54233 a station of that name exists).
std::uint32_t CheckNewStation(const CKestDoc& doc, const CStationVavo& station);

// One command of the data collector's menu on the document's main link:
// true when the command was one of them, whether or not it could act. The
// toggles act only on a data-collector link, the two sentences only while
// both of its pipes are open.
bool RunCollectorCommand(CRecepThreadInfo& link, int command);

class CStationCommandsPart : public XViewPart {
public:
    static constexpr const char* kCommandScope = "StationCommands";
    static constexpr int kCmdCreateStation = 6249;
    static constexpr int kCmdSensors = 7154;
    static constexpr int kCmdTacStatus = 7155;
    static constexpr int kCmdGpsStatus = 7156;
    static constexpr int kCmdNtrip = 7157;
    static constexpr int kCmdPhone = 7158;
    static constexpr int kCmdSurveyStyle = 7161;
    static constexpr int kCmdProject = 7162;

    CStationCommandsPart(CKestDoc& doc, CCadView& view);

    bool OnViewCommand(int command) override;
    std::string CommandScope() const override { return kCommandScope; }
    bool IsCommandEnabled(int command) const override;

    // Station creation; returns the station filed, null when cancelled.
    CStationVavo* CreateStation();

    // Dialog 415 on the station being created: true on OK.
    std::function<bool(CStationVavo&)> m_runStationDialog;
    // The new station becomes the view's current one (the field work keeps
    // it); nothing when no field work is attached.
    std::function<void(CStationVavo*)> m_makeCurrentStation;

private:
    CKestDoc& m_doc;
    CCadView& m_view;
};
