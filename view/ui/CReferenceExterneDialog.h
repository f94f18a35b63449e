// Dialog 8571 "Références externes": the site's plans shown as external
// references, sorted by a header click; a click in the first column shows
// or hides one; the buttons delete, show, merge, copy or report the
// selected ones, bind the first to another file, or carry them to another
// coordinate system. Attaching, zooming, levels and the georeferencing
// stay greyed here.
#pragma once

#include "ui/GModalDialog.h"
#include "view/CReferenceManager.h"

#include <cstdint>
#include <functional>
#include <vector>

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

    CReferenceManager m_manager;
    std::vector<XRef*> m_rows;
};
