/*
 * Edits the GPS receiver's parameters in m_param, which is read from the stored settings at
 * opening, bound to the controls, and written back by ValidateData. Named profiles are whole
 * copies of these parameters: choosing one replaces m_param, and saving one writes the profile
 * list to its file at once, without waiting for OK. The provider lists and the caster's mount
 * point table fill the edits through SetEditText. RunParametreGPSDialog ends by handing the stored
 * antenna offset to the open document.
 */
#include "frame/options/CParametreGPSDialog.h"

#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "instruments/GPSSection.h"
#include "instruments/NtripClient.h"
#include "instruments/trimble/ui/TrimbleGnssLists.h"
#include "instruments/ui/MountPointChoice.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XOptionSections.h"
#include "ui/XMessageBox.h"
#include "ui/fields/XPicture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

constexpr unsigned kInformation = 64;
constexpr std::uint32_t kDefaultProfile = 57837;

void Inform(const std::string& text) {
    if (XAppServices* app = GetAppServices()) app->ShowMessage(text, kInformation);
}

void DefaultSound() {
    if (XAppServices* app = GetAppServices())
        app->Beep();
    else
        XMessageBeep(0);
}

// Empty until SetReachability fills it; OnMountLookup then asks this function instead of
// IsInternetConnected.
CParametreGPSDialog::Reachability& TheReachability() {
    static CParametreGPSDialog::Reachability reachable;
    return reachable;
}

// Qt stacks override cursors, so each one set needs exactly one restore. The destructor gives it
// on early returns too, and copying is forbidden because a copy would restore a second time.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// --- Provider lists ---

CConfigurationGSMDialog::CConfigurationGSMDialog(const std::vector<XProviderEntry>& entries, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_entries(entries) {}

bool CConfigurationGSMDialog::OnInitDialog() {
    if (!GModalDialog::OnInitDialog()) return false;
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList))) {
        for (const XProviderEntry& entry : m_entries)
            list->addItem(QString::fromStdString(entry.fields[0]));
        // A double click presses OK, so it takes the same way through ValidateData as the button.
        QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this] { Press(platform::kIdOk); });
    }
    return true;
}

// Finds the entry again by its displayed name, so of two entries with the same name the first is
// taken.
bool CConfigurationGSMDialog::ValidateData() {
    const auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    if (item && list->currentRow() >= 0) {
        const std::string name = item->text().toStdString();
        for (const XProviderEntry& entry : m_entries)
            if (entry.fields[0] == name) {
                TakeEntry(entry);
                return true;
            }
    }
    // Nothing chosen: the caller gets Annuler rather than an empty entry.
    EndDialog(platform::kIdCancel);
    return false;
}

bool CConfigurationCasterDialog::OnInitDialog() {
    AddField(kUpdateMountPoint, &m_bUpdateMountPoint, 0, 0);
    return CConfigurationGSMDialog::OnInitDialog();
}

void CConfigurationCasterDialog::TakeEntry(const XProviderEntry& entry) {
    m_chosen = entry;
    if (!m_bUpdateMountPoint) m_chosen.fields[3].clear();
}

// --- The receiver's parameters ---

CParametreGPSDialog::CParametreGPSDialog(QWidget* parent) : GModalDialog(kTemplate, parent) {
    // The order of the ids is the order of the choices for Method. m_methodTexts points into
    // m_methods, so those strings must stay unchanged while the field uses them.
    static constexpr std::uint32_t kMethodIds[3] = {59095, 59096, 25321};
    for (int i = 0; i < 3; ++i) {
        m_methods[i] = GetString(kMethodIds[i]);
        m_methodTexts[i] = m_methods[i].c_str();
    }
}

void CParametreGPSDialog::SetReachability(Reachability reachable) {
    TheReachability() = std::move(reachable);
}

QComboBox* CParametreGPSDialog::ProfileCombo() const {
    return qobject_cast<QComboBox*>(GetDlgItem(kProfile));
}

