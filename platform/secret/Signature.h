// Detached Ed25519 signatures of files the program received from outside
// (the update packages): a file is trusted only when its 64-byte signature
// verifies against a public key installed with the program. The program
// holds no key of its own.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform::secret {

inline constexpr std::size_t kEd25519SignatureSize = 64;

// True when signature (the raw 64 bytes) is the Ed25519 signature of the
// whole file under the PEM public key of keyFile. False on any failure: a key
// file that is missing, unreadable or not an Ed25519 key, a signature of
// another size, a file that cannot be read.
bool VerifyFileSignature(const std::filesystem::path& file, std::string_view signature,
                         const std::filesystem::path& keyFile);

// The same over bytes in memory.
bool VerifySignature(std::string_view message, std::string_view signature,
                     const std::filesystem::path& keyFile);

} // namespace platform::secret
