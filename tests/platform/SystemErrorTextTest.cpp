// The system's reasons for a failed operation read in French: the common
// error numbers from the program's own table, whatever the C library says.
#include "platform/io/IoError.h"
#include "platform/text/SystemError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

using platform::text::SystemErrorText;

// Each number is asked for in three ways: as a plain errno value, then as an error code of the
// generic and of the system category. On Linux both categories use the errno numbers, so all three
// must give the same French text.
TEST(SystemErrorText, CommonErrorsOfFilesPortsAndSocketsAreFrench) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {ENOENT, "Fichier ou dossier introuvable"},
        {EACCES, "Permission refusée"},
        {EBUSY, "Périphérique ou ressource occupé"},
        {ENOSPC, "Plus de place sur le disque"},
        {EROFS, "Système de fichiers en lecture seule"},
        {ECONNREFUSED, "Connexion refusée"},
        {ETIMEDOUT, "Délai de connexion dépassé"},
        {EHOSTUNREACH, "Hôte inaccessible"},
        {EPIPE, "Tube ou connexion rompu"},
        {EIO, "Erreur d'entrée-sortie"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemErrorText(c.code), c.text) << c.code;
        EXPECT_EQ(SystemErrorText(std::error_code(c.code, std::generic_category())), c.text) << c.code;
        EXPECT_EQ(SystemErrorText(std::error_code(c.code, std::system_category())), c.text) << c.code;
    }
    // The number comes first, in parentheses: ENOENT is 2 on Linux.
    EXPECT_EQ(platform::io::FormatSystemError(ENOENT), "(2) Fichier ou dossier introuvable");
}

// EDOM stands for the errors outside the French table, which fall back on strerror. For -77, which
// is no error number, the wording is left free and the text need only contain the number.
TEST(SystemErrorText, ARareErrorKeepsTheSystemsTextAndANumberWithoutOneIsNamed) {
    EXPECT_EQ(SystemErrorText(EDOM), std::strerror(EDOM));
    EXPECT_NE(SystemErrorText(-77).find("77"), std::string::npos);
    // Another category keeps its own message.
    const std::error_code io = std::make_error_code(std::io_errc::stream);
    // The category has to be looked at before the value: the stream error has the value 1, which
    // as an errno would be EPERM, a quite different reason.
    EXPECT_EQ(SystemErrorText(io), io.message());
}

// Covers how the text is put together from an exception. A filesystem error gives the reason, then
// " : " and the path; a system error made with a text of its own gives that text, then ": " and
// the reason.
TEST(SystemErrorText, AFailedFileOperationKeepsWhatItNamedBeforeTheReason) {
    const std::filesystem::path missing = std::filesystem::temp_directory_path() / "kst-absent" / "x.txt";
    try {
        (void)std::filesystem::file_size(missing);
        // Reached only if file_size did not throw, without which the checks in the handler would
        // be passed over in silence.
        FAIL() << "the file exists";
    } catch (const std::filesystem::filesystem_error& e) {
        const std::string text = SystemErrorText(e);
        EXPECT_EQ(text, "Fichier ou dossier introuvable : " + missing.string());
    }
    const std::system_error plain(ENOENT, std::generic_category());
    // With no text of its own, the exception gives the bare reason, with no separator left in
    // front.
    EXPECT_EQ(SystemErrorText(plain), "Fichier ou dossier introuvable");
    const std::system_error named(EACCES, std::generic_category(), "site.kst");
    // The exception's own message ends with the C library's reason; the expected text has the
    // French one in its place and keeps the name before it.
    EXPECT_EQ(SystemErrorText(named), "site.kst: Permission refusée");
}

} // namespace
