#include "platform/secret/Signature.h"

#include "platform/secret/XSecretCrypto.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace platform::secret {
namespace {

// A public key file is small; anything larger is not one.
constexpr long kMaxKeyFileSize = 16 * 1024;

// The public key file's text; empty when it cannot be read or is too large
// to be one.
std::string ReadPublicKey(const std::filesystem::path& keyFile) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(keyFile.c_str(), "rb"), std::fclose);
    if (!f) return {};
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return {};
    const long size = std::ftell(f.get());
    if (size <= 0 || size > kMaxKeyFileSize) return {};
    std::rewind(f.get());
    std::string pem(static_cast<std::size_t>(size), '\0');
    if (std::fread(pem.data(), 1, pem.size(), f.get()) != pem.size()) return {};
    return pem;
}

bool Verify(const unsigned char* message, std::size_t size, std::string_view signature,
            const std::filesystem::path& keyFile) {
    if (signature.size() != kEd25519SignatureSize) return false;
    const std::string pem = ReadPublicKey(keyFile);
    if (pem.empty()) return false;
    std::string error;
    XSecretCrypto* crypto = SecretCrypto(error);
    return crypto && crypto->VerifyEd25519(message, size, signature, pem);
}

} // namespace

bool VerifySignature(std::string_view message, std::string_view signature,
                     const std::filesystem::path& keyFile) {
    return Verify(reinterpret_cast<const unsigned char*>(message.data()), message.size(), signature, keyFile);
}

bool VerifyFileSignature(const std::filesystem::path& file, std::string_view signature,
                         const std::filesystem::path& keyFile) {
    // Ed25519 signs the message whole: the file is mapped, not copied, so a
    // large package costs no memory of its own.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size == 0) {
        ::close(fd);
        return Verify(nullptr, 0, signature, keyFile);
    }
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return false;
    const bool ok = Verify(static_cast<const unsigned char*>(map), size, signature, keyFile);
    ::munmap(map, size);
    return ok;
}

} // namespace platform::secret
