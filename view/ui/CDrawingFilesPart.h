// The drawing view's commands that bring scanned maps in from their
// calibration files and write the PGOC file of the surveyed networks. Each
// runs its dialogs through the hooks below, set to the real ones by the
// constructor and replaced by tests.
#pragma once

#include "view/CCadView.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CKestDoc;
class QWidget;

class CDrawingFilesPart : public XViewPart {
public:
    static constexpr const char* kCommandScope = "DrawingFiles";
    static constexpr int kCmdRasterCalibration = 6955;
    static constexpr int kCmdPgocExport = 34306;

    // view may be null (no repaint then).
    CDrawingFilesPart(CKestDoc& doc, XCadView* view, QWidget* window);

    bool OnViewCommand(int command) override;
    std::string CommandScope() const override { return kCommandScope; }

    // The calibration files chosen, in the dialog's order; empty on Cancel.
    std::function<std::vector<std::filesystem::path>()> m_askCalibrationFiles;
    // The question 57760 (true for Yes).
    std::function<bool(const std::string&)> m_askYesNo;
    // The PGOC file to write, proposed name given; nothing on Cancel.
    std::function<std::optional<std::filesystem::path>(const std::string& proposed)> m_askPgocFile;
    // Dialog 11310: the projection code; empty on Cancel.
    std::function<std::string()> m_askProjection;
    // An information shown to the user.
    std::function<void(const std::string&)> m_inform;

    void PlaceCalibratedRasters();
    void ExportPgoc();

private:
    CKestDoc& m_doc;
    XCadView* m_pView;
    QWidget* m_pWindow;
};
