/*
 * Shows and edits the settings of an instrument link: its serial line, its driver file and port,
 * and the import of new drivers from the catalogue. The connection dialog works directly on the
 * caller's link: picking a driver reloads it from the driver file, and that in turn rebuilds the
 * port list, the visible controls and the picture. The serial dialog instead leaves its port alone
 * until ValidateData copies the controls back. Further dialogs are reached through a shared set of
 * callbacks, and an empty callback counts as a cancelled dialog. InstallLinkDialogs hooks
 * everything up, so it has to run before other code asks for these dialogs.
 */
#include "instruments/ui/LinkDialogs.h"

#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "fielddata/ui/LinkSideDialogs.h"
#include "geodesy/GeodesyServices.h"
#include "instruments/CGPSParam.h"
#include "instruments/COMMSection.h"
#include "instruments/CRS232.h"
#include "instruments/CommandTemplate.h"
#include "instruments/GPSSection.h"
#include "instruments/LinkKinds.h"
#include "instruments/RS232Section.h"
#include "instruments/ui/CLookupStringArrayDialog.h"
#include "instruments/ui/InstrumentFieldDialogs.h"
#include "instruments/ui/LinkSubDialogs.h"
#include "instruments/ui/ReceiverDialogs.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/io/IoError.h"
#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/DialogScaling.h"
#include "ui/XMessageBox.h"
#include "ui/controls/CPictureEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// Bounds the COM entries of both port lists, the one in the serial dialog and the one PortNames
// builds.
constexpr int kComPorts = 99;
constexpr std::uint32_t kModeWifi = 5;
// Driver-file lines of the antenna constants, CMDOffsetMobile and
// CMDOffsetMobileSurPrisme.
constexpr int kLineOffsetMobile = 311;
constexpr int kLineOffsetMobileSurPrisme = 315;

// The entries of the line settings' lists and the codes they stand for.
constexpr std::array<const char*, 15> kBaudRates = {"110",   "300",   "600",    "1200",   "2400",
                                                    "4800",  "9600",  "14400",  "19200",  "38400",
                                                    "56000", "57600", "115200", "128000", "256000"};
// Consecutive from 5, because ValidateData computes the size as 5 plus the index: entry 3 gives 8
// bits. A gap or another order here would store wrong sizes.
constexpr std::array<const char*, 4> kByteSizes = {"5", "6", "7", "8"};
// "Paire", "Impaire", "Sans", "Mark", "Espace" (texts 53589 to 53593).
constexpr std::array<std::uint8_t, 5> kParityCodes = {XDcb::kEvenParity, XDcb::kOddParity, XDcb::kNoParity,
                                                      XDcb::kMarkParity, XDcb::kSpaceParity};
// The index is itself the code stored in the DCB: 0 for 1 stop bit, 1 for 1.5 and 2 for 2. The
// order therefore cannot change.
constexpr std::array<const char*, 3> kStopBits = {"1", "1.5", "2"};
// "Enabble", "Disable", "Handshake", "Toggle" (texts 54016 to 54019).
constexpr std::array<std::uint32_t, 4> kHandshakeCodes = {XDcb::kControlEnable, XDcb::kControlDisable,
                                                          XDcb::kControlHandshake, XDcb::kRtsControlToggle};

// The one shared set of callbacks. As a function-local static it is built at first use, so code
// running during static initialisation can already fill it.
XLinkSubDialogs& SubDialogs() {
    static XLinkSubDialogs dialogs;
    return dialogs;
}

std::string Text(std::uint32_t id) {
    std::string text;
    XLoadStringMessage(id, text);
    return text;
}

// Null when the template has no such control or when it is of another class, which is why callers
// test the result before using it. Check and Edit behave the same way.
QComboBox* Combo(const GDialog& d, int id) {
    return qobject_cast<QComboBox*>(d.GetDlgItem(id));
}
QCheckBox* Check(const GDialog& d, int id) {
    return qobject_cast<QCheckBox*>(d.GetDlgItem(id));
}
QLineEdit* Edit(const GDialog& d, int id) {
    return qobject_cast<QLineEdit*>(d.GetDlgItem(id));
}

// The texts must have consecutive ids in the order of the matching code table, since the entry's
// index is later used to look up the code.
void FillCombo(QComboBox* combo, std::uint32_t firstTextId, std::size_t count) {
    if (!combo) return;
    combo->clear();
    for (std::size_t i = 0; i < count; ++i)
        combo->addItem(QString::fromStdString(Text(firstTextId + static_cast<std::uint32_t>(i))));
}

// count lets a list use only the leading codes of a table. The result -1 leaves the combo without
// a selection, and ValidateData then keeps the value the port already had.
template <typename Codes> int IndexOfCode(const Codes& codes, std::size_t count, unsigned code) {
    for (std::size_t i = 0; i < count && i < codes.size(); ++i)
        if (codes[i] == code) return static_cast<int>(i);
    return -1;
}

// The first entry beginning with the text, -1 when none does.
int FindPrefix(const QComboBox* combo, const QString& text) {
    // The combo must not be null. The match is case-sensitive and the first hit wins, so the order
    // of the entries matters; an empty text matches entry 0.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(text)) return i;
    return -1;
}

