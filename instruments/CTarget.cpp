#include "instruments/CTarget.h"

#include "platform/text/Text.h"

#include <cstdlib>
#include <vector>

namespace {

std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < s.size()) {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
            ++pos;
        std::size_t end = pos;
        while (end < s.size() && s[end] != ' ' && s[end] != '\t')
            ++end;
        if (end > pos) words.emplace_back(s.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

std::int32_t Int(const std::string& s) {
    return static_cast<std::int32_t>(platform::text::ToLong(s));
}
double Real(const std::string& s) {
    return platform::text::ToDouble(s);
}

} // namespace

std::optional<CTarget> CTarget::Parse(std::string_view value) {
    auto w = Words(value);
    if (w.size() < 11) return std::nullopt;
    CTarget t;
    t.type = Int(w[0]);
    t.id = Int(w[1]);
    t.workingMode = Int(w[2]);
    t.p360CheckIdMode = Int(w[3]);
    t.multitrackCheckIdMode = Int(w[4]);
    t.laserPointer = Int(w[5]);
    t.weakSignal = Int(w[6]);
    t.laserOffset = Real(w[7]);
    t.DRSearchRangeMin = Real(w[8]);
    t.DRSearchRangeMax = Real(w[9]);
    t.constante = Real(w[10]);
    if (w.size() >= 14) {
        t.editable = static_cast<std::int16_t>(Int(w[11]));
        t.gnssOffset = Real(w[12]);
        t.nom = w[13];
    }
    return t;
}

std::string CTarget::ToValue(int decimals) const {
    auto real = [&](double v) { return platform::text::Format("%.*f", decimals, v); };
    std::string out = platform::text::Format("%d %d %d %d %d %d %d ", type, id, workingMode, p360CheckIdMode,
                                             multitrackCheckIdMode, laserPointer, weakSignal);
    out += real(laserOffset) + " " + real(DRSearchRangeMin) + " " + real(DRSearchRangeMax) + " " +
           real(constante);
    out += platform::text::Format(" %d ", editable) + real(gnssOffset) + " " + nom;
    return out;
}
