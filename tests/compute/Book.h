// A field book with its stations and computations for the computation
// tests, keeping every message and report line.
#pragma once

#include "compute/CCalculVavo.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "compute/CalculPoints.h"
#include "fieldbook/CVisee.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Radians in one gon: 100 gon, a right angle, give pi/2.
constexpr double kRad = M_PI / 200.0;

// Point lists as blank-separated names, each the first observation of that
// name; an unknown name is refused with a message.
inline bool ReadNames(const CStationDocument& document, std::string_view text, PointList& list) {
    // Blank text gives an empty list and success. On an unknown name the points found before it
    // stay in the list, so a caller has to look at the result first.
    std::istringstream in{std::string(text)};
    for (std::string name; in >> name;) {
        CVisee* v = document.FindVisees({}, name, false);
        if (!v) {
            document.ShowViseeMessage("Point " + name + " inconnu", kMbIconError);
            return false;
        }
        list.points.push_back(v);
    }
    return true;
}

// A field book and its stations, with every message and report line kept.
class Book : public CStationDocument {
public:
    // Held by pointer, so the references that Station, Sight, Known and Calcul hand out stay valid
    // while the vectors grow.
    std::vector<std::unique_ptr<CStationVavo>> stations;
    std::vector<std::unique_ptr<CVisee>> visees;
    std::vector<std::unique_ptr<CCalculVavo>> calculs;
    // Mutable because ShowViseeMessage is const and still has to keep its text.
    mutable std::vector<std::string> messages;
    std::string report;
    int answer = kIdOk; // to OK/Cancel boxes and report lines of level 1
    int yesNo = kIdNo;  // to Yes/No questions
    Tolerances tolerances{0.01, 0.01, 0.02, 0.01, 0.01, 1.5};
    double factor = 1.0;

    CStationVavo& Station(const std::string& name, double x = 0, double y = 0, std::uint16_t flags = 0,
                          double v0 = 0) {
        stations.push_back(std::make_unique<CStationVavo>(this));
        CStationVavo& s = *stations.back();
        s.m_strNumSt = name;
        s.m_dXst = x;
        s.m_dYst = y;
        s.m_nFlags = flags;
        s.m_dV0 = v0;
        return s;
    }
    // A sighting measured without error from (sx, sy, sz) oriented v0 to (px, py, pz).
    CVisee& Sight(const std::string& from, const std::string& to, double sx, double sy, double v0, double px,
                  double py, double sz = 0, double pz = 0) {
        visees.push_back(std::make_unique<CVisee>());
        CVisee& v = *visees.back();
        v.SetDocument(this);
        v.m_strStation = from;
        v.m_strPoint = to;
        // The circle reading is the bearing less the orientation, which can fall below zero: a
        // bearing of 50 with v0 at 380 gives -330, hence the normalising.
        double az = ComputeGisement(sx, sy, px, py) - v0;
        NormalizeGrades(az);
        v.m_dAz = az;
        const double d = std::hypot(px - sx, py - sy);
        // Slope and horizontal distances are all given the plan distance, whatever the height
        // difference.
        v.m_dDsp = v.m_dDh = v.m_dDhc = d;
        // Zenith angle in gon: 10 m away and 10 m up gives 50. Equal heights take 100 directly,
        // which avoids rounding and also covers two identical points, where atan2(0, 0) would give
        // 0.
        v.m_dDz = pz == sz ? 100.0 : std::atan2(d, pz - sz) / kRad;
        return v;
    }
    // A point with coordinates and no station, flagged known in plan; a test that wants it to be
    // moved clears m_nFlags afterwards.
    CVisee& Known(const std::string& point, double x, double y) {
        visees.push_back(std::make_unique<CVisee>());
        CVisee& v = *visees.back();
        v.SetDocument(this);
        v.m_strPoint = point;
        v.m_dXpt = x;
        v.m_dYpt = y;
        v.m_nFlags = CVisee::kKnownXY;
        return v;
    }
    CCalculVavo& Calcul(int type, const std::string& formula, std::uint16_t flags = 0) {
        calculs.push_back(std::make_unique<CCalculVavo>(this));
        calculs.back()->m_nType = static_cast<std::int16_t>(type);
        calculs.back()->m_strFormule = formula;
        calculs.back()->m_wFlags = flags;
        return *calculs.back();
    }
    CStationVavo* Find(const std::string& name) const { return FindStation(name); }
    // Looks for the text anywhere inside a message, so a test may give just the part it cares
    // about.
    bool Said(const std::string& text) const {
        for (const auto& m : messages)
            if (m.find(text) != std::string::npos) return true;
        return false;
    }

    std::size_t GetStationCount() const override { return stations.size(); }
    CStationVavo* GetStationAt(std::size_t i) const override { return stations[i].get(); }
    std::size_t GetViseeCount() const override { return visees.size(); }
    CVisee* GetViseeAt(std::size_t i) const override { return visees[i].get(); }
    std::size_t GetCalculCount() const override { return calculs.size(); }
    CCalculVavo* GetCalculAt(std::size_t i) const override { return calculs[i].get(); }
    void UpdateDrawing(CStationVavo&) override {}
    void AppendStation(std::unique_ptr<CStationVavo>& s) override { stations.push_back(std::move(s)); }
    std::unique_ptr<CStationVavo> DetachStation(CStationVavo* s) override {
        // From the end, where the stations a run made for itself are.
        for (auto it = stations.end(); it != stations.begin();)
            if ((--it)->get() == s) {
                // Moved out before the erase, which would otherwise destroy the station along with
                // its slot.
                auto out = std::move(*it);
                stations.erase(it);
                return out;
            }
        return nullptr;
    }
    Tolerances GetTolerances() const override { return tolerances; }
    XGeneralOptions options;
    const XGeneralOptions& GetViseeOptions() const override { return options; }
    // Counts the calls, so a test can tell that a run marked the data at least once.
    int modified = 0;
    void MarkDataModified() override { ++modified; }
    double GetDistanceScaleFactor() const override { return factor; }
    int ShowViseeMessage(const std::string& text, unsigned style) const override {
        messages.push_back(text);
        // The low four bits of the style choose which prepared answer is given; higher bits play
        // no part.
        return (style & 0x0F) == kMbYesNo ? yesNo : answer;
    }
    // The progress steps shown, and how many progresses are open.
    std::vector<std::pair<int, std::string>> progress;
    // Back at 0 when every progress begun was also ended.
    int openProgress = 0;
    void BeginCalculProgress() override { ++openProgress; }
    void StepCalculProgress(int percent, const std::string& text) override {
        progress.emplace_back(percent, text);
    }
    void EndCalculProgress() override { --openProgress; }
    int VPrintReport(int level, const char* format, va_list args) override {
        char buffer[4096];
        // Formatted once into the buffer because args can be walked only once; a line longer than
        // 4095 characters is cut.
        std::vsnprintf(buffer, sizeof buffer, format, args);
        report += buffer;
        // Report lines of levels 1 and 2 also count as messages, so Said finds them as it finds
        // the boxes.
        if (level == 1 || level == 2) messages.push_back(buffer);
        // Level 1 alone asks something; the other levels get 1, as for OK to go on.
        return level == 1 ? answer : 1;
    }
};

} // namespace
