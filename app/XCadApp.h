// The application object's CAD half: the angle convention shared by every
// angle the user types or reads, the operators of the session and the themes
// of the codification.
//
// User angles are grads or degrees, counted from an origin (0 or pi/2) and
// clockwise or counter-clockwise; inside the program every bearing is radians
// in [0, 2 pi), counter-clockwise from the x axis. The stored flag bits are
// those of the angle settings section: bit value 1 counter-clockwise (clear:
// clockwise), 4 decimal degrees, 8 grads (XAngleFlags). The default word 10
// with origin pi/2 gives grads clockwise from north.
//
// The settings block is the general options record, read at start and
// written at exit; the angle origin and flags live in it.
//
// The long operations of the document show their progress through it: the
// gauge and text panes of the status bar, and for work that can stop also a
// modal progress dialog with its Cancel button. Operations may nest; each
// Begin is closed by its own End. Only the interface thread shows anything.
#pragma once

#include "app/XWinApp.h"
#include "document/XAppServices.h"
#include "settings/XGeneralOptions.h"
#include "settings/XOptionSections.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class XDialogInfo;
class XStatusBarProgress;

class XCadApp : public XWinApp, public XAppServices {
public:
    static constexpr double kPi = 3.141592653589793;
    static constexpr double kTwoPi = 6.283185307179586;

    XCadApp();
    ~XCadApp() override;

    double AngleToRadian(double angle) const override;
    double RadianToAngle(double radian) const override;
    double AngleUnitToRadian(double angle) const override;
    double RadianToAngleUnit(double radian) const override;
    std::string GetOperatorNames() const override { return m_strOperateurs; }
    void BeginProgress(const std::string& caption) override;
    void StepProgress(int percent, const std::string& text) override;
    void EndProgress() override;
    void BeginCancellableProgress(const std::string& caption) override;
    // True when the dialog of an open cancellable progress was cancelled.
    bool IsProgressCancelled() const override;
    // The progress levels open now (0 when none).
    std::size_t ProgressDepth() const { return m_progress.size(); }

    // The operators of "users.ini" in the program folder: one name a line,
    // Windows-1252, every leading byte below "A" or above 0x7F cut off.
    // Lines left empty by the cut are skipped.
    static std::vector<std::string> ParseUsersFile(std::string_view bytes);
    // Asks for the operators among those of "users.ini" (or among names when
    // there is no such file) through the login dialog; true when the start
    // may go on. No file and no names: true, nothing asked. A file that
    // cannot be read: false.
    virtual bool SelectUser(const std::vector<std::string>* names);
    // The chosen operators, joined by "/"; also the user of the open site's
    // current usage record.
    void SetOperatorNames(const std::string& names);
    // The program's folders and files. A folder the user can move is its
    // setting when the store holds one (its final "/" removed or added as
    // each getter says), else its default: the program folder's for what
    // the program ships, the user's data for what he writes (the program
    // folder is read-only). Each setter writes its setting unchanged; true
    // when written.
    //
    // ".\Bibliotheques" without final "/", else the program's "BIBLIO".
    static std::string GetBibliothequesPath();
    // ".\Config\" with a final "/", else the program's "config/".
    static std::string GetConfigPath();
    // ".\Dessin" without final "/", else "$XDG_DATA_HOME/Quorvane/Dessin/".
    static std::string GetDessinPath();
    // The geodesy data: ".\etc\", else the program's "etc/".
    static std::string GetEtcPath();
    // ".\Modeles" without final "/", else the program's "MODELES".
    static std::string GetModelesPath();
    // The instrument drivers (".\Pilote\", else the user's "Pilotes/").
    static std::string GetPilotePath();
    // The working folder of the sites: ".\Travail" without final "/", else
    // "$XDG_DATA_HOME/Quorvane/Travail/".
    static std::string GetWorkingPath();
    static std::string GetDefaultWorkingPath();
    // ".\Scenes" without final "/", else the folder "Scenes" beside the
    // program folder, resolved, or "" when there is none.
    static std::string GetScenesPath();
    // ".\Pendrake" without final "/", else "Pendrake/maps" beside the
    // program folder, resolved, or "".
    static std::string GetPendrakeMapsPath();
    // Fixed: the program's "Drivers/", "gdal/", "Symb/", "Caster.cfg" and
    // "GSM.cfg"; the downloaded updates in "$XDG_CACHE_HOME/Quorvane/Update/".
    static std::string GetDriversPath();
    static std::string GetGdalPath();
    static std::string GetSymbPath();
    static std::string GetUpdatePath();
    static std::string GetCasterFile();
    static std::string GetGsmFile();
    // The coordinate-system table of the geodesy data.
    static std::string GetGpsConfigFile();
    static bool SetBibliothequesPath(const std::string& folder);
    static bool SetConfigPath(const std::string& folder);
    static bool SetDessinPath(const std::string& folder);
    static bool SetModelesPath(const std::string& folder);
    static bool SetPendrakeMapsPath(const std::string& folder);
    static bool SetPilotePath(const std::string& folder);
    static bool SetScenesPath(const std::string& folder);
    static bool SetWorkingPath(const std::string& folder);
    // The same for the folders below, which reach them through XAppServices.
    std::string GetProgramFolder(XProgramFolder folder) const override;
    bool SetProgramFolder(XProgramFolder folder, const std::string& path) override;
    // True when every "|"-separated component of the path, from the last
    // one back, is a theme of the codification.
    bool IsKnownThemePath(std::string_view path) const;

    // The operator login dialog: offered names and the current choice in,
    // the confirmed choice ("/"-joined) out, or nothing on Cancel.
    std::function<std::optional<std::string>(const std::vector<std::string>&, const std::string&)>
        m_userLoginDialog;

    // 180 when the user works in degrees, else 200.
    double AngleUnit() const;
    bool IsClockwise() const { return (m_options.m_wFlagsAngles & kAngleCounterClockwise) == 0; }

    XGeneralOptions m_options;
    std::string m_strOperateurs;
    std::vector<std::string> m_arrThemes;
    std::uint64_t m_nGdiToken = 0;

protected:
    // The window a progress dialog disables while it is open; null for the
    // active window.
    virtual QWidget* ProgressOwner() const { return nullptr; }

private:
    // One open progress; the panes and the dialog go with it.
    struct XProgressLevel {
        std::unique_ptr<XStatusBarProgress> bar;
        std::unique_ptr<XDialogInfo> dialog;
    };
    void OpenProgress(const std::string& caption, bool cancellable);
    std::vector<XProgressLevel> m_progress;
};
