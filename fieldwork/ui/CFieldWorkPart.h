// The drawing view's field work as a part of the view: it owns the view's
// CFieldWork, takes the messages the links post to the view's window (the
// view brings each to the interface thread first), makes the view the
// document's link view, lays the measure bar over the view's window and
// keeps the view's stake-out with its dialogs.
#pragma once

#include "fieldwork/CFieldWork.h"
#include "fieldwork/Implantation.h"
#include "view/CCadView.h"

#include <QPointer>

#include <memory>

class CDetectionCommands;
class CFramePaneButtons;
class CStationSetup;
class CMesureDialog;
class XPaneDialog;
class QTimer;
class QWidget;
struct XOverlayInputs;

class CFieldWorkPart : public XViewPart {
public:
    // window: the view's window, parent of the measure bar (none: no bar).
    CFieldWorkPart(CKestDoc& doc, CCadView& view, QWidget* window);
    ~CFieldWorkPart() override;

    // The commands of the field work and of its stake-out; the view's table
    // (kCommandScope) names those a button sends.
    bool OnViewCommand(int command) override;
    std::string CommandScope() const override { return kCommandScope; }
    // The stake-out's update rules.
    bool IsCommandEnabled(int command) const override;
    int CommandCheck(int command) const override;
    static constexpr const char* kCommandScope = "CFieldWorkPart";
    // The connection commands of the main instrument and of the antenna.
    static constexpr int kCmdConnexion = 6183, kCmdLocalisationGps = 32943;
    // "Calibration...", "Satellites..." and "Calibration Bulle".
    static constexpr int kCmdCalibration = 6934, kCmdSatellites = 9405, kCmdCalibrationBulle = 9407;
    // "Paramétrer": how the pole's electronic bubble is taken into account.
    static constexpr int kCmdParametrerBulle = 34659;
    // "Pile des codes ouverts": the open codes, one chosen to go to.
    static constexpr int kCmdPileCodesOuverts = 6250;
    void OnPileCodesOuverts();
    void OnCalibration();
    void OnParametrerBulle();
    void OnCalibrationBulle();
    void OnSatellites();
    bool StakeOutPoint(const double point[3]) override;
    // Enter on the view's empty command line measures (or records) while
    // the instrument is connected and no drawing tool of its own waits.
    bool OnCommandLineKey(unsigned key, const std::string& commandText) override;
    bool StakeOutEntity(XEntity* entity, const double picked[3], int kind) override;
    void ResetStakeOutTarget() override { m_implantation.ResetTarget(); }
    // The coding of a point: the field work's station, entry switch and the
    // prism height its next measurement takes.
    bool HasCurrentStation() const override { return m_work.m_pCurStation != nullptr; }
    const CStationVavo* CurrentStation() const override { return m_work.m_pCurStation; }
    bool IsCodeKeyboardOn() const override { return m_work.m_bSaisie; }
    void SetPrismHeight(double height) override { m_work.m_dHauteurPrisme = height; }
    CFieldWork& Work() { return m_work; }
    CImplantation& Implantation() { return m_implantation; }
    CStationSetup& Setup() { return *m_setup; }
    CMesureDialog* Bar() const;
    // The parent of the part's dialogs (the view's window).
    QWidget* DialogParent() const { return m_pWindow; }
    platform::WindowHandle Handle() const { return m_hWnd; }
    // In pane mode the main frame's docked pane shows the pictures (the
    // pane outlives the view).
    void UseFramePane(XPaneDialog* pane);
    // The measure button (4054) the measuring state shows its pictures on:
    // the view's measure bar's, or the frame pane's when the bar is in pane
    // mode. A button of neither changes nothing.
    void SetMeasureButtonWindow(QWidget* button);
    // The entry chosen in the ribbon's list of open codes (-1: none); the
    // application installs it with its ribbon.
    static std::function<int()> s_openCodeListIndex;
    // The field work of a view, none when it has no such part.
    static CFieldWorkPart* Of(const CCadView& view);
    // The detection commands and their update rules.
    CDetectionCommands* Detection() const { return m_detection.get(); }
    bool OnDetectionCommand(int command);
    bool IsDetectionCommandEnabled(int command) const;
    int DetectionCommandCheck(int command) const;
    static bool HoldsDetectionCommand(int command);
    // The ribbon's edit of the sounder's last line.
    static constexpr int kEditSondeur = 34761;
    // The measured point taken by the drawing tool that waits for one: -1
    // when none took it, 0 when it was removed, 1 when it stays.
    int HandToTool(CVisee& observation);

private:
    // The instrument commands' tools, the companion program's selection and
    // the view's turn.
    void InstallInstrumentHooks(CCadView& view);
    // The drawing tools' side of the field work and the ribbon's edits
    // (CFieldWorkPartTools.cpp).
    void InstallToolHooks();
    // "&Hauteur prisme..." (6350) and "&Numéro de point..." (6361).
    void OnHauteurPrisme();
    void OnNumeroPoint();
    // What the view's overlay shows of the field work: the measure bar's
    // place, the station and the last measurement, the stake-out.
    void FillOverlayInputs(XOverlayInputs& in);
    void InstallDetection(CCadView& view, QWidget* window);

    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XDocLinks& m_links;
    XDocDrawing& m_drawing;
    XDocCalibration& m_calibration;
    CCadView* m_pView = nullptr;
    CFieldWork m_work;
    // The view's stake-out, beside the field work whose mode it shares.
    CImplantation m_implantation;
    // The station set-up and the resection sights it collects.
    std::unique_ptr<CStationSetup> m_setup;
    platform::WindowHandle m_hWnd = 0;
    // The view's window, parent of the dialogs.
    QWidget* m_pWindow = nullptr;
    QPointer<CMesureDialog> m_bar;
    std::unique_ptr<CFramePaneButtons> m_pFramePane;
    // Watches the GNSS stream for a silence (a second apart).
    std::unique_ptr<QTimer> m_streamWatch;
    std::unique_ptr<CDetectionCommands> m_detection;
};
