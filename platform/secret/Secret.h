// Protection of the secrets that the settings keep (PINs, passwords).
//
// A secret is sealed with AES-256-GCM under a key of the current user: 32
// random bytes in "secret.key" beside the settings store, under
// $XDG_CONFIG_HOME/Quorvane/, readable by that user alone (mode 0600, created
// on first use; a key file open to others or a link is refused). The sealed form is Base64 text, so it can live in any text
// value; it carries a marker that tells it apart from a text stored in clear
// by an older program or by hand. Every call reads the key afresh, so any
// thread may call and a moved XDG_CONFIG_HOME is followed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::secret {

// The key file of the current user.
std::filesystem::path KeyFile();

// The sealed Base64 form of a text; nullopt when the key cannot be read or
// created, or the cipher fails (the caller then must not store the text).
std::optional<std::string> Protect(std::string_view plain);

// Whether a stored text has the sealed form (it may still fail to open).
bool IsProtected(std::string_view stored);

// The plain text of a stored value: a sealed value is opened, any other text
// is returned as it stands (a value stored in clear). nullopt when a sealed
// value cannot be opened (another user's key, a lost key, a damaged value).
std::optional<std::string> Unprotect(std::string_view stored);

} // namespace platform::secret
