// Opening a file the program writes beside a site (a report it appends to,
// a note it creates, a temporary it fills) so that nothing planted under
// that name is written instead: a symbolic link is not followed, a pipe is
// not waited on, and only a plain file with no other name is written (a
// hard link to another file would have that file changed).
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace platform {

// open(2) of path for writing with flags (O_WRONLY or O_RDWR, with O_CREAT,
// O_EXCL, O_APPEND, O_TRUNC as needed) and mode for a new file. The
// descriptor, or -1 with errno: ELOOP for a link at the name, EINVAL for a
// folder, a pipe, a device or a file with other names, or the system's
// error. O_TRUNC truncates only once the file is known to be plain.
int OpenPlainFileForWriting(const std::filesystem::path& path, int flags, mode_t mode = 0644);

// Why OpenPlainFileForWriting refused path, in French: "c'est un lien",
// "ce n'est pas un fichier ordinaire", or the system's reason.
std::string PlainFileRefusal(int error);

} // namespace platform