// A missing field reads as 0, so where 0 would overwrite a useful value the caller has to test for
// the control first.
long Number(const QLineEdit* edit) {
    return edit ? platform::text::ToLong(edit->text().toStdString()) : 0;
}

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    // equivalent() recognises one folder under two spellings but needs both to exist. When it
    // reports an error the code falls through to comparing the normalised paths, which may have
    // missing parts.
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// The "*.sta" files of a folder, by name.
std::vector<std::string> DriverFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing: the loop just ends,
    // and the names gathered so far, possibly none, are returned.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        // More than 4 characters are required, so a file called just ".sta" is left out. The
        // extension is compared without regard to case.
        if (name.size() > 4 && platform::text::EqualsNoCase(name.substr(name.size() - 4), ".sta"))
            names.push_back(name);
    }
    // Directory order is unspecified, so sorting keeps the lists stable between runs. The
    // comparison is by byte value, which puts "Z.sta" before "a.sta".
    std::sort(names.begin(), names.end());
    return names;
}

// The driver's picture, drawn by a picture window laid over the dialog's
// picture control (made at the first picture).
void ShowPicture(QWidget* control, const std::string& path, bool found) {
    if (!control) return;
    // Looks for the picture window made by an earlier call, so each control gets one at most. The
    // control is its Qt parent and deletes it.
    auto* picture = control->findChild<CPictureEx*>(QString(), Qt::FindDirectChildrenOnly);
    if (!picture) {
        picture = new CPictureEx(control);
        picture->setGeometry(control->rect());
        picture->show();
    }
    // The old picture is dropped before the new one is tried; a driver without a picture then does
    // not keep showing the previous driver's.
    picture->Unload();
    if (found && picture->LoadFile(path)) picture->Draw();
    picture->update();
}

// The dialog kit's set-up runs without the screen scaling of large-font
// layouts: the driver dialogs are laid out around their pictures.
class NoScaling {
public:
    // Remembers the setting found on entry and puts that back on destruction, even when an
    // exception leaves the block. Keep the object in a narrow scope around the base class set-up,
    // because the switch is global.
    NoScaling() : m_scaling(IsDialogScalingEnabled()) { SetDialogScalingEnabled(false); }
    ~NoScaling() { SetDialogScalingEnabled(m_scaling); }
    NoScaling(const NoScaling&) = delete;
    NoScaling& operator=(const NoScaling&) = delete;

private:
    bool m_scaling;
};

// A script named by a driver line, taken only as a plain file name.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// Copies a file of the catalogue over one of the driver folder through a
// temporary file renamed over it, so that a failed copy leaves the old
// driver whole; false with the system's reason.
bool CopyDriverFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& reason) {
    // Cleared so that an old error is not reported as the reason for this one. If the stream fails
    // without setting errno, ENOENT is used.
    errno = 0;
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        reason = platform::io::FormatSystemError(errno ? errno : ENOENT);
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole file is read before the target is touched, so a read error returns here with the
    // target unchanged.
    if (in.bad()) {
        reason = platform::io::FormatSystemError(EIO);
        return false;
    }
    try {
        platform::ReplaceFileContents(to, bytes);
    } catch (const std::system_error& e) {
        reason = platform::io::FormatSystemError(e.code().value());
        return false;
    }
    return true;
}

bool IsClick(std::uint32_t wParam) {
    return platform::CommandCode(wParam) == platform::kNotifyClicked;
}
bool IsSelChange(std::uint32_t wParam) {
    return platform::CommandCode(wParam) == platform::kNotifySelChange;
}

} // namespace

// --- Paramétrage port série ---

