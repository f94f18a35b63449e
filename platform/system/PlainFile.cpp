/*
 * Opens a file so that no existing contents change before it is known to be plain: it is opened
 * without truncating, checked, and only then emptied. A refusal comes back as -1 with errno, which
 * PlainFileRefusal puts into words.
 */
#include "platform/system/PlainFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int OpenPlainFileForWriting(const std::filesystem::path& path, int flags, mode_t mode) {
    const bool truncate = (flags & O_TRUNC) != 0;
    // O_NONBLOCK makes opening a pipe without a reader fail at once with ENXIO instead of waiting
    // for one.
    const int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        // A pipe nobody reads, or a device without its driver: no plain file.
        if (errno == ENXIO || errno == ENODEV) errno = EINVAL;
        return -1;
    }
    struct stat st {};
    // The descriptor is examined, not the path, so a name replaced after the open changes nothing
    // here. A link count of 0, a file deleted meanwhile, is refused too.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // Writes to a plain file never wait; the flag is dropped all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (truncate && ::ftruncate(fd, 0) != 0) {
        // close may overwrite errno, so the reason of the failed truncation is held across it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

std::string PlainFileRefusal(int error) {
    switch (error) {
    case ELOOP:
        return "un lien symbolique porte son nom";
    case EINVAL:
        return "ce n'est pas un fichier ordinaire, ou il porte d'autres noms";
    case EACCES:
    case EPERM:
        return "accès refusé";
    case ENOENT:
        return "son dossier n'existe pas";
    case ENOSPC:
        return "le disque est plein";
    case EROFS:
        return "le disque est en lecture seule";
    case EEXIST:
        return "un fichier porte déjà ce nom";
    default:
        return "erreur du système n° " + std::to_string(error);
    }
}

} // namespace platform
