#include "platform/secret/Signature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace platform::secret {
namespace {

// A public key file is small; anything larger is not one.
constexpr long kMaxKeyFileSize = 16 * 1024;

using KeyPtr = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;

KeyPtr ReadPublicKey(const std::filesystem::path& keyFile) {
    KeyPtr none(nullptr, EVP_PKEY_free);
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(keyFile.c_str(), "rb"), std::fclose);
    if (!f) return none;
    if (std::fseek(f.get(), 0, SEEK_END) != 0 || std::ftell(f.get()) > kMaxKeyFileSize) return none;
    std::rewind(f.get());
    EVP_PKEY* key = PEM_read_PUBKEY(f.get(), nullptr, nullptr, nullptr);
    if (!key) return none;
    KeyPtr owned(key, EVP_PKEY_free);
    if (EVP_PKEY_get_id(key) != EVP_PKEY_ED25519) return none;
    return owned;
}

bool Verify(const unsigned char* message, std::size_t size, std::string_view signature,
            const std::filesystem::path& keyFile) {
    if (signature.size() != kEd25519SignatureSize) return false;
    KeyPtr key = ReadPublicKey(keyFile);
    if (!key) return false;
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    static const unsigned char empty = 0;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), size ? message : &empty, size) == 1;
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
