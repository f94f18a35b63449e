// The texts of OGR's error codes, in the exchange and in its GDAL module.
#include "gis/XOgrExchange.h"

std::string OgrErrorText(int ogrError) {
    static const char* const texts[] = {
        "Pas assez de données",    "Pas assez de mémoire", "Géomètrie non supportée",
        "Opération non supportée", "Données corrompues",   "Échec OGR",
        "SRS non supporté",        "Handle invalide",      "Feature non existante"};
    if (ogrError < 1 || ogrError > 9) return {};
    return texts[ogrError - 1];
}

void ReportOgrError(int ogrError, XGisExchangeServices& services) {
    const std::string text = OgrErrorText(ogrError);
    if (!text.empty()) services.StatusText(text);
}
