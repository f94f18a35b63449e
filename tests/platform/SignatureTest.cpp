// Detached Ed25519 signatures against a key file, made by the openssl tool
// as the maintainer makes them.
#include "platform/secret/Signature.h"

#include "tests/common/FileHelpers.h"
#include "tests/common/PeerCommand.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
namespace secret = platform::secret;

namespace {

// A reference to the helper function itself, bound at compile time. It needs ReadFile to stay a
// single plain function: with an overload or a template, auto could not deduce its type.
constexpr auto& ReadAll = kst::test::ReadFile;

// Gives each test a folder of its own holding two Ed25519 key pairs, "maj" and "autre", and a
// package of 5000 equal bytes. "maj" plays the maintainer; "autre" is just as well formed, so a
// refusal there can come only from the key not matching.
class SignatureTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends the setup, and GoogleTest then skips the test's body, so no test
    // runs with half of the keys.
    void SetUp() override {
        ASSERT_TRUE(fs::exists("/usr/bin/openssl")) << "openssl (libssl-dev's tool) is needed";
        for (const char* who : {"maj", "autre"}) {
            const fs::path key = dir / (std::string(who) + ".key");
            ASSERT_EQ(Run("openssl genpkey -algorithm ed25519 -out '" + key.string() + "'"), 0);
            ASSERT_EQ(Run("openssl pkey -in '" + key.string() + "' -pubout -out '" +
                          (dir / (std::string(who) + ".pem")).string() + "'"),
                      0);
        }
        // The stream is a temporary: it is closed at the end of this statement, so the whole
        // package is on disk before openssl or the verifier reads it.
        std::ofstream(package, std::ios::binary) << std::string(5000, 'k');
    }
    int Run(const std::string& command) { return kst::test::RunCommand(command).status; }
    // Signs with the named private key and returns the signature's bytes. Each call writes over
    // the same paquet.sig, which is why the bytes are handed back and not the path: an earlier
    // signature stays usable after a later call. The -rawin option gives openssl the message
    // itself rather than a digest.
    std::string Sign(const fs::path& file, const char* who) {
        const fs::path sig = dir / "paquet.sig";
        EXPECT_EQ(Run("openssl pkeyutl -sign -rawin -inkey '" + (dir / (std::string(who) + ".key")).string() +
                      "' -in '" + file.string() + "' -out '" + sig.string() + "'"),
                  0);
        return ReadAll(sig);
    }

    kst::test::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    fs::path package = dir / "KestraneV1-3-0.exe";
};

} // namespace

TEST_F(SignatureTest, OnlyTheMaintainersSignatureOfTheWholeFileVerifies) {
    const std::string signature = Sign(package, "maj");
    // The cut and lengthened signatures below, at 63 bytes and one byte more than the whole, count
    // on this size.
    ASSERT_EQ(signature.size(), secret::kEd25519SignatureSize);
    const fs::path key = dir / "maj.pem";
    EXPECT_TRUE(secret::VerifyFileSignature(package, signature, key));
    EXPECT_TRUE(secret::VerifySignature(ReadAll(package), signature, key));

    struct Case {
        const char* what;
        fs::path file;
        std::string signature;
        fs::path key;
    };
    const fs::path changed = dir / "change.exe";
    // Same length as the package, 5000 bytes, with the difference in the very last one: a check
    // that stopped before the end of the file would accept it.
    std::ofstream(changed, std::ios::binary) << std::string(4999, 'k') << 'x';
    const fs::path longer = dir / "long.exe";
    // The first 5000 bytes are those of the package, so the extra byte is all that tells the two
    // apart.
    std::ofstream(longer, std::ios::binary) << std::string(5001, 'k');
    const fs::path privateKey = dir / "maj.key";
    const fs::path notAKey = dir / "rien.pem";
    std::ofstream(notAKey) << "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n";
    std::string flipped = signature;
    // Flips one bit and keeps the length, so the refusal has to come from the signature's check
    // and not from its size.
    flipped[10] = static_cast<char>(flipped[10] ^ 1);
    // Each row changes one argument of the call accepted above and keeps the two others good, so a
    // row that passes points straight at the check that is lacking.
    const Case refused[] = {
        {"another key's signature", package, Sign(package, "autre"), key},
        {"checked against another key", package, signature, dir / "autre.pem"},
        {"one byte changed", changed, signature, key},
        {"one byte more", longer, signature, key},
        {"a damaged signature", package, flipped, key},
        {"a short signature", package, signature.substr(0, 63), key},
        {"a signature with a byte more", package, signature + "x", key},
        {"no signature", package, "", key},
        {"no key", package, signature, dir / "absent.pem"},
        {"a private key file", package, signature, privateKey},
        {"not a key", package, signature, notAKey},
        {"no file", dir / "absent.exe", signature, key},
        {"a folder", dir.Path(), signature, key},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(secret::VerifyFileSignature(c.file, c.signature, c.key)) << c.what;
}

// The package and its signature are good ones here; the key file, a valid public key of another
// algorithm, is the one thing out of place. The two commands are joined by &&, so a status of 0
// means that both succeeded.
TEST_F(SignatureTest, AnRsaKeyIsRefused) {
    const fs::path rsa = dir / "rsa.key";
    ASSERT_EQ(Run("openssl genpkey -algorithm rsa -pkeyopt rsa_keygen_bits:1024 -out '" + rsa.string() +
                  "' && openssl pkey -in '" + rsa.string() + "' -pubout -out '" + (dir / "rsa.pem").string() +
                  "'"),
              0);
    EXPECT_FALSE(secret::VerifyFileSignature(package, Sign(package, "maj"), dir / "rsa.pem"));
}
