// What the secrets and signatures ask of OpenSSL: the AES-256-GCM cipher of
// the sealed settings and the Ed25519 check of received files. Served by the
// module libkst_platform_crypto.so (SecretCrypto() below), so that the
// program starts without loading OpenSSL, which nothing of its start needs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::secret {

inline constexpr std::size_t kSecretKeySize = 32, kSecretNonceSize = 12, kSecretTagSize = 16;

class XSecretCrypto {
public:
    virtual ~XSecretCrypto() = default;
    // The size bytes of plain sealed under key and nonce, with aad as their
    // associated data: the cipher text (as long as plain) into out, the tag
    // into tag. False when the cipher fails.
    virtual bool Seal(const unsigned char* key, const unsigned char* nonce, std::string_view aad,
                      const unsigned char* plain, std::size_t size, unsigned char* out,
                      unsigned char* tag) = 0;
    // The reverse: false when the tag does not match (another key, damaged
    // or forged bytes) or the cipher fails; plain then holds nothing to use.
    virtual bool Open(const unsigned char* key, const unsigned char* nonce, std::string_view aad,
                      const unsigned char* sealed, std::size_t size, const unsigned char* tag,
                      unsigned char* plain) = 0;
    // Whether signature is the Ed25519 signature of the size bytes of
    // message under the public key of the PEM text pem; false for a key of
    // another kind or one that cannot be read.
    virtual bool VerifyEd25519(const unsigned char* message, std::size_t size, std::string_view signature,
                               std::string_view pem) = 0;
};

// The module, opened on first use; null when it is missing, with error set to
// the French message.
XSecretCrypto* SecretCrypto(std::string& error);

} // namespace platform::secret
