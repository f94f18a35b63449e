/*
 * Seals texts into Base64 and opens them again under a key file that is created when first needed.
 * Protect and Unprotect follow one path: fetch the cipher module, fetch the key through UserKey,
 * then run the cipher over a buffer laid out as marker, nonce, cipher text and tag. No key is kept
 * between calls; it lives on the stack and is wiped once the cipher has run. A text without the
 * sealed form leaves Unprotect unchanged, before the module or the key is touched.
 */
#include "platform/secret/Secret.h"

#include "platform/secret/XSecretCrypto.h"
#include "platform/system/Folders.h"
#include "platform/system/LoadedModules.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

namespace platform::secret {
namespace {

using Key = std::array<unsigned char, kSecretKeySize>;

// Sealed layout before Base64: marker, nonce, cipher text, tag. The marker is
// also the authenticated associated data, so a forged marker fails to open.
constexpr unsigned char kMarker[4] = {'K', 's', 'S', '1'};
constexpr size_t kNonceSize = kSecretNonceSize;
constexpr size_t kTagSize = kSecretTagSize;
// 4 + 12 + 16 = 32 bytes, the least a sealed value can hold: an empty text seals to 32 bytes,
// which is 44 Base64 characters.
constexpr size_t kOverhead = sizeof kMarker + kNonceSize + kTagSize;

// Bytes from the system's generator of keys; false when it cannot give them.
bool RandomBytes(unsigned char* bytes, size_t size) {
    while (size > 0) {
        // getrandom may be interrupted or give fewer bytes than asked, so the loop goes on from
        // where the last call stopped.
        const ssize_t n = getrandom(bytes, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n, size -= static_cast<size_t>(n);
    }
    return true;
}

void Log(const char* what, const std::filesystem::path& file) {
    std::fprintf(stderr, "kestrane: secret key %s: %s\n", what, file.c_str());
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each group of three bytes becomes four characters. The single byte 0x41 gives v = 0x410000,
// whose top two sextets are 16 and 16, so the result is "QQ==".
std::string ToBase64(const std::vector<unsigned char>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = bytes[i] << 16;
        if (i + 1 < bytes.size()) v |= bytes[i + 1] << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[v & 63] : '=';
    }
    return out;
}

// Gives -1 for '=' as well; FromBase64 decides whether it stands where padding may.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict decoding: whole groups of four, padding only at the end.
std::optional<std::vector<unsigned char>> FromBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::vector<unsigned char> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int pad = 0;
        unsigned v = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            int s = Sextet(c);
            if (s < 0) {
                // Padding is accepted only as the third or fourth character of the last group,
                // since one byte already needs two characters.
                if (c != '=' || !last || k < 2) return std::nullopt;
                ++pad;
                s = 0;
            } else if (pad) {
                return std::nullopt; // data after padding
            }
            v = v << 6 | static_cast<unsigned>(s);
        }
        // For "QQ==" v is 0x410000 and pad is 2, so only the top byte 0x41 is kept; one '=' keeps
        // two bytes.
        out.push_back(static_cast<unsigned char>(v >> 16));
        if (pad < 2) out.push_back(static_cast<unsigned char>(v >> 8));
        if (pad < 1) out.push_back(static_cast<unsigned char>(v));
    }
    return out;
}

// Reads the key from an open file that must be the user's own regular file.
bool ReadKeyFrom(int fd, const std::filesystem::path& file, Key& key) {
    // The checks look at the open descriptor, not the path, so they hold for the very file that is
    // read even if the name is replaced meanwhile.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        st.st_size != static_cast<off_t>(key.size())) {
        Log("is not a key file of this user", file);
        return false;
    }
    // A key others could read may have been read: refused like a link, not
    // tightened, so that the user learns of it and makes a fresh key.
    if ((st.st_mode & 077) != 0) {
        Log("is readable or writable by others and is not used", file);
        return false;
    }
    size_t got = 0;
    while (got < key.size()) {
        ssize_t n = read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // An end of file before the key is complete counts as failure, so a partly filled key is
        // never reported as read.
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// Only Missing lets UserKey create a key. An Unusable file is left in place, since stored values
// may be sealed under it.
enum class KeyState { Read, Missing, Unusable };

KeyState OpenKey(const std::filesystem::path& file, Key& key) {
    // O_NOFOLLOW makes a symbolic link at the file's own name fail to open, which ends as Unusable
    // rather than Missing.
    int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return KeyState::Missing;
        Log("cannot be opened", file);
        return KeyState::Unusable;
    }
    bool ok = ReadKeyFrom(fd, file, key);
    close(fd);
    return ok ? KeyState::Read : KeyState::Unusable;
}

