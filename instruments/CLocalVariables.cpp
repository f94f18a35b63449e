#include "instruments/CLocalVariables.h"

namespace {

std::string Trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    auto b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(blanks);
    return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> SplitTrimmed(std::string_view s, char sep) {
    std::vector<std::string> items;
    std::size_t pos = 0;
    for (;;) {
        auto at = s.find(sep, pos);
        std::string item =
            Trim(s.substr(pos, at == std::string_view::npos ? std::string_view::npos : at - pos));
        if (!item.empty()) items.push_back(std::move(item));
        if (at == std::string_view::npos) break;
        pos = at + 1;
    }
    return items;
}

} // namespace

std::optional<CLocalVariables> CLocalVariables::Parse(std::string_view line) {
    auto items = SplitTrimmed(line, ';');
    if (items.size() != 6) return std::nullopt;
    CLocalVariables v;
    v.categorie = items[0];
    v.nom = items[1];
    v.description = items[2];
    const std::string& fmt = items[3];
    if (fmt[0] == '[') {
        if (fmt.back() != ']' || fmt.size() < 2) return std::nullopt;
        auto list = SplitTrimmed(std::string_view(fmt).substr(1, fmt.size() - 2), '|');
        if (list.empty()) return std::nullopt;
        for (const auto& item : list) {
            auto bang = item.find('!', 1);
            if (bang == std::string::npos) return std::nullopt;
            CLocalVariableValue c;
            c.shown = item.substr(0, bang);
            auto second = item.find('!', bang + 1);
            c.value =
                item.substr(bang + 1, second == std::string::npos ? std::string::npos : second - bang - 1);
            if (second != std::string::npos) c.command = item.substr(second + 1);
            v.choices.push_back(std::move(c));
        }
    } else {
        v.format = fmt;
    }
    v.valeur = items[4];
    v.valeurParDefaut = items[5];
    v.UpdateShownValue();
    return v;
}

std::string CLocalVariables::ToLine() const {
    std::string fmt = format;
    if (!choices.empty()) {
        fmt = "[";
        for (std::size_t i = 0; i < choices.size(); ++i) {
            if (i) fmt += '|';
            fmt += choices[i].shown + "!" + choices[i].value;
            if (!choices[i].command.empty()) fmt += "!" + choices[i].command;
        }
        fmt += "]";
    }
    return categorie + ";" + nom + ";" + description + ";" + fmt + ";" + valeur + ";" + valeurParDefaut;
}

void CLocalVariables::UpdateShownValue() {
    if (choices.empty()) {
        shownValue = Trim(valeur);
        return;
    }
    for (const auto& c : choices)
        if (c.value == valeur) {
            shownValue = Trim(c.shown);
            return;
        }
}

void CLocalVariables::UpdateValue() {
    if (choices.empty()) {
        valeur = Trim(shownValue);
        return;
    }
    for (const auto& c : choices)
        if (c.shown == shownValue) {
            valeur = Trim(c.value);
            return;
        }
}

CLocalVariables* FindLocalVariable(const LocalVariableList& variables, std::string_view name) {
    for (const auto& v : variables)
        if (v && v->nom == name) return v.get();
    return nullptr;
}

bool ExpandLocalVariableRefs(const LocalVariableList& variables, std::string& text, std::string* missing) {
    static constexpr std::string_view kMarker = "$LVR$";
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        auto at = text.find(kMarker, pos);
        if (at == std::string::npos) break;
        auto close = text.find('$', at + kMarker.size());
        if (close == std::string::npos) break;
        std::string name =
            Trim(std::string_view(text).substr(at + kMarker.size(), close - at - kMarker.size()));
        const CLocalVariables* v = FindLocalVariable(variables, name);
        if (!v) {
            if (missing) *missing = name;
            return false;
        }
        out.append(text, pos, at - pos);
        out += v->valeur;
        pos = close + 1;
    }
    out.append(text, pos, std::string::npos);
    text = std::move(out);
    return true;
}
