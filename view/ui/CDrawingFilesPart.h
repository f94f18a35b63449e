// The drawing view's commands that load drawings as background maps, save
// the drawing, list it to the report, bring scanned maps in from their calibration files, write
// the PGOC file of the surveyed networks and open the site's media. Each
// runs its dialogs through the hooks below, set to the real ones by the
// constructor and replaced by tests.
#pragma once

#include "view/CCadView.h"
#include "view/ReferencePlacement.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CKestDoc;
class QWidget;
class XAutocadPeer;

class CDrawingFilesPart : public XViewPart {
public:
    static constexpr const char* kCommandScope = "DrawingFiles";
    static constexpr int kCmdRasterCalibration = 6955;
    static constexpr int kCmdPgocExport = 34306;
    static constexpr int kCmdLoadDrawings = 6056;
    static constexpr int kCmdSaveDrawing = 6063;
    static constexpr int kCmdListDrawing = 6786;
    static constexpr int kCmdTransferToCad = 6353;
    static constexpr int kCmdImportFromCad = 6354;
    static constexpr int kCmdFondsDePlan = 34053;
    static constexpr int kCmdSaveModifiedMaps = 34762;
    static constexpr int kCmdReferences = 847;
    static constexpr int kCmdImportDrawing = 6064;
    static constexpr int kCmdMultimediaExplorer = 34701;
    // The frame's refresh of the drawing views.
    static constexpr int kCmdRefreshViews = 32851;

    // view may be null (no repaint then).
    CDrawingFilesPart(CKestDoc& doc, XCadView* view, QWidget* window);

    bool OnViewCommand(int command) override;
    std::string CommandScope() const override { return kCommandScope; }
    // The transfers to and from the CAD program need it running: greyed
    // while its windows cannot be found.
    bool IsCommandEnabled(int command) const override;

    // The calibration files chosen, in the dialog's order; empty on Cancel.
    std::function<std::vector<std::filesystem::path>()> m_askCalibrationFiles;
    // The question 57760 (true for Yes).
    std::function<bool(const std::string&)> m_askYesNo;
    // The PGOC file to write, proposed name given; nothing on Cancel.
    std::function<std::optional<std::filesystem::path>(const std::string& proposed)> m_askPgocFile;
    // Dialog 11310: the projection code; empty on Cancel.
    std::function<std::string()> m_askProjection;
    // The drawings to load, in the dialog's order (DWG-style filter when
    // dwgMode, else DGN); empty on Cancel. Any number of files.
    std::function<std::vector<std::filesystem::path>(bool dwgMode)> m_askDrawingFiles;
    // The ribbon brought up to date with the document after a load.
    std::function<void()> m_refreshRibbon;
    // An information shown to the user.
    std::function<void(const std::string&)> m_inform;
    // The running CAD program (none: this platform's, which finds none).
    XAutocadPeer* m_pAutocadPeer = nullptr;
    // Dialog 9286 on the site's background maps; true when the drawing
    // views are to be refreshed after it.
    std::function<bool()> m_runFondDePlanDialog;
    // Dialog 8571 on the site's external references, the same way.
    std::function<bool()> m_runReferencesDialog;
    // The waits between the scripts, in milliseconds.
    std::function<void(int)> m_pause;
    // Dialog 448: false on Cancel; true when the "Autocad 2000" form is
    // asked for.
    std::function<bool(bool& version2000)> m_askImportVersion;
    // The size of a file, -1 when there is none.
    std::function<std::int64_t(const std::string& path)> m_fileSize;
    std::function<void()> m_beep;

    void PlaceCalibratedRasters();
    void ExportPgoc();
    // Each chosen file becomes a background map (the number of a map of
    // that path, else the lowest free one) and is imported in turn.
    void LoadDrawings();
    // The drawing written through the save dialog; true when written.
    bool SaveDrawing();
    // The report lists every entity (with its parent) and every
    // observation with the coded objects it is a node of.
    void ListDrawing();
    // The drawing handed to the running CAD program: written to the
    // exchange file in the program folder, then inserted there exploded
    // at its base point by pasted scripts. False when nothing was sent.
    bool TransferToCad();
    // The exchange drawing: "acadexp.dxf" in the program folder, or in the
    // temporary folder when the program folder cannot be written.
    static std::string ExchangeFilePath();
    // The drawing open in the running CAD program brought in: the program
    // is asked to write it to the exchange file, which is imported once two
    // polls see the same size. False (and a beep) when nothing came after
    // about 26 polls, or when no program runs (54227).
    bool ImportFromAutocad();
    // Polls every 2 s until two polls in a row see the same size above 0;
    // false once polls without any data pushed the count past 50 (2 each,
    // a new size setting it to 1).
    static bool WaitForTransferFile(const std::function<std::int64_t()>& size,
                                    const std::function<void(int)>& pause);
    // Where the surveyor is (the link's last observation and its age) and
    // the world point at the centre of the view, for a plan just attached.
    XReferenceSite ReferenceSite() const;

private:
    CKestDoc& m_doc;
    XCadView* m_pView;
    QWidget* m_pWindow;
};