bool CParametreGPSDialog::OnInitDialog() {
    ReadKeyGPS(m_param);
    // Any level beyond the two first is the highest one.
    if (m_param.Ambiguity != 0 && m_param.Ambiguity != 1) m_param.Ambiguity = 2;
    AddField(kElevation, &m_param.ElevationMask)->SetDigits(12, 2);
    AddField(kPdop, &m_param.PdopMax)->SetDigits(12, 2);
    AddField(kEBubble, &m_param.UseEBubble, 0, 0);
    AddField(kPhone, m_param.PhoneNumber, 0);
    AddField(kPin, m_param.PinCode, 0);
    AddField(kGsmPort, &m_param.GsmSocketPort);
    AddField(kAccessPoint, m_param.AccessPoint, 0);
    AddField(kAccessLogin, m_param.AccessPointLogin, 0);
    AddField(kAccessPassword, m_param.AccessPointPassword, 0);
    AddField(kMethod, &m_param.Method, 3, m_methodTexts);
    AddField(kFormat, &m_param.CorrectionFormat)->UseControlList();
    AddField(kCasterPort, &m_param.GprsSocketPort);
    AddField(kCasterAddress, m_param.ServerAddress, 0);
    AddField(kCasterLogin, m_param.GprsLogin, 0);
    AddField(kCasterPassword, m_param.GprsPassword, 0);
    AddField(kMountPoint, m_param.CasterMountPoint, 0);
    AddField(kRadioProtocol, &m_param.RadioProtocol)->UseControlList();
    AddField(kRadioChannel, m_param.RadioChannel, 0);
    AddField(kAmbiguity, &m_param.Ambiguity, 3, m_ambiguityTexts);
    try {
        LoadGpsProfiles(m_profiles);
    } catch (const std::exception& error) {
        // A damaged list is shown as none; "Enregistrer" writes a sound one.
        m_profiles.clear();
        Inform(error.what());
    }
    // Format and radio protocol were bound with UseControlList and rely on the lines of their
    // combos, so these are loaded before the base OnInitDialog runs.
    if (auto* formats = qobject_cast<QComboBox*>(GetDlgItem(kFormat))) LoadCorrectionFormatCombo(formats);
    if (auto* protocols = qobject_cast<QComboBox*>(GetDlgItem(kRadioProtocol)))
        LoadRadioProtocoleCombo(protocols);
    if (!GModalDialog::OnInitDialog()) return false;
    FillProfileCombo();
    return true;
}

void CParametreGPSDialog::FillProfileCombo() {
    QComboBox* combo = ProfileCombo();
    if (!combo) return;
    const std::string& defaultName = GetString(kDefaultProfile);
    // A typed name becomes a line by "Enregistrer" only.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->clear();
    combo->addItem(QString::fromStdString(defaultName));
    for (const CGPSParam& profile : m_profiles)
        if (profile.ProfileName != defaultName) combo->addItem(QString::fromStdString(profile.ProfileName));
    const int line = combo->findText(QString::fromStdString(m_param.ProfileName), Qt::MatchExactly);
    combo->setCurrentIndex(line >= 0 ? line : 0);
}

std::string CParametreGPSDialog::ProfileText() const {
    QComboBox* combo = ProfileCombo();
    return combo ? combo->currentText().toStdString() : std::string();
}

int CParametreGPSDialog::FindProfile(const std::string& name) const {
    for (std::size_t i = 0; i < m_profiles.size(); ++i)
        if (m_profiles[i].ProfileName == name) return static_cast<int>(i);
    return -1;
}

// The default name can be chosen with no profile stored under it: the sound is played and the
// parameters stay as they are.
void CParametreGPSDialog::OnProfileChosen() {
    const std::string name = ProfileText();
    const int found = FindProfile(name);
    if (found < 0) {
        DefaultSound();
        return;
    }
    // The whole structure is replaced, including values with no field here such as AntennaOffset,
    // which reaches the document after OK.
    m_param = m_profiles[static_cast<std::size_t>(found)];
    m_param.ProfileName = name;
    // A stored profile may hold a level outside the three choices, so it is limited as at opening:
    // 5 becomes 2.
    if (m_param.Ambiguity != 0 && m_param.Ambiguity != 1) m_param.Ambiguity = 2;
    DisplayFields(true);
}

// m_param is copied only once the fields are valid. A known name has its profile overwritten in
// place; a new one is appended and becomes the selected line. The whole list is then written to
// the file, so the profile stays saved even if the dialog is cancelled.
void CParametreGPSDialog::OnSaveProfile() {
    if (GetFirstInvalidField()) return;
    m_param.ProfileName = ProfileText();
    if (const int found = FindProfile(m_param.ProfileName); found >= 0) {
        m_profiles[static_cast<std::size_t>(found)] = m_param;
    } else {
        m_profiles.push_back(m_param);
        if (QComboBox* combo = ProfileCombo()) {
            const QString name = QString::fromStdString(m_param.ProfileName);
            // The combo's edit holds the name already; the line is added once.
            if (combo->findText(name, Qt::MatchExactly) < 0) combo->addItem(name);
            combo->setCurrentIndex(combo->findText(name, Qt::MatchExactly));
        }
    }
    // The profiles stay in the dialog for another try.
    if (!SaveGpsProfiles(m_profiles))
        Inform(platform::text::Format(GetString(61720).c_str(), GpsProfilesPath().c_str()));
}

void CParametreGPSDialog::OnDeleteProfile() {
    const std::string name = ProfileText();
    const int found = FindProfile(name);
    if (name == GetString(kDefaultProfile) || found < 0) {
        DefaultSound();
        return;
    }
    m_profiles.erase(m_profiles.begin() + found);
    if (QComboBox* combo = ProfileCombo()) {
        const int line = combo->findText(QString::fromStdString(name), Qt::MatchExactly);
        if (line >= 0) combo->removeItem(line);
        combo->setCurrentIndex(0);
    }
}

