// The point formula: the short text by which computations, surfaces and
// reports name the observations they work on.
#include "document/CKestDoc.h"

#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

using platform::text::Format;

namespace {

// The tokens of the text: blanks separate them, and a parenthesis holds its
// blanks up to the closing one. False when a parenthesis is never closed.
bool Tokenize(std::string_view text, std::vector<std::string>& tokens) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size()) break;
        std::string token;
        while (i < text.size() && text[i] != ' ') {
            if (text[i] == '(') {
                const std::size_t close = text.find(')', i);
                if (close == std::string_view::npos) return false;
                token.append(text.substr(i, close - i + 1));
                i = close + 1;
                continue;
            }
            token += text[i++];
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

} // namespace

int CKestDoc::ParsePointFormula(std::string_view text, XPointList& list) const {
    auto error = [](const std::string& message) {
        kst::document::TellUser(message, kMbIconError);
        return 0;
    };
    auto info = [](const std::string& message) { kst::document::TellUser(message, kMbIconInformation); };
    auto add = [&](CVisee* v) {
        if (!list.points.empty() && list.points.back() == v) {
            info(Format("Point %s doublé dans la formule", v->m_strPoint.c_str()));
            return;
        }
        list.points.push_back(v);
    };
    auto first = [this](std::string_view name) -> CVisee* {
        const std::ptrdiff_t i = FindViseeIndex(name);
        return i < 0 ? nullptr : m_arrVisees.GetAt(i);
    };
    std::vector<std::string> tokens;
    if (!Tokenize(text, tokens)) {
        info("Paranthèse fermante non trouvée");
        return 0;
    }
    const auto& visees = m_arrVisees.Items();
    for (const std::string& token : tokens) {
        const std::size_t open = token.find('(');
        if (open != std::string::npos && open > 0) {
            // An arc token: its point enters the list; the arc itself only
            // shapes a polyline, which this reader does not build.
            const std::size_t comma = token.find(',', open);
            const std::size_t close = token.find(')', open);
            if (comma == std::string::npos && close == std::string::npos)
                return error(Format("Erreur de synthaxe ',' ou ')' non trouvées: %s", token.c_str()));
            if (comma != std::string::npos && close == std::string::npos)
                return error(Format("Erreur de synthaxe ')' non trouvée: %s", token.c_str()));
            const char kind = token[open - 1];
            if (comma != std::string::npos && comma < close && kind != 'R' && kind != 'r' && kind != 'C' &&
                kind != 'c')
                return error("Erreur de syntaxe");
            const std::size_t end = comma != std::string::npos && comma < close ? comma : close;
            std::string name = token.substr(open + 1, end - open - 1);
            name.erase(0, name.find_first_not_of(' '));
            CVisee* p = first(name);
            if (!p) return error(Format("Aucune visée trouvée sur %s", token.c_str()));
            if ((kind == 'C' || kind == 'c') && comma != std::string::npos && comma < close) {
                std::string centre = token.substr(comma + 1, close - comma - 1);
                centre.erase(0, centre.find_first_not_of(' '));
                if (!first(centre)) return error(Format("Aucune visée trouvée sur %s", centre.c_str()));
            }
            add(p);
            continue;
        }
        if (const std::size_t dash = token.find('-'); dash != std::string::npos) {
            const std::string a = token.substr(0, dash), b = token.substr(dash + 1);
            std::ptrdiff_t from = 0, to = static_cast<std::ptrdiff_t>(visees.size()) - 1;
            if (!a.empty() && (from = FindViseeIndex(a)) < 0)
                return error(Format("Aucune visée trouvée sur %s", a.c_str()));
            if (!b.empty() && (to = FindViseeIndex(b)) < 0)
                return error(Format("Aucune visée trouvée sur %s", b.c_str()));
            for (std::ptrdiff_t i = from; i <= to; ++i)
                add(visees[static_cast<std::size_t>(i)]);
            continue;
        }
        if (CVisee* v = first(token)) {
            add(v);
            continue;
        }
        if (token.front() == '(') {
            double x = 0, y = 0, z = 0;
            if (!GetPointCoord(x, y, z, token)) return 0;
            auto temporary = std::make_unique<CVisee>();
            temporary->m_dXpt = x;
            temporary->m_dYpt = y;
            temporary->m_dZpt = z;
            temporary->m_nFlags = 0xFFFFFFFFu;
            list.points.push_back(temporary.get());
            list.temporaries.push_back(std::move(temporary));
            continue;
        }
        return error(Format("Aucune visée trouvée sur %s", token.c_str()));
    }
    return 1;
}

void CKestDoc::DeleteUnattachedEntities(XPointList& list) {
    list.points.clear();
    list.temporaries.clear();
}

int CKestDoc::CreateMissingStations() {
    XAppServices* app = GetAppServices();
    if (app) app->BeginProgress(GetString(33895));
    int created = 0;
    const std::size_t n = static_cast<std::size_t>(m_arrVisees.GetCount());
    for (std::size_t i = 0; i < n; ++i) {
        const CVisee* v = m_arrVisees.GetAt(static_cast<std::ptrdiff_t>(i));
        if (app)
            app->StepProgress(static_cast<int>(i * 100 / n),
                              FillText(GetFormatString(33896), {std::to_string(i), v->m_strStation}));
        if (v->m_strStation.empty() || FindStationByName(v->m_strStation)) continue;
        auto station = std::make_unique<CStationVavo>(this);
        station->Init();
        station->m_strNumSt = v->m_strStation;
        m_arrStations.Add(std::move(station));
        ++created;
    }
    if (app) app->EndProgress();
    if (created) MarkDataModified();
    return created;
}