CProtocoleDialog::CProtocoleDialog(CRS232& port, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_port(port) {}

bool CProtocoleDialog::OnInitDialog() {
    GModalDialog::OnInitDialog();
    const XDcb& dcb = m_port.Dcb;
    if (QComboBox* ports = Combo(*this, kPortId)) {
        ports->clear();
        for (int i = 1; i <= kComPorts; ++i)
            ports->addItem(QStringLiteral("COM%1").arg(i));
        // A name that is not in the list, such as "USB", falls back to COM1, and confirming the
        // dialog then stores COM1 in the port.
        const int at = ports->findText(QString::fromStdString(m_port.PortName));
        ports->setCurrentIndex(at >= 0 ? at : 0);
    }
    // Selects the entry by the digits of the value: a rate of 9600 finds "9600", while 250000
    // finds nothing and leaves the list unselected, so that confirming keeps 250000.
    auto fillTexts = [this](int id, const auto& entries, unsigned value) {
        QComboBox* combo = Combo(*this, id);
        if (!combo) return;
        combo->clear();
        for (const char* e : entries)
            combo->addItem(QString::fromLatin1(e));
        combo->setCurrentIndex(FindPrefix(combo, QString::number(value)));
    };
    fillTexts(kBaudId, kBaudRates, dcb.BaudRate);
    fillTexts(kByteSizeId, kByteSizes, dcb.ByteSize);
    auto fillCodes = [this](int id, std::uint32_t firstText, const auto& codes, std::size_t count,
                            unsigned code) {
        QComboBox* combo = Combo(*this, id);
        FillCombo(combo, firstText, count);
        if (combo) combo->setCurrentIndex(IndexOfCode(codes, count, code));
    };
    fillCodes(kParityId, 53589, kParityCodes, kParityCodes.size(), dcb.Parity);
    // Three codes only: "Toggle", the fourth, exists for RTS but not for DTR.
    fillCodes(kDtrId, 54016, kHandshakeCodes, 3, dcb.fDtrControl);
    fillCodes(kRtsId, 54016, kHandshakeCodes, kHandshakeCodes.size(), dcb.fRtsControl);
    if (QComboBox* stop = Combo(*this, kStopBitsId)) {
        stop->clear();
        for (const char* e : kStopBits)
            stop->addItem(QString::fromLatin1(e));
        // A code outside the table, 3 for instance, shows no selection rather than reading past
        // the list.
        stop->setCurrentIndex(dcb.StopBits < kStopBits.size() ? dcb.StopBits : -1);
    }
    const std::pair<int, bool> boxes[] = {{kCtsOutId, dcb.fOutxCtsFlow != 0},
                                          {kDsrOutId, dcb.fOutxDsrFlow != 0},
                                          {kDsrSensitivityId, dcb.fDsrSensitivity != 0},
                                          {kXonOutId, dcb.fOutX != 0},
                                          {kXonInId, dcb.fInX != 0},
                                          {kTxContinueId, dcb.fTXContinueOnXoff != 0}};
    for (const auto& [id, on] : boxes)
        if (QCheckBox* box = Check(*this, id)) box->setChecked(on);
    // The characters as their numbers: an XOFF of 19 is not a printable text.
    const std::pair<int, long> numbers[] = {{kXonLimId, dcb.XonLim},
                                            {kXoffLimId, dcb.XoffLim},
                                            {kXonCharId, static_cast<unsigned char>(dcb.XonChar)},
                                            {kXoffCharId, static_cast<unsigned char>(dcb.XoffChar)},
                                            {kTimeOutId, m_port.ReadTimeOut[2]}};
    for (const auto& [id, value] : numbers)
        if (QLineEdit* edit = Edit(*this, id)) edit->setText(QString::number(value));
    return true;
}

// Changes the controls only; the port follows in ValidateData. The dtr and rts numbers are list
// positions, not DCB codes: 0 is enable and 2 is handshake in kHandshakeCodes. The RTS/CTS preset
// thus sets DTR to enable, RTS to handshake, ticks the CTS box and unticks the other five.
void CProtocoleDialog::ApplyPreset(int buttonId) {
    struct Preset {
        int button, dtr, rts;
        std::initializer_list<int> checked;
    };
    static const Preset presets[] = {{kPresetNoneId, 0, 0, {}},
                                     {kPresetXonXoffId, 0, 0, {kXonOutId, kXonInId}},
                                     {kPresetRtsCtsId, 0, 2, {kCtsOutId}},
                                     {kPresetDtrDsrId, 2, 0, {kDsrOutId}}};
    for (const Preset& p : presets) {
        if (p.button != buttonId) continue;
        if (QComboBox* dtr = Combo(*this, kDtrId)) dtr->setCurrentIndex(p.dtr);
        if (QComboBox* rts = Combo(*this, kRtsId)) rts->setCurrentIndex(p.rts);
        // All six boxes are visited, so those the preset does not name are cleared and nothing
        // remains from an earlier preset.
        for (int id : {kCtsOutId, kDsrOutId, kDsrSensitivityId, kXonOutId, kXonInId, kTxContinueId})
            if (QCheckBox* box = Check(*this, id))
                box->setChecked(std::find(p.checked.begin(), p.checked.end(), id) != p.checked.end());
    }
}

bool CProtocoleDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // Until the window is created, commands go straight to the base class.
    if (IsCreated() && IsClick(wParam)) {
        const int id = platform::CommandId(wParam);
        if (id == kPresetNoneId || id == kPresetDtrDsrId || id == kPresetRtsCtsId || id == kPresetXonXoffId) {
            ApplyPreset(id);
            return true;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

bool CProtocoleDialog::ValidateData() {
    XDcb& dcb = m_port.Dcb;
    // Only the low byte is kept: 275 is stored as 19. The step through an unsigned byte lets codes
    // above 127 survive in the signed field: 200 is held as -56, and OnInitDialog casts it back to
    // show 200.
    dcb.XonChar = static_cast<std::int8_t>(static_cast<std::uint8_t>(Number(Edit(*this, kXonCharId)) & 0xFF));
    dcb.XoffChar =
        static_cast<std::int8_t>(static_cast<std::uint8_t>(Number(Edit(*this, kXoffCharId)) & 0xFF));
    // Both limits are 16-bit fields, and larger entries wrap: 70000 is stored as 4464.
    dcb.XonLim = static_cast<std::uint16_t>(Number(Edit(*this, kXonLimId)) & 0xFFFF);
    dcb.XoffLim = static_cast<std::uint16_t>(Number(Edit(*this, kXoffLimId)) & 0xFFFF);
    // Tested separately because Number gives 0 for a missing field, which would wipe the read
    // time-out.
    if (const QLineEdit* timeOut = Edit(*this, kTimeOutId))
        m_port.ReadTimeOut[2] = static_cast<std::uint16_t>(Number(timeOut) & 0xFFFF);
    // Gives -1 for a missing control or an empty selection. Each use below then skips its
    // assignment, so a value the lists cannot show survives a confirmation.
    auto selected = [this](int id) {
        const QComboBox* combo = Combo(*this, id);
        return combo ? combo->currentIndex() : -1;
    };
    if (const int i = selected(kDtrId); i >= 0 && i < 3) dcb.fDtrControl = kHandshakeCodes[i];
    if (const int i = selected(kParityId); i >= 0 && i < static_cast<int>(kParityCodes.size()))
        dcb.Parity = kParityCodes[i];
    if (const int i = selected(kStopBitsId); i >= 0 && i < static_cast<int>(kStopBits.size()))
        dcb.StopBits = static_cast<std::uint8_t>(i);
    if (const int i = selected(kRtsId); i >= 0 && i < static_cast<int>(kHandshakeCodes.size()))
        dcb.fRtsControl = kHandshakeCodes[i];
    // The index refers to kBaudRates because OnInitDialog filled the list from that table in
    // order. The entries must remain plain digits for stoul.
    if (const int i = selected(kBaudId); i >= 0)
        dcb.BaudRate = static_cast<std::uint32_t>(std::stoul(kBaudRates[i]));
    if (const int i = selected(kByteSizeId); i >= 0) dcb.ByteSize = static_cast<std::uint8_t>(5 + i);
    // Set at each confirmation whatever parity is chosen, since no control of this dialog shows
    // it.
    dcb.fParity = 1;
    auto checked = [this](int id) -> std::uint32_t {
        const QCheckBox* box = Check(*this, id);
        return box && box->isChecked() ? 1 : 0;
    };
    dcb.fTXContinueOnXoff = checked(kTxContinueId);
    dcb.fOutxCtsFlow = checked(kCtsOutId);
    dcb.fOutxDsrFlow = checked(kDsrOutId);
    dcb.fDsrSensitivity = checked(kDsrSensitivityId);
    dcb.fOutX = checked(kXonOutId);
    dcb.fInX = checked(kXonInId);
    if (const QComboBox* ports = Combo(*this, kPortId); ports && ports->currentIndex() >= 0)
        m_port.PortName = ports->currentText().toStdString();
    return true;
}

// --- Connexion à un appareil de mesures ---

void SetLinkSubDialogs(XLinkSubDialogs dialogs) {
    // Replaces the whole set at once: a callback left empty in the new set is gone, even if the
    // former set had it.
    SubDialogs() = std::move(dialogs);
}

const XLinkSubDialogs& LinkSubDialogs() {
    return SubDialogs();
}

// Keeps a reference to the link, which must outlive the dialog. The link changes while the user
// browses, and some buttons write the driver file at once, so cancelling does not bring back the
// earlier state.
CReceptionContinuDialog::CReceptionContinuDialog(const std::string& settingsName, CRecepThreadInfo& link,
                                                 QWidget* parent, bool portSettingsAlt)
    : GModalDialog(kTemplateId, parent), m_settingsName(settingsName), m_link(link),
      m_portSettingsAlt(portSettingsAlt) {}

// The result depends on FormatFichier, so the driver must have been read first. Two families have
// a single fixed name; the others get COM1 to COM99 in ascending order, which SelectPort relies
// on, followed by the special names.
std::vector<std::string> CReceptionContinuDialog::PortNames(const CRecepThreadInfo& link) {
    if (link.FormatFichier == links::kFamilyTsm) return {"TSMPIPE"};
    if (link.FormatFichier == links::kFamilyDistoBt4) return {"DISTOBT4"};
    std::vector<std::string> names;
    for (int i = 1; i <= kComPorts; ++i)
        names.push_back("COM" + std::to_string(i));
    if (link.FormatFichier == links::kFamilyTrimbleSdk) names.push_back("USB");
    names.push_back("BLUETOOTH");
    return names;
}

bool CReceptionContinuDialog::OnInitDialog() {
    // Comes first because the stored settings supply the driver name that is looked up in the list
    // below.
    ReadKeyCOMM(m_settingsName, m_link);
    // Importing copies from one folder to the other, so the button is hidden when both are the
    // same folder.
    ShowControl(kAddDriverId, !SameFolder(GetEtcPath(), GetPilotePath()));
    FillDriverList();
    // When the stored driver is no longer in the folder, the first one takes its place, in the
    // list and in the link alike.
    if (!SelectDriverStartingWith(m_link.PilotFileName)) {
        if (QComboBox* drivers = Combo(*this, kDriverListId); drivers && drivers->count() > 0) {
            drivers->setCurrentIndex(0);
            m_link.PilotFileName = drivers->itemText(0).toStdString();
        }
    }
    ShowDriverFields();
    for (int id : kSmartBubbleIds)
        ShowControl(id, false);
    {
        NoScaling unscaled;
        GModalDialog::OnInitDialog();
    }
    // Needs the selection made above: it reads the chosen driver and sets the ports, buttons and
    // picture to match.
    OnDriverChanged();
    return true;
}

void CReceptionContinuDialog::FillDriverList() {
    QComboBox* drivers = Combo(*this, kDriverListId);
    if (!drivers) return;
    drivers->clear();
    for (const std::string& name : DriverFiles(GetPilotePath()))
        drivers->addItem(QString::fromStdString(name));
}

bool CReceptionContinuDialog::SelectDriverStartingWith(const std::string& prefix) {
    QComboBox* drivers = Combo(*this, kDriverListId);
    if (!drivers) return false;
    const QString text = QString::fromStdString(prefix);
    const int n = drivers->count();
    // With three entries the indices tried are 1, 2, 0; with one entry, just 0; with none the loop
    // does not run, so the modulo never divides by zero. An empty prefix matches the first index
    // tried. Full names include ".sta", so "Rover.sta" does not match "Rover-X5.sta".
    for (int k = 1; k <= n; ++k) {
        const int i = k % n;
        if (drivers->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            drivers->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// An empty string means that no driver is selected; the callers test for it before building a path
// or reading a file.
std::string CReceptionContinuDialog::SelectedDriver() const {
    const QComboBox* drivers = Combo(*this, kDriverListId);
    return drivers && drivers->currentIndex() >= 0 ? drivers->currentText().toStdString() : std::string();
}

void CReceptionContinuDialog::ShowControl(int id, bool shown) {
    if (QWidget* w = GetDlgItem(id)) w->setVisible(shown);
}

void CReceptionContinuDialog::ShowPortList(bool shown) {
    ShowControl(kPortListId, shown);
    ShowControl(kPortLabelId, shown);
}

void CReceptionContinuDialog::ShowDriverFields() {
    if (QWidget* label = GetDlgItem(kDriverLabelId))
        platform::SetControlText(label, QString::fromStdString(m_link.CMDlibelle));
    if (QLineEdit* address = Edit(*this, kAddressId))
        address->setText(QString::fromStdString(m_link.CMDCOOMAdresseBluetooth));
}

// Reloads the link from the selected driver and brings all dependent controls into line. The
// reading has to come first, since the port names, the visible buttons and the picture depend on
// the family and protocol it yields.
void CReceptionContinuDialog::OnDriverChanged() {
    const std::string chosen = SelectedDriver();
    if (chosen.empty()) return;
    m_link.PilotFileName = chosen;
    QComboBox* ports = Combo(*this, kPortListId);
    if (ports) ports->clear();
    if (!m_link.ReadPilotFile(false)) {
        // A driver that cannot be read ends the dialog as cancelled, with the name cleared so that
        // the link does not go on naming it.
        m_link.PilotFileName.clear();
        EndDialog(platform::kIdCancel);
        return;
    }
    if (ports)
        for (const std::string& name : PortNames(m_link))
            ports->addItem(QString::fromStdString(name));
    // A GPS sensor link shows no port list, and a Trimble SDK link loses it in Wi-Fi mode. The
    // sensor test goes first and so wins whatever the family.
    if (m_link.FluxProtocol == links::kProtocolGpsSensor)
        ShowPortList(false);
    else if (m_link.FormatFichier == links::kFamilyTrimbleSdk)
        ShowPortList(m_link.CMDCOOMMode != kModeWifi);
    else
        ShowPortList(true);
    ShowControl(kConfigurationId,
                !m_link.LocalVariables.empty() || m_link.FormatFichier == links::kFamilyPendrake);
    ShowControl(kGnssId, m_link.IsGPS() && m_link.FluxProtocol != links::kProtocolGpsSensor);
    // The port is matched exactly with the name as read, then by prefix once the port settings
    // have been applied. OnPortChanged follows to copy the entry finally selected back into the
    // link, so that both agree even when the selection fell back to the first entry.
    SelectPort(false);
    m_link.ApplyPortSettings(m_portSettingsAlt);
    SelectPort(true);
    OnPortChanged();
    // For these three protocols the port list and the protocol button are greyed out, even where
    // they remain visible.
    const bool fixed = m_link.FluxProtocol == links::kProtocolLogiciel ||
                       m_link.FluxProtocol == links::kProtocolSocket ||
                       m_link.FluxProtocol == links::kProtocolGpsSensor;
    for (int id : {static_cast<int>(kPortListId), static_cast<int>(kProtocolId)})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(!fixed);
    ShowDriverFields();
    std::string picture;
    const bool found = m_link.FindInstrumentPicture(picture);
    ShowPicture(GetDlgItem(kPictureId), picture, found);
}

void CReceptionContinuDialog::SelectPort(bool prefix) {
    QComboBox* ports = Combo(*this, kPortListId);
    if (!ports || ports->count() == 0) return;
    const QString name = QString::fromStdString(m_link.Port.PortName);
    // By prefix, "COM1" still selects COM1 and not COM10, because the list is ascending and the
    // first hit wins. A name found by neither way selects entry 0.
    const int at = prefix ? FindPrefix(ports, name) : ports->findText(name);
    ports->setCurrentIndex(at >= 0 ? at : 0);
}

void CReceptionContinuDialog::OnPortChanged() {
    const QComboBox* ports = Combo(*this, kPortListId);
    // The link is updated before the tests below, which read the port name from it rather than
    // from the list.
    if (ports && ports->currentIndex() >= 0) m_link.Port.PortName = ports->currentText().toStdString();
    const bool bluetooth = m_link.Port.PortName == "BLUETOOTH";
    for (int id : {kAddressId, kAddressButtonId, kAddressLabelId})
        ShowControl(id, bluetooth);
    // The protocol button goes away for the TSM family, for Trimble SDK over USB and, in the line
    // below, for Bluetooth.
    const bool noProtocol =
        m_link.FormatFichier == links::kFamilyTsm ||
        (m_link.FormatFichier == links::kFamilyTrimbleSdk && m_link.Port.PortName == "USB");
    ShowControl(kProtocolId, !noProtocol && !bluetooth);
}

void CReceptionContinuDialog::OnProtocole() {
    const bool trimble = m_link.FormatFichier == links::kFamilyTrimbleSdk;
    const auto& sdk = SubDialogs().trimbleSdk;
    // The Trimble family has its own dialog, and without that callback nothing is confirmed. Other
    // families edit the serial port of the link. Either way the driver file is written here, as
    // the serial dialog changes only the port in memory.
    const bool confirmed = trimble ? sdk && sdk(m_link, this) : ShowPortProtocolDialog(m_link.Port, this);
    if (!confirmed) return;
    m_link.WritePilotFile();
    SelectPort(false);
    // The SDK dialog works on the whole link, so the Wi-Fi test is made again with the mode it now
    // holds.
    if (trimble) ShowPortList(m_link.CMDCOOMMode != kModeWifi);
}

void CReceptionContinuDialog::OnConfiguration() {
    const auto& variables = SubDialogs().variables;
    if (variables && variables(m_link, this)) m_link.WritePilotFile();
}

void CReceptionContinuDialog::OnAddDriver() {
    std::string added;
    CAjouterPiloteDialog add(this, added);
    if (add.Run() != platform::kIdOk) return;
    FillDriverList();
    // Tries the new driver first, then the one used before, then the first entry. The test for an
    // empty name matters: the import dialog can be confirmed without a driver chosen, and an empty
    // prefix would select an unrelated entry.
    if (!(!added.empty() && SelectDriverStartingWith(added)) &&
        !SelectDriverStartingWith(m_link.PilotFileName)) {
        if (QComboBox* drivers = Combo(*this, kDriverListId); drivers && drivers->count() > 0) {
            drivers->setCurrentIndex(0);
            m_link.PilotFileName = drivers->itemText(0).toStdString();
        }
    }
    OnDriverChanged();
}

void CReceptionContinuDialog::OnBluetoothAddress() {
    const auto& address = SubDialogs().bluetoothAddress;
    if (!address || !address(m_link, this)) return;
    // The field must show the new address, because ValidateData later copies the field's text back
    // into the link and would otherwise restore the old one.
    ShowDriverFields();
    m_link.WritePilotFile();
}

void CReceptionContinuDialog::OnGnssParameters() {
    if (const auto& gnss = SubDialogs().gnssParameters) gnss(this);
    // Whatever the dialog's outcome, the open survey takes the antenna
    // constant the settings hold now.
    XAppServices* app = GetAppServices();
    if (CKestDoc* doc = app ? app->GetCurrentDocument() : nullptr) {
        CGPSParam param;
        XDocLinks* links = LinksOf(doc);
        ReadKeyGPS(param);
        links->m_dCsteAntenne = param.AntennaOffset;
    }
}

void CReceptionContinuDialog::OnDeleteDriver() {
    const std::string chosen = SelectedDriver();
    if (chosen.empty()) {
        XMessageBeep(0);
        return;
    }
    if (XMessageBoxId(kMbYesNo | kMbIconQuestion, 24487, chosen.c_str()) != platform::kIdYes) return;
    const std::filesystem::path file = std::filesystem::path(GetPilotePath()) / chosen;
    std::error_code ec;
    // If the file is already gone or is not a regular file, nothing is removed and the list
    // remains as it was.
    if (!std::filesystem::is_regular_file(file, ec)) return;
    std::filesystem::remove(file, ec);
    // The list is rebuilt from the folder, so a file that could not be removed shows up again. The
    // first remaining driver is then selected and loaded.
    FillDriverList();
    if (QComboBox* drivers = Combo(*this, kDriverListId); drivers && drivers->count() > 0)
        drivers->setCurrentIndex(0);
    OnDriverChanged();
}

bool CReceptionContinuDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated()) {
        const int id = platform::CommandId(wParam);
        if (IsSelChange(wParam) && id == kDriverListId) {
            OnDriverChanged();
            return true;
        }
        if (IsSelChange(wParam) && id == kPortListId) {
            OnPortChanged();
            return true;
        }
        if (IsClick(wParam)) {
            switch (id) {
            case kProtocolId:
                OnProtocole();
                return true;
            case kConfigurationId:
                OnConfiguration();
                return true;
            case kAddDriverId:
                OnAddDriver();
                return true;
            case kAddressButtonId:
                OnBluetoothAddress();
                return true;
            case kGnssId:
                OnGnssParameters();
                return true;
            case kDeleteDriverId:
                OnDeleteDriver();
                return true;
            }
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

bool CReceptionContinuDialog::ValidateData() {
    if (const QLineEdit* address = Edit(*this, kAddressId))
        m_link.CMDCOOMAdresseBluetooth = address->text().toStdString();
    const std::string chosen = SelectedDriver();
    if (chosen.empty()) {
        XMessageBoxId(kMbIconInformation, 54020);
        return false;
    }
    m_link.PilotFileName = chosen;
    // Reads the driver again before saving. The port is taken from the list after that, so that
    // the choice on screen is what gets written, whatever port the file named.
    if (!m_link.ReadPilotFile(false)) {
        m_link.PilotFileName.clear();
        return false;
    }
    if (const QComboBox* ports = Combo(*this, kPortListId); ports && ports->currentIndex() >= 0)
        m_link.Port.PortName = ports->currentText().toStdString();
    // Saved in two places: the link settings under the name given to the constructor, and the
    // driver file itself.
    WriteKeyCOMM(m_settingsName, m_link);
    m_link.WritePilotFile();
    return true;
}

// --- Importer un pilote ---

CAjouterPiloteDialog::CAjouterPiloteDialog(QWidget* parent, std::string& newFileName)
    : GModalDialog(kTemplateId, parent), m_newFileName(newFileName) {}

std::string CAjouterPiloteDialog::NewDriverName(const std::string& catalogueName, const std::string& model,
                                                const std::string& suffix) {
    // Cuts at the last dot only, so "A.B.sta" gives "A.B". As a full example, "Rover.sta", model
    // "X5" and suffix " a/b" give "Rover-X5 a-b.sta". Only the suffix is cleaned; the model goes
    // in unchanged, and ValidateData checks the finished name.
    const std::size_t dot = catalogueName.rfind('.');
    std::string name = dot == std::string::npos ? catalogueName : catalogueName.substr(0, dot);
    if (!model.empty()) name += "-" + model;
    std::string cleaned = suffix;
    for (char& c : cleaned)
        if (std::string_view("/?()\\%*").find(c) != std::string_view::npos) c = '-';
    return name + cleaned + ".sta";
}

bool CAjouterPiloteDialog::OnInitDialog() {
    if (QComboBox* drivers = Combo(*this, kDriverListId)) {
        drivers->clear();
        for (const std::string& name : DriverFiles(GetEtcPath()))
            drivers->addItem(QString::fromStdString(name));
        if (drivers->count() > 0) drivers->setCurrentIndex(0);
    }
    {
        NoScaling unscaled;
        GModalDialog::OnInitDialog();
    }
    OnDriverChanged();
    return true;
}

void CAjouterPiloteDialog::OnDriverChanged() {
    const QComboBox* drivers = Combo(*this, kDriverListId);
    if (!drivers || drivers->currentIndex() < 0) return;
    QComboBox* models = Combo(*this, kModelListId);
    if (models) models->clear();
    // Emptied before the read, so that a driver that fails to load does not leave the receivers of
    // the previous one behind.
    m_models.clear();
    m_link.PilotFileName = drivers->currentText().toStdString();
    // Read with true, as these names are listed from GetEtcPath(); drivers of GetPilotePath() are
    // read with false.
    if (!m_link.ReadPilotFile(true)) {
        XMessageBeep(0);
        if (models) models->setVisible(false);
        return;
    }
    m_link.ParseReceiverList(m_models);
    const bool listed = !m_link.Command("CMDreceiverList").empty();
    if (models) {
        models->setVisible(listed);
        if (listed) {
            for (const CReceiverModel& m : m_models)
                models->addItem(QString::fromStdString(m.name));
            // The generic entry must stay last: SelectedModel recognises it by its position, not
            // by its text.
            models->addItem(QString::fromStdString(Text(26448)));
            models->setCurrentIndex(0);
        }
    }
    RefreshPicture();
}

std::string CAjouterPiloteDialog::SelectedModel() const {
    const QComboBox* models = Combo(*this, kModelListId);
    // With two receivers and the generic entry the count is 3, so index 2 gives an empty name. An
    // empty list, as for a driver without receivers, gives the same result.
    if (!models || models->currentIndex() < 0 || models->currentIndex() + 1 >= models->count()) return {};
    return models->currentText().toStdString();
}

void CAjouterPiloteDialog::RefreshPicture() {
    const QComboBox* drivers = Combo(*this, kDriverListId);
    if (!drivers || drivers->currentIndex() < 0) return;
    // A scratch link carries the name the imported driver would get, so the lookup can follow the
    // chosen model while m_link keeps the catalogue name. The user's suffix is left out of that
    // name.
    CRecepThreadInfo probe;
    probe.FormatFichier = m_link.FormatFichier;
    probe.FluxProtocol = m_link.FluxProtocol;
    probe.TsmInstrumentKind = m_link.TsmInstrumentKind;
    probe.PilotFileName = NewDriverName(drivers->currentText().toStdString(), SelectedModel(), {});
    std::string picture;
    const bool found = probe.FindInstrumentPicture(picture);
    ShowPicture(GetDlgItem(kPictureId), picture, found);
}

bool CAjouterPiloteDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && IsSelChange(wParam)) {
        switch (platform::CommandId(wParam)) {
        case kDriverListId:
            OnDriverChanged();
            return true;
        case kModelListId:
            RefreshPicture();
            return true;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

// Does the import itself, in a fixed order: check the name, copy the driver, copy its scripts,
// then write the receiver's constants into the copy. Without a selected driver it accepts and
// leaves the caller's name untouched, which OnAddDriver handles.
bool CAjouterPiloteDialog::ValidateData() {
    const QComboBox* drivers = Combo(*this, kDriverListId);
    if (!drivers || drivers->currentIndex() < 0) return true;
    const QLineEdit* suffixEdit = Edit(*this, kSuffixId);
    const std::string suffix = suffixEdit ? suffixEdit->text().toStdString() : std::string();
    const std::string catalogueName = drivers->currentText().toStdString();
    const std::string model = SelectedModel();
    const std::string name = NewDriverName(catalogueName, model, suffix);
    // The model comes from the catalogue driver's own text: it must not lead
    // the copy out of the driver folder.
    if (!IsPlainFileName(name) || name.find("..") != std::string::npos) {
        XMessageBox(kMbIconInformation, "Nom de fichier refusé: %s", name.c_str());
        return false;
    }
    const std::filesystem::path catalogue = GetEtcPath();
    const std::filesystem::path target = GetPilotePath();
    std::error_code ec;
    // The error is not examined here; if the folder cannot be made, the copy below fails and
    // reports the reason.
    std::filesystem::create_directories(target, ec);
    std::string reason;
    if (!CopyDriverFile(catalogue / catalogueName, target / name, reason)) {
        XMessageBox(kMbIconInformation, "Impossible de copier le pilote %s: %s", name.c_str(),
                    reason.c_str());
        return false;
    }
    // Set only after the driver is copied, so a refused or failed import does not hand a name back
    // to the caller.
    m_newFileName = name;
    // The scripts the new driver names come with it; a missing one is not
    // the user's concern here, the script run says so when it is needed.
    std::ifstream in(target / name, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // The search starts at position 1, so a line beginning with the keyword itself does not
        // match there. In "XSCRIPT a.txt" the word is found at 1, and the text from position 7,
        // once trimmed, is "a.txt".
        const std::size_t at = line.find("SCRIPT", 1);
        if (at == std::string::npos) continue;
        const std::string script(platform::text::Trim(platform::text::FromCp1252(line.substr(at + 6))));
        if (!IsPlainFileName(script)) continue;
        if (!std::filesystem::is_regular_file(catalogue / script, ec)) continue;
        // A script of the same name already in the driver folder is replaced. The result is
        // ignored, so a failed script copy does not undo the import.
        CopyDriverFile(catalogue / script, target / script, reason);
    }
    if (!model.empty()) {
        for (const CReceiverModel& m : m_models) {
            // The constants come from the first receiver with the chosen name; the break below
            // stops a duplicate from being applied as well.
            if (m.name != model) continue;
            CRecepThreadInfo added;
            added.PilotFileName = name;
            // The copy is read back first, so that WritePilotFile works from the driver's own
            // contents with just the two antenna lines changed. If it cannot be read, the import
            // still succeeds, without the constants.
            if (!added.ReadPilotFile(false)) break;
            added.Command(kLineOffsetMobile) = platform::text::FromDouble(m.antennaConstant, 4);
            // The second constant is the first plus 0.055: a receiver with 0.1 gets 0.155 here.
            added.Command(kLineOffsetMobileSurPrisme) =
                platform::text::FromDouble(m.antennaConstant + 0.055, 4);
            added.WritePilotFile();
            break;
        }
    }
    return true;
}

// --- Installation ---

void InstallLinkDialogs() {
    InstallSourceTableChooser();
    InstallInstrumentFieldDialogs();
    InstallReceiverDialogs();
    InstallLinkSubDialogs();
    // The numeric mode is reduced to a flag: 0 applies the ordinary port settings and any other
    // value the alternative ones.
    SetLinkSettingsDialog([](CRecepThreadInfo& link, const std::string& name, int mode, QWidget* parent) {
        CReceptionContinuDialog dialog(name, link, parent, mode != 0);
        return dialog.Run() == platform::kIdOk;
    });
    // Saves nothing itself; the result tells the caller whether the port was changed and needs
    // writing.
    SetPortProtocolDialog([](CRS232& port, QWidget* parent) {
        CProtocoleDialog dialog(port, parent);
        return dialog.Run() == platform::kIdOk;
    });
    CRS232::SetSettingsQuestion([](CRS232& port) {
        // Loads the stored settings into the port first, so the dialog opens on them. They are
        // written back only after OK; on cancel the stored settings remain as they were, but the
        // port keeps the values just read.
        ReadKeyRS232(port);
        CProtocoleDialog dialog(port, nullptr);
        if (dialog.Run() != platform::kIdOk) return false;
        WriteKeyRS232(port);
        return true;
    });
}