void CParametreGPSDialog::SetEditText(int id, const std::string& text) {
    // A number's edit shows its mask's text: the text goes to the mask.
    if (GEntryField* field = FindField(static_cast<unsigned>(id)); field && field->m_pPicture)
        field->m_pPicture->SetRawText(text, 0);
    else if (QWidget* edit = GetDlgItem(id))
        platform::SetControlText(edit, QString::fromStdString(text));
}

// Field 0 of an entry is its name in the list. The other three depend on the list: address, port
// and mount point for a caster, or access point, login and password for GSM. A list that cannot be
// read, or a cancelled choice, leaves the edits as they were.
void CParametreGPSDialog::OnProvider(bool caster) {
    std::vector<XProviderEntry> entries;
    if (!ReadProviderList(ProviderListPath(caster ? "Caster.cfg" : "GSM.cfg"), entries)) return;
    if (caster) {
        CConfigurationCasterDialog dialog(entries, this);
        if (dialog.Run() != platform::kIdOk) return;
        const XProviderEntry& chosen = dialog.Chosen();
        SetEditText(kCasterAddress, chosen.fields[1]);
        SetEditText(kCasterPort, chosen.fields[2]);
        // Empty when the entry has no mount point or TakeEntry cleared it because the update box
        // was unchecked; the present one is kept then.
        if (!chosen.fields[3].empty()) SetEditText(kMountPoint, chosen.fields[3]);
        return;
    }
    CConfigurationGSMDialog dialog(entries, this);
    if (dialog.Run() != platform::kIdOk) return;
    const XProviderEntry& chosen = dialog.Chosen();
    SetEditText(kAccessPoint, chosen.fields[1]);
    SetEditText(kAccessLogin, chosen.fields[2]);
    SetEditText(kAccessPassword, chosen.fields[3]);
}

// Each step needs the one before: valid fields, an address, a caster that can be reached, its
// table, then the user's choice. Failing at one of them leaves the mount point unchanged.
void CParametreGPSDialog::OnMountLookup() {
    if (GetFirstInvalidField()) return;
    if (m_param.ServerAddress.empty()) {
        Inform(GetString(53138));
        return;
    }
    // The caster itself is the address asked: no outside server is built in.
    const bool reachable = TheReachability()
                               ? TheReachability()(m_param.ServerAddress, m_param.GprsSocketPort)
                               : IsInternetConnected(m_param.ServerAddress, m_param.GprsSocketPort);
    if (!reachable) {
        Inform("Vous devez connecter votre tablette à internet pour pouvoir interroger la table des points "
               "d'accès");
        return;
    }
    std::vector<std::string> table;
    {
        // The block ends the wait cursor before ChooseMountPoint runs, and also on the return when
        // the table cannot be fetched.
        WaitCursor wait;
        if (!GetNtripSourceTable(m_param.ServerAddress, platform::text::Format("%d", m_param.GprsSocketPort),
                                 table))
            return;
    }
    std::string mount;
    if (ChooseMountPoint(table, mount, this)) SetEditText(kMountPoint, mount);
}

// Buttons act on a click and the profile combo on a change of selection, so typing a name loads
// nothing; it just names the profile to save or delete.
bool CParametreGPSDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (static_cast<int>(platform::CommandId(wParam))) {
        case kSaveProfile:
            OnSaveProfile();
            return true;
        case kDeleteProfile:
            OnDeleteProfile();
            return true;
        case kProvider:
            OnProvider(false);
            return true;
        case kCasterList:
            OnProvider(true);
            return true;
        case kMountLookup:
            OnMountLookup();
            return true;
        case kEBubbleHelp:
            Inform(GetString(59116));
            return true;
        default:
            break;
        }
    }
    if (platform::CommandId(wParam) == kProfile &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        OnProfileChosen();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

// Does the storing as part of accepting the dialog: the receiver's parameters first, then the
// general options if there is an application. It refuses nothing.
bool CParametreGPSDialog::ValidateData() {
    WriteKeyGPS(m_param);
    if (XAppServices* app = GetAppServices()) WriteKeyOptions(app->GetOptions());
    return true;
}

// The offset is read from the store once the dialog is gone, so OK and Cancel are handled alike:
// after Cancel the document gets the value already stored. Without an open document nothing is
// passed on.
void RunParametreGPSDialog(QWidget* parent) {
    {
        CParametreGPSDialog dialog(parent);
        dialog.Run();
    }
    XAppServices* app = GetAppServices();
    if (CKestDoc* doc = app ? app->GetCurrentDocument() : nullptr) {
        CGPSParam stored;
        ReadKeyGPS(stored);
        LinksOf(doc)->m_dCsteAntenne = stored.AntennaOffset;
    }
}
