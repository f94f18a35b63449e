// The drawing view and the document as a link sees them, for tests that run
// a link without either: a view that is never busy measuring, and targets
// that take no line or keep the stations filed.
#pragma once

#include "compute/CStationVavo.h"
#include "instruments/XLinkView.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace kst::test {

// Never busy; keeps the station it is told is current.
class QuietLinkView : public XLinkView {
public:
    bool IsProcessingMeasure() const override { return false; }
    void SetCurStation(CStationVavo* station) override { current = station; }
    CStationVavo* current = nullptr;
};

// Measures from `station` and keeps the remote control's rotation flag.
class StationLinkView : public QuietLinkView {
public:
    const CStationVavo* GetCurStation() const override { return station; }
    bool IsRotationRunning() const override { return rotation; }
    void SetRotationRunning(bool running) override { rotation = running; }
    CStationVavo* station = nullptr;
    std::atomic<bool> rotation{false};
};

// Counts the wait cursors shown and removed (from the link thread too).
class CursorLinkView : public QuietLinkView {
public:
    void BeginWaitCursor() override { ++shown; }
    void EndWaitCursor() override { ++removed; }
    std::atomic<int> shown{0}, removed{0};
};

// Takes no received line and files no station.
class NoReceptionTarget : public XReceptionTarget {
public:
    int DispatchReceivedLine(const std::string&, CStationVavo&, CVisee&, CRecepThreadInfo&) override {
        return kNothing;
    }
    CStationVavo* FileReceivedStation(std::unique_ptr<CStationVavo>&) override { return nullptr; }
};

// Takes no received line; keeps every station filed, in order.
class FilingReceptionTarget : public NoReceptionTarget {
public:
    CStationVavo* FileReceivedStation(std::unique_ptr<CStationVavo>& station) override {
        filed.push_back(std::move(station));
        return filed.back().get();
    }
    std::vector<std::unique_ptr<CStationVavo>> filed;
};

} // namespace kst::test
