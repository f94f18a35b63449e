/*
 * Finds the street, postal code and locality at a position by asking a geocoding server over HTTP.
 * ReverseGeocode turns radians into degrees, fetches the XML answer and strips its line breaks,
 * then ReadGeocodeAnswer parses it into a tree of Element nodes and copies the wanted parts into
 * the address. Failures reach the user as message boxes, and the address's complete flag tells the
 * caller whether all three parts were found.
 */
#include "gis/streets/ReverseGeocode.h"

#include "platform/system/HttpGet.h"
#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/Texts.h"
#include "settings/XFormat.h"
#include "settings/XMessageHook.h"

#include <QXmlStreamReader>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// The answer as a tree of elements, each with its own text; read and freed
// without recursion, so that a deep answer costs memory, not stack.
struct Element {
    std::string name, text;
    std::vector<std::unique_ptr<Element>> children;
    Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    // The default destructor would recurse once per level through the unique_ptrs. Here
    // descendants move into one flat list, and each element is emptied before it is freed, so the
    // nested destructor call finds nothing to do.
    ~Element() {
        std::vector<std::unique_ptr<Element>> pending = std::move(children);
        while (!pending.empty()) {
            std::unique_ptr<Element> e = std::move(pending.back());
            pending.pop_back();
            for (auto& c : e->children)
                pending.push_back(std::move(c));
            e->children.clear(); // e goes with no children left to free
        }
    }
    // Looks at direct children only and returns the first of that name, or null.
    const Element* Child(std::string_view n) const {
        for (const auto& c : children)
            if (c->name == n) return c.get();
        return nullptr;
    }
};

// The service's answers nest a handful of levels; one far deeper is no
// answer of its, and is refused before it costs anything.
constexpr std::size_t kMaxDepth = 64;

// Builds the tree under root, which stands for the document and not for an element. True means
// well-formed XML with at least one element, so root.children is then not empty; ReadGeocodeAnswer
// relies on that.
bool ParseXml(std::string_view text, Element& root) {
    if (text.size() > platform::kMaxHttpBodyBytes) return false;
    QXmlStreamReader reader(QByteArray(text.data(), static_cast<int>(text.size())));
    // The path from root to the element being read; its last entry receives new children and text.
    std::vector<Element*> open{&root};
    bool sawElement = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The list also counts root, so with 64 elements open its size is 65 and the 65th
            // level is refused.
            if (open.size() > kMaxDepth) {
                std::fprintf(stderr, "kestrane: geocoding answer nested more than %zu deep, refused\n",
                             kMaxDepth);
                return false;
            }
            auto e = std::make_unique<Element>();
            e->name = reader.name().toString().toStdString();
            // The raw pointer stays valid when the parent's vector grows: the unique_ptrs move,
            // the element does not.
            Element* raw = e.get();
            open.back()->children.push_back(std::move(e));
            open.push_back(raw);
            sawElement = true;
            break;
        }
        case QXmlStreamReader::EndElement:
            // Root stays in the list, so back() has something to return.
            if (open.size() > 1) open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Appended, because the reader can deliver one element's text in several pieces.
            if (open.size() > 1) open.back()->text += reader.text().toString().toStdString();
            break;
        default:
            break;
        }
    }
    // An error also ends the loop, so a truncated answer is only told apart here.
    return !reader.hasError() && sawElement;
}

std::string Trimmed(const std::string& text) {
    return std::string(platform::text::Trim(text));
}

std::string Decoded(const std::string& text) {
    std::string out;
    DecodeUnicodeEscapes(out, text);
    return out;
}

// from_chars expects a decimal point whatever the locale and skips no leading blanks, hence the
// trim. Text after the number is ignored, and unreadable text gives 0.
double ReadDouble(const std::string& text) {
    const std::string t = Trimmed(text);
    double value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    (void)end;
    return ec == std::errc() ? value : 0.0;
}

void Show(std::uint32_t id) {
    XShowMessage(kMbIconError, ::GetString(id));
}

} // namespace

