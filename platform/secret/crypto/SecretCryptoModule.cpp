// The module of the secrets' and signatures' OpenSSL calls (XSecretCrypto).
#include "platform/secret/XSecretCrypto.h"
#include "platform/system/LoadedModules.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace platform::secret {
namespace {

using Cipher = std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)>;

// The EVP and BIO calls below take lengths as int; a larger size would change its value in the
// cast.
bool FitsInt(std::size_t size) {
    return size <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

// Has no fields: each call makes its own OpenSSL contexts, so the one instance in KstModule can
// serve several threads.
class SecretCryptoCalls : public XSecretCrypto {
public:
    // The order is fixed by GCM: key and nonce, associated data (marked by a null output), text,
    // final step, and only then the tag. For a 5-byte text the update sets len to 5, and the final
    // step, which adds no bytes in GCM, is pointed at out + 5.
    bool Seal(const unsigned char* key, const unsigned char* nonce, std::string_view aad,
              const unsigned char* plain, std::size_t size, unsigned char* out, unsigned char* tag) override {
        if (!FitsInt(size) || !FitsInt(aad.size())) return false;
        Cipher ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
        int len = 0;
        return ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
               EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                                 static_cast<int>(aad.size())) == 1 &&
               EVP_EncryptUpdate(ctx.get(), out, &len, plain, static_cast<int>(size)) == 1 &&
               EVP_EncryptFinal_ex(ctx.get(), out + len, &len) == 1 &&
               EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kSecretTagSize), tag) ==
                   1;
    }

    // Mirrors Seal, except that the expected tag is set before the final step, which is where it
    // is compared. The update has by then already written to plain, so its contents count only
    // when this returns true.
    bool Open(const unsigned char* key, const unsigned char* nonce, std::string_view aad,
              const unsigned char* sealed, std::size_t size, const unsigned char* tag,
              unsigned char* plain) override {
        if (!FitsInt(size) || !FitsInt(aad.size())) return false;
        Cipher ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
        int len = 0;
        // The library reads the expected tag, but takes it through a
        // pointer to bytes it may write.
        unsigned char expected[kSecretTagSize];
        std::copy(tag, tag + kSecretTagSize, expected);
        const bool ok =
            ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
            EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                              static_cast<int>(aad.size())) == 1 &&
            EVP_DecryptUpdate(ctx.get(), plain, &len, sealed, static_cast<int>(size)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kSecretTagSize),
                                expected) == 1 &&
            EVP_DecryptFinal_ex(ctx.get(), plain + len, &len) == 1;
        // OpenSSL keeps errors in a queue per thread; a failure left there could be taken for that
        // of a later call.
        ERR_clear_error();
        return ok;
    }

    bool VerifyEd25519(const unsigned char* message, std::size_t size, std::string_view signature,
                       std::string_view pem) override {
        if (!FitsInt(pem.size())) return false;
        // The BIO reads the caller's bytes in place, so pem must outlive it.
        std::unique_ptr<BIO, int (*)(BIO*)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                BIO_free);
        if (!bio) return false;
        std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(
            PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
        ERR_clear_error();
        // The key's kind is checked first because the verification below follows whatever
        // algorithm the key has.
        if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return false;
        std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        // No digest is named, as Ed25519 does its own hashing and takes the message in one call.
        if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
        // VerifyFileSignature passes a null message for an empty file; this gives the library a
        // real address with length 0.
        static const unsigned char empty = 0;
        // The call can also return a negative value on error, so only 1 counts as a match.
        const bool ok = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                                         signature.size(), size ? message : &empty, size) == 1;
        ERR_clear_error();
        return ok;
    }
};

} // namespace
} // namespace platform::secret

// The pointer is converted to the interface before it becomes void*, so the receiver must cast it
// back to exactly XSecretCrypto*. The object is static, made on the first call, and is not the
// caller's to delete.
KST_MODULE_EXPORT void* KstModule() {
    static platform::secret::SecretCryptoCalls calls;
    return static_cast<platform::secret::XSecretCrypto*>(&calls);
}
