/*
 * Builds the request paths for the address service and the street view, fetches a URL and turns
 * the JSON answer into a Reply. The hosts come from the settings and are returned apart from the
 * paths, so the caller joins the two before fetching. A Reply holds a value only for the keys that
 * were found, and its street can then go through CodeText before it is put in a code.
 */
#include "tools/XStreetLookup.h"

#include "platform/system/HttpGet.h"
#include "platform/text/Text.h"
#include "settings/SectionValues.h"

#include <QCursor>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace street {

// An absent setting gives an empty host, not an error.
std::string AddressHost() {
    return settings::ReadSectionText(".\\Initialisation\\StreetName\\Serveur").value_or("");
}

std::string StreetViewHost() {
    return settings::ReadSectionText(".\\Initialisation\\StreetName\\ServeurVue").value_or("");
}

// Longitude comes first here, while StreetViewQuery takes and writes latitude first; swapped
// arguments would still compile.
std::string ReverseQuery(double longitude, double latitude) {
    return platform::text::Format("/reverse/?lon=%.7lf&lat=%.7lf", longitude, latitude);
}

std::string StreetViewQuery(double latitude, double longitude, double heading) {
    return platform::text::Format("/maps?q=&layer=c&cbll=%.10lf,%.10lf&cbp=11,%.10lf,0,0,5", latitude,
                                  longitude, heading);
}

std::optional<std::string> HttpGet(const std::string& url, int timeoutMs, std::string* error) {
    // The cast gives null when the process has no GUI application, as in a console run, and the
    // cursor is then left alone. Qt stacks override cursors, so the set and the restore must stay
    // paired.
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    auto body = platform::HttpGet(url, timeoutMs, error);
    if (cursor) QGuiApplication::restoreOverrideCursor();
    return body;
}

std::string EncodedUrl(const std::string& url) {
    return QUrl(QString::fromStdString(url)).toEncoded().toStdString();
}

Reply ParseReply(const std::string& json) {
    Reply out;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    // Malformed JSON or a top-level array ends here with no value set, so Complete() is false.
    if (!doc.isObject()) return out;
    const QJsonObject o = doc.object();
    auto read = [&](const char* key) -> std::optional<std::string> {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isString()) return v.toString().toStdString();
        // A municipality code may come as a number.
        if (v.isDouble()) return QString::number(v.toDouble(), 'f', 0).toStdString();
        return std::nullopt;
    };
    out.street = read("street");
    out.cityCode = read("citycode");
    out.city = read("city");
    out.postCode = read("postcode");
    return out;
}

std::string CodeText(const std::string& street) {
    std::string text = street;
    for (char& c : text)
        if (c == '!' || c == '"' || static_cast<unsigned char>(c) < 0x20) c = ' ';
    return text;
}

} // namespace street