namespace streets {

// Takes degrees, latitude first; 48.8566 and 2.3522 give "latlng=48.8566000,2.3522000". Seven
// decimals are about a centimetre on the ground.
std::string GeocodeQuery(double latitudeDegrees, double longitudeDegrees) {
    return platform::text::Format("/maps/api/geocode/xml?latlng=%.7f,%.7f&sensor=false", latitudeDegrees,
                                  longitudeDegrees);
}

// A missing setting gives an empty host, on which ReverseGeocode sends no request.
std::string GeocodeHost() {
    return settings::ReadSectionText(".\\Initialisation\\StreetName\\ServeurGeocodage").value_or("");
}

GeocodeStatus ReadGeocodeAnswer(std::string_view answer, GeocodedAddress& address) {
    // Cleared first, so that each early return leaves the address marked incomplete.
    address.complete = false;
    Element root;
    if (!ParseXml(answer, root)) return GeocodeStatus::kNotXml;
    const Element& document = *root.children.front();
    const Element* statusNode = document.Child("status");
    // An answer without a status element ends up as kOther.
    const std::string status = statusNode ? Trimmed(statusNode->text) : std::string();
    if (status != "OK") {
        if (status == "ZERO_RESULTS") return GeocodeStatus::kZeroResults;
        if (status == "OVER_QUERY_LIMIT") return GeocodeStatus::kOverQueryLimit;
        if (status == "REQUEST_DENIED") return GeocodeStatus::kRequestDenied;
        if (status == "INVALID_REQUEST") return GeocodeStatus::kInvalidRequest;
        return GeocodeStatus::kOther;
    }
    for (const auto& result : document.children) {
        if (result->name != "result") continue;
        // The types are checked in a pass of their own, so nothing is copied from a result before
        // it is known to be a street address or a route.
        bool counts = false;
        for (const auto& c : result->children)
            if (c->name == "type" && (Trimmed(c->text) == "street_address" || Trimmed(c->text) == "route"))
                counts = true;
        if (!counts) continue;
        for (const auto& c : result->children) {
            if (c->name == "address_component") {
                // A component can carry several types, and its name may stand before or after
                // them; the fields are therefore set only once all its parts are read. When
                // several results count, later values replace earlier ones.
                bool route = false, postal = false, locality = false;
                std::string longName;
                for (const auto& part : c->children) {
                    if (part->name == "type") {
                        const std::string type = Trimmed(part->text);
                        route = route || type == "route";
                        postal = postal || type == "postal_code";
                        locality = locality || type == "locality";
                    } else if (part->name == "long_name") {
                        longName = part->text;
                    }
                }
                if (route) address.street = Decoded(longName);
                if (postal) address.postalCode = longName;
                if (locality) address.locality = Decoded(longName);
            } else if (c->name == "geometry") {
                if (const Element* location = c->Child("location")) {
                    if (const Element* lat = location->Child("lat")) address.latitude = ReadDouble(lat->text);
                    if (const Element* lng = location->Child("lng"))
                        address.longitude = ReadDouble(lng->text);
                }
            }
        }
    }
    // kOk reports the service's status only: an answer lacking a postal code still returns kOk,
    // with complete false.
    address.complete = !address.street.empty() && !address.postalCode.empty() && !address.locality.empty();
    return GeocodeStatus::kOk;
}

} // namespace streets

// Takes radians: a latitude of 0.85 is sent as 48.7014126 degrees. The outcome is written to
// address and also returned as a copy.
GeocodedAddress ReverseGeocode(double latitude, double longitude, GeocodedAddress& address, int timeoutMs) {
    using streets::GeocodeStatus;
    const double latDeg = latitude * 180.0 / std::numbers::pi;
    const double lonDeg = longitude * 180.0 / std::numbers::pi;
    address.complete = false;
    const std::string host = streets::GeocodeHost();
    // Logged as it stands when no host is set, since no request then runs to report its own error.
    std::string error = "aucun serveur réglé";
    std::optional<std::string> body;
    bool tooLong = false;
    if (!host.empty())
        body = platform::HttpGet(platform::ServiceUrl(host, streets::GeocodeQuery(latDeg, lonDeg)), timeoutMs,
                                 &error, platform::kMaxHttpBodyBytes, &tooLong);
    if (!body) {
        std::fprintf(stderr, "kestrane: reverse geocoding failed: %s\n", error.c_str());
        // An oversized answer has its own message, which gives the limit in units of 1,048,576
        // bytes, hence the shift by 20.
        if (tooLong)
            XShowMessage(kMbIconError,
                         FillText(::GetString(59742), {std::to_string(platform::kMaxHttpBodyBytes >> 20)}));
        else
            Show(58954);
        return address;
    }
    // The answer's lines joined without separators.
    std::string joined;
    joined.reserve(body->size());
    for (char c : *body)
        if (c != '\n' && c != '\r') joined += c;
    switch (streets::ReadGeocodeAnswer(joined, address)) {
    case GeocodeStatus::kOk:
        break;
    case GeocodeStatus::kNotXml:
        Show(58953);
        break;
    case GeocodeStatus::kZeroResults: {
        // The degrees the request carried, not the radians given.
        std::string text = ::GetString(58948);
        // Each pass fills the first placeholder left, so latitude takes the first and longitude
        // the second. The 5 is the length of "%.7lf"; a text without placeholders is shown
        // unchanged.
        for (double v : {latDeg, lonDeg}) {
            const std::size_t at = text.find("%.7lf");
            if (at != std::string::npos) text.replace(at, 5, platform::text::Format("%.7f", v));
        }
        XShowMessage(kMbIconError, text);
        break;
    }
    case GeocodeStatus::kOverQueryLimit:
        Show(58949);
        break;
    case GeocodeStatus::kRequestDenied:
        Show(58950);
        break;
    case GeocodeStatus::kInvalidRequest:
        Show(58951);
        break;
    case GeocodeStatus::kOther:
        Show(58952);
        break;
    }
    return address;
}
