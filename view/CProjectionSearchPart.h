// The coordinate systems in whose area the centre of the drawing view lies:
// the centre taken as plane coordinates of each system of the table, its
// geographic position tested against the system's definition zone.
#pragma once

#include "view/CCadView.h"

#include <functional>
#include <string>

class CTableParametresProjection;

// " - " and the name of every system with a definition zone (four non-zero
// bounds) that holds the point, in table order; empty when none does.
std::string FindProjectionsAt(const CTableParametresProjection& table, double x, double y);
// The text shown for that result.
std::string ProjectionSearchText(const std::string& found);

class CProjectionSearchPart : public XViewPart {
public:
    static constexpr const char* kCommandScope = "ProjectionSearch";
    static constexpr int kCmdProjectionSearch = 34734;

    explicit CProjectionSearchPart(CCadView& view);

    bool OnViewCommand(int command) override;
    std::string CommandScope() const override { return kCommandScope; }

    // The table ("Gps.cfg"; false, the table empty, without it) and where the
    // answer goes (the status line and its popup).
    std::function<bool(CTableParametresProjection&)> m_loadTable;
    std::function<void(const std::string&)> m_show;

private:
    CCadView& m_view;
};
