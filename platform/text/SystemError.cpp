#include "platform/text/SystemError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace platform::text {

namespace {

// The values a surveyor meets on files, serial ports, sockets and links.
constexpr std::pair<int, const char*> kReasons[] = {
    {EPERM, "Opération non permise"},
    {ENOENT, "Fichier ou dossier introuvable"},
    {ESRCH, "Processus introuvable"},
    {EINTR, "Appel système interrompu"},
    {EIO, "Erreur d'entrée-sortie"},
    {ENXIO, "Périphérique ou adresse introuvable"},
    {E2BIG, "Liste d'arguments trop longue"},
    {ENOEXEC, "Format de programme invalide"},
    {EBADF, "Descripteur de fichier invalide"},
    {ECHILD, "Aucun processus enfant"},
    {EAGAIN, "Ressource momentanément indisponible"},
    {ENOMEM, "Mémoire insuffisante"},
    {EACCES, "Permission refusée"},
    {EFAULT, "Adresse invalide"},
    {EBUSY, "Périphérique ou ressource occupé"},
    {EEXIST, "Le fichier existe déjà"},
    {EXDEV, "Lien entre deux systèmes de fichiers impossible"},
    {ENODEV, "Périphérique introuvable"},
    {ENOTDIR, "N'est pas un dossier"},
    {EISDIR, "Est un dossier"},
    {EINVAL, "Argument invalide"},
    {ENFILE, "Trop de fichiers ouverts sur le système"},
    {EMFILE, "Trop de fichiers ouverts"},
    {ENOTTY, "Ce périphérique n'est pas un terminal"},
    {ETXTBSY, "Fichier texte occupé"},
    {EFBIG, "Fichier trop volumineux"},
    {ENOSPC, "Plus de place sur le disque"},
    {ESPIPE, "Positionnement impossible"},
    {EROFS, "Système de fichiers en lecture seule"},
    {EMLINK, "Trop de liens"},
    {EPIPE, "Tube ou connexion rompu"},
    {ERANGE, "Résultat hors limites"},
    {EDEADLK, "Interblocage évité"},
    {ENAMETOOLONG, "Nom de fichier trop long"},
    {ENOLCK, "Aucun verrou disponible"},
    {ENOSYS, "Fonction non prise en charge"},
    {ENOTEMPTY, "Le dossier n'est pas vide"},
    {ELOOP, "Trop de liens symboliques"},
    {ENOTSOCK, "N'est pas un socket"},
    {EMSGSIZE, "Message trop long"},
    {EPROTONOSUPPORT, "Protocole non pris en charge"},
    {EOPNOTSUPP, "Opération non prise en charge"},
    {EAFNOSUPPORT, "Famille d'adresses non prise en charge"},
    {EADDRINUSE, "Adresse déjà utilisée"},
    {EADDRNOTAVAIL, "Adresse non disponible"},
    {ENETDOWN, "Le réseau est hors service"},
    {ENETUNREACH, "Réseau inaccessible"},
    {ENETRESET, "Connexion coupée par le réseau"},
    {ECONNABORTED, "Connexion interrompue"},
    {ECONNRESET, "Connexion réinitialisée par le correspondant"},
    {ENOBUFS, "Plus de tampon disponible"},
    {EISCONN, "Déjà connecté"},
    {ENOTCONN, "Non connecté"},
    {ETIMEDOUT, "Délai de connexion dépassé"},
    {ECONNREFUSED, "Connexion refusée"},
    {EHOSTDOWN, "L'hôte est hors service"},
    {EHOSTUNREACH, "Hôte inaccessible"},
    {EALREADY, "Opération déjà en cours"},
    {EINPROGRESS, "Opération en cours"},
    {ECANCELED, "Opération annulée"},
    {EDQUOT, "Quota de disque dépassé"},
    {EOVERFLOW, "Valeur trop grande pour le type de données"},
    {EILSEQ, "Suite d'octets invalide"},
    {ETIME, "Délai dépassé"},
    {ENOMEDIUM, "Aucun support dans le lecteur"},
};

} // namespace

std::string SystemErrorText(int code) {
    for (const auto& [value, text] : kReasons)
        if (value == code) return text;
    const char* text = std::strerror(code);
    if (text && *text) return text;
    return "Erreur système " + std::to_string(code);
}

std::string SystemErrorText(const std::error_code& code) {
    if (code.category() == std::system_category() || code.category() == std::generic_category())
        return SystemErrorText(code.value());
    return code.message();
}

std::string SystemErrorText(const std::system_error& error) {
    const std::string reason = SystemErrorText(error.code());
    // A file operation's own words are English: its paths are what it names.
    if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        std::string text = reason;
        for (const std::filesystem::path* p : {&file->path1(), &file->path2()})
            if (!p->empty()) text += " : " + p->string();
        return text;
    }
    // what() is "<what was given>: <the category's message>".
    std::string what = error.what();
    const std::string english = error.code().message();
    const std::size_t at = english.empty() ? std::string::npos : what.rfind(english);
    if (at == std::string::npos) return reason;
    return what.replace(at, english.size(), reason);
}

} // namespace platform::text
