// "Modifications des polylignes": arcs made of segments, long polylines cut,
// two-vertex polylines made lines.
#pragma once

#include "ui/GModalDialog.h"
#include "view/XOptionDialogs.h"

class CDialogModifierEntites : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 461;
    static constexpr int kArcs = 3816, kChord = 1103, kCut = 1406, kMaxVertices = 1407, kTwoVertex = 1408;
    // The options change only on OK.
    explicit CDialogModifierEntites(XPolylineEditOptions& options, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

private:
    XPolylineEditOptions& m_options;
    XPolylineEditOptions m_edited;
};
