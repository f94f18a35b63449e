// The companion programs and the maker's web pages, as the application's
// commands start and open them.
//
// The photogrammetry companion "Imbrosia" starts from the folder the store
// names under "Software\Quorvane\Imbrosia\PathName", unless it runs already;
// the remote support is the program folder's "AnyDesk". The two web
// addresses are settings, none built in; an address opens only when its own
// server answers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// False when the companion could not be started (the message was shown).
bool StartImbrosia();
bool StartRemoteSupport();

// The settings of the two pages.
inline constexpr const char* kSiteQuorvaneSetting = ".\\Initialisation\\Web\\SiteQuorvane";
inline constexpr const char* kNotesDeVersionSetting = ".\\Initialisation\\Web\\NotesDeVersion";
// Opens the address the setting holds; false (with the message) when it is
// unset, its server does not answer or it could not be opened.
bool OpenMakerPage(const char* setting);

// The server of an address: its host and port ("https" 443, "http" 80, an
// explicit ":port" first). False when the address names no host.
bool AddressServer(std::string_view address, std::string& host, int& port);

// What opens a reachable address (the desktop's program by default); tests
// put their own. Returns the previous one.
using XPageOpener = std::function<bool(const std::string& address)>;
XPageOpener SetPageOpener(XPageOpener opener);