// Writes a fresh key to a private temporary file, then links it into place
// unless another process got there first; either way the file in place wins.
bool CreateKey(const std::filesystem::path& file) {
    std::error_code ec;
    // The error is not looked at here: without the folder, the open of the temporary file below
    // fails.
    std::filesystem::create_directories(file.parent_path(), ec);
    Key fresh;
    if (!RandomBytes(fresh.data(), fresh.size())) return false;
    unsigned char salt[8];
    if (!RandomBytes(salt, sizeof salt)) return false;
    char suffix[2 * sizeof salt + 1];
    // Each round writes two digits and a NUL that the next round overwrites; 8 bytes give 16
    // digits and the last NUL fills the 17th place.
    for (size_t i = 0; i < sizeof salt; ++i)
        std::snprintf(suffix + 2 * i, 3, "%02x", salt[i]);
    std::filesystem::path tmp = file;
    tmp += ".tmp." + std::to_string(getpid()) + "." + suffix;
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The bytes are flushed before the file gets its final name, so that name does not appear
    // ahead of the key's contents. A short write counts as failure.
    bool ok = write(fd, fresh.data(), fresh.size()) == static_cast<ssize_t>(fresh.size()) && fsync(fd) == 0;
    close(fd);
    explicit_bzero(fresh.data(), fresh.size());
    // link never replaces an existing file, and EEXIST means another process has put its key
    // there, which is success. Where link fails for another reason, such as a file system without
    // hard links, a rename that refuses to replace keeps the same rule.
    if (ok && link(tmp.c_str(), file.c_str()) != 0 && errno != EEXIST) {
        ok = renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0 ||
             errno == EEXIST;
    }
    // After link this removes the second name of the key; after a successful rename the name is
    // already gone and the call has no effect.
    unlink(tmp.c_str());
    return ok;
}

bool UserKey(Key& key) {
    auto file = KeyFile();
    switch (OpenKey(file, key)) {
    case KeyState::Read:
        return true;
    case KeyState::Unusable:
        return false;
    case KeyState::Missing:
        break;
    }
    if (!CreateKey(file)) {
        Log("cannot be created", file);
        return false;
    }
    // The key is read back from the file rather than taken from CreateKey, because another
    // process's key may be the one in place.
    return OpenKey(file, key) == KeyState::Read;
}

std::string_view Marker() {
    return {reinterpret_cast<const char*>(kMarker), sizeof kMarker};
}

// The cipher's module; null, with the reason on the error stream, when it is
// missing.
XSecretCrypto* Crypto() {
    std::string error;
    return SecretCrypto(error);
}

} // namespace

XSecretCrypto* SecretCrypto(std::string& error) {
    return LoadedModule<XSecretCrypto>("libkst_platform_crypto.so", error);
}

std::filesystem::path KeyFile() {
    return folders::UserConfig() / "Quorvane" / "secret.key";
}

std::optional<std::string> Protect(std::string_view plain) {
    XSecretCrypto* crypto = Crypto();
    if (!crypto) return std::nullopt;
    Key key;
    if (!UserKey(key)) return std::nullopt;
    // Sized once and never resized, so the three pointers into it stay valid.
    std::vector<unsigned char> out(kOverhead + plain.size());
    std::memcpy(out.data(), kMarker, sizeof kMarker);
    unsigned char* nonce = out.data() + sizeof kMarker;
    unsigned char* body = nonce + kNonceSize;
    unsigned char* tag = body + plain.size();
    // GCM must not see the same nonce twice under one key, so each call draws a new one and
    // nothing is sealed if that fails. Sealing one text twice therefore gives different results.
    const bool ok =
        RandomBytes(nonce, kNonceSize) &&
        crypto->Seal(key.data(), nonce, Marker(), reinterpret_cast<const unsigned char*>(plain.data()),
                     plain.size(), body, tag);
    explicit_bzero(key.data(), key.size());
    if (!ok) return std::nullopt;
    return ToBase64(out);
}

// Judges the form alone, without key or cipher. The length test guards the memcmp and also keeps
// the subtraction of kOverhead in Unprotect from wrapping below zero.
bool IsProtected(std::string_view stored) {
    auto bytes = FromBase64(stored);
    return bytes && bytes->size() >= kOverhead && std::memcmp(bytes->data(), kMarker, sizeof kMarker) == 0;
}

std::optional<std::string> Unprotect(std::string_view stored) {
    if (!IsProtected(stored)) return std::string(stored);
    // The result can be dereferenced unchecked, since IsProtected has just decoded the same text.
    auto bytes = *FromBase64(stored);
    XSecretCrypto* crypto = Crypto();
    if (!crypto) return std::nullopt;
    Key key;
    if (!UserKey(key)) return std::nullopt;
    unsigned char* nonce = bytes.data() + sizeof kMarker;
    unsigned char* body = nonce + kNonceSize;
    // 37 decoded bytes, for example, leave 5 bytes of text.
    size_t size = bytes.size() - kOverhead;
    unsigned char* tag = body + size;
    std::string plain(size, '\0');
    const bool ok = crypto->Open(key.data(), nonce, Marker(), body, size, tag,
                                 reinterpret_cast<unsigned char*>(plain.data()));
    explicit_bzero(key.data(), key.size());
    if (!ok) {
        // The cipher may write text before the tag has been checked, so a failed open can leave
        // unverified bytes here.
        explicit_bzero(plain.data(), plain.size());
        std::fprintf(stderr, "kestrane: a protected setting cannot be opened with this user's key\n");
        return std::nullopt;
    }
    return plain;
}

} // namespace platform::secret
