// Dialog 8571 "Références externes": the site's plans shown as external
// references, sorted by a header click; a click in the first column shows
// or hides one; the buttons attach new plans, delete, show, merge, copy or
// report the selected ones, centre the view on the first, bind it to
// another file, show its levels, fit it again on its pairs, or carry them
// to another coordinate system.
#pragma once

#include "ui/GModalDialog.h"
#include "view/CReferenceManager.h"
#include "view/ReferencePlacement.h"
#include "view/ui/ViewAsks.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::drawing {
class DgnDatabase;
}

struct XProjectionChange;

class CKestDoc;
class QTreeWidget;
class XRef;

class CReferenceExterneDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 8571;
    static constexpr int kList = 1173, kAttach = 22, kDetach = 23, kShow = 24, kZoom = 825, kLevels = 849,
                         kGeoref = 976, kBrowse = 1054, kMerge = 3584, kChangeSystem = 11007,
                         kSaveTransformed = 4395, kExportPoints = 4396, kExportDeviations = 4517;
    static constexpr int kImageRole = 0x0100 + 7;

    CReferenceExterneDialog(CKestDoc& doc, QWidget* parent = nullptr);

    CReferenceManager& Manager() { return m_manager; }
    // Dialog 11313 on the change; false on Cancel.
    std::function<bool(XProjectionChange&)> m_askProjectionChange;
    // "&Attacher": the plans chosen (DWG-style filter when dwgMode, else
    // DGN), in the dialog's order; empty on Cancel.
    std::function<std::vector<std::string>(bool dwgMode)> m_askReferenceFiles;
    // Where the surveyor is and where the screen looks, for the offer to
    // move a plan just attached.
    std::function<XReferenceSite()> m_site;
    // "&Zoom": the view centred on the world point, its scale kept (none:
    // the button is greyed).
    std::function<void(const double world[3])> m_centreView;

    // The windows of later folders the dialog opens (view/ui/ViewAsks.h).
    using OtherDialogs = XReferenceOtherDialogs;
    static OtherDialogs& Others();

    void Attach();
    // True when the view was centred (the dialog then closes as cancelled).
    bool Zoom(const std::vector<XRef*>& selected);
    // The levels of the first selected reference that has its attachment.
    void ShowLevels(const std::vector<XRef*>& selected);
    // Dialog 866 on each selected reference; true when one of them ended
    // with OK.
    bool Georeference(const std::vector<XRef*>& selected);
    QTreeWidget* List() const;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void Refresh();
    void ClickCell(int row, int column);
    void ClickHeader(int column);
    std::vector<XRef*> Selected() const;

protected:
    bool OnInitDialog() override;

private:
    void UpdateButtons();

    CKestDoc& m_doc;
    CReferenceManager m_manager;
    std::vector<XRef*> m_rows;
};
