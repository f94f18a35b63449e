// The replies of a receiver's "SET" and "GET" commands: the status, the text
// that follows it and the French messages of the receiver's error codes.
#include "instruments/CAppareil.h"

#include <cstdlib>
#include <utility>

namespace {

constexpr const char* kInvalidResponse = "réponse invalide";

constexpr std::pair<int, const char*> kCodeTexts[] = {
    {1, "Commande incorrecte."},
    {2, "Chemin incorrect."},
    {3, "Commande non prise en charge sur ce chemin."},
    {4, "Commande non prise en charge dans le mode actuel."},
    {5, "Argument incorrect."},
    {6, "échec de la commande."},
    {7, "Commande précédente en cours"},
    {8, "Commande non prise en charge par ce modèle"},
    {101, "erreur d'initialisation du disque."},
    {102, "erreur d'initialisation du moteur de mesure."},
    {103, "erreur d'initialisation de la radio."},
    {104, "erreur du module GPRS."},
    {120, "enregistrement en cours : impossible d'en lancer un autre."},
    {121, "conditions de positionnement non remplies."},
    {122, "aucun enregistrement en cours."},
    {201, "Erreur du disque."},
    {202, "erreur d'initialisation du fichier."},
    {203, "système de fichiers non prêt."},
    {204, "le fichier n'existe pas."},
    {205, "le chemin n'existe pas."},
    {206, "nom invalide."},
    {207, "opération refusée."},
    {208, "le fichier existe déjà."},
    {209, "objet fichier invalide."},
    {210, "protégé en écriture."},
    {211, "lecteur invalide."},
    {212, "système de fichiers désactivé."},
    {213, "aucun système de fichiers."},
    {214, "formatage interrompu."},
    {215, "délai de l'opération dépassé."},
    {216, "système de fichiers verrouillé."},
    {217, "espace insuffisant."},
    {218, "trop de fichiers ouverts."},
    {300, "radio prête"},
    {301, "radio non prise en charge."},
    {302, "échec de l'initialisation de la radio."},
    {303, "radio non prête."},
    {304, "en attente du traitement d'une commande."},
    {305, "délai de la commande dépassé."},
    {306, "erreur de commande."},
    {307, "commande inconnue."},
    {308, "dépassement de tampon."},
    {309, "erreur d'émission."},
    {310, "erreur de tâche."},
    {311, "Fréquence hors limites"},
    {401, "erreur d'initialisation du GPRS."},
    {402, "GPRS non prêt."},
    {403, "carte SIM non prête."},
    {404, "erreur du réseau GPRS."},
    {405, "erreur d'inscription au réseau GPRS."},
    {406, "commande en cours."},
    {407, "erreur de commande."},
    {408, "commande inconnue."},
    {409, "connexion au serveur."},
    {410, "erreur de connexion au serveur."},
    {411, "délai de connexion dépassé."},
    {412, "erreur d'envoi des données."},
    {413, "réseau GPRS non prêt."},
    {414, "erreur SMS."},
    {415, "échec du changement de mode."},
    {416, "erreur du changement de mode."},
    {417, "aucune liste de points de montage disponible"},
    {418, "CONNECTÉ"},
    {419, "RECONNEXION"},
    {420, "NTRIP NON AUTORISÉ"},
    {421, "POINT DE MONTAGE REFUSÉ"},
    {422, "ITINÉRANCE INTERDITE"},
    {423, "Réseau occupé"},
    {430, "Initialisation du module"},
    {431, "Module prêt"},
    {432, "Échec de l'initialisation du module"},
    {433, "Connexion en cours"},
    {434, "Échec de la connexion"},
    {435, "Socket connecté"},
    {436, "Erreur de protocole"},
    {437, "Transfert en cours"},
    {440, "Module éteint"},
    {501, "aucun enregistrement de données."},
    {502, "enregistrement de données en cours."},
    {503, "en attente du début de l'enregistrement des données."},
    {504, "aucun enregistrement dynamique."},
    {505, "enregistrement dynamique en cours."},
    {506, "en attente du début de l'enregistrement dynamique."},
    {507, "erreur d'enregistrement des données."},
    {508, "Mise à niveau nécessaire pour la cadence 10 Hz / 20 Hz"},
    {509, "PDOP requis non atteint"},
    {510, "Nom de fichier invalide"},
    {601, "mode base en attente de démarrage"},
    {602, "mode base en émission"},
    {603, "mode base arrêté"},
    {604, "mobile en solution autonome"},
    {605, "mobile en solution fixe"},
    {610, "seuil PDOP non atteint au démarrage de la base"},
    {611, "type d'antenne vide"},
    {612, "Fichier d'étalonnage introuvable"},
    {613, "type d'antenne inconnu"},
};

} // namespace

std::string CAppareil::ReplyCodeText(const std::string& text) {
    const int code = std::atoi(text.c_str());
    for (const auto& [number, message] : kCodeTexts)
        if (number == code) return message;
    return text;
}

bool CAppareil::ReadSetGetReply(const std::string& keyword, std::string& reply, bool translate) {
    const auto found = keyword.empty() ? std::string::npos : reply.find(keyword);
    // The status starts after the keyword and the separator that follows it.
    const auto status = found == std::string::npos ? std::string::npos : found + keyword.size() + 1;
    if (status == std::string::npos || status >= reply.size()) {
        reply = kInvalidResponse;
        return false;
    }
    const auto star = reply.find('*', status);
    // A "SET" that succeeded has no text: its status runs to the "*".
    const bool plainSet = keyword[0] == 'S' && reply[status] == 'O';
    const auto comma = plainSet ? star : reply.find(',', status);
    if (star == std::string::npos || comma == std::string::npos || comma > star) {
        reply = kInvalidResponse;
        return false;
    }
    const bool ok = reply.compare(status, comma - status, "OK") == 0 && comma - status == 2;
    std::string text = plainSet ? std::string() : reply.substr(comma + 1, star - comma - 1);
    if (translate) text = ReplyCodeText(text);
    reply = std::move(text);
    return ok;
}
