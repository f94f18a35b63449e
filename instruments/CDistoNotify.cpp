#include "instruments/CDistoNotify.h"

#include "instruments/CRecepThreadInfo.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <numbers>
#include <string_view>
#include <vector>

namespace {

std::mutex& ReadingLock() {
    static std::mutex lock;
    return lock;
}

std::map<const CRecepThreadInfo*, XDistoReading>& Readings() {
    static std::map<const CRecepThreadInfo*, XDistoReading> readings;
    return readings;
}

std::vector<std::string_view> Split(std::string_view text, char separator, bool dropEmpty) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        const std::string_view field = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!dropEmpty || !field.empty()) fields.push_back(field);
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

double Number(std::string_view text) {
    return std::strtod(std::string(text).c_str(), nullptr);
}

std::optional<double> DistanceInUnit(int unit, double v) {
    switch (unit) {
    case 0:
    case 4:
        return v / 1000;
    case 1:
        return (v / 100) / 3.2808399;
    case 2:
        return (v / 10) / 39.3700787;
    case 5:
        return v / 100;
    case 6:
        return v / 10000;
    case 7:
        return (v / 1000) / 1.0936133;
    default:
        return std::nullopt;
    }
}

std::optional<double> InclinationInUnit(int unit, double v) {
    switch (unit) {
    case 0:
    case 1:
    case 2:
        return (v / 100) * std::numbers::pi / 180;
    case 3:
        return std::atan2(v / 100, 100);
    case 4:
        return std::atan2((v / 10) / 1000, 1);
    case 5:
        return std::atan2((v / 100) / 39.3700787, 3.2808399);
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<XDistoReading> CDistoNotify::Decode(const std::string& received) {
    // Lines pile up in the link's text: the newest is the reading.
    std::string_view line;
    for (std::string_view l : Split(received, '\n', true)) {
        while (!l.empty() && (l.back() == '\r' || l.back() == ' '))
            l.remove_suffix(1);
        if (!l.empty()) line = l;
    }
    if (line.empty()) return std::nullopt;
    XDistoReading reading;
    if (line.starts_with("$PLTIT,HV,")) {
        const auto fields = Split(line, ',', false);
        if (fields.size() < 9) return std::nullopt;
        reading.distance = Number(fields[2]);
        if (reading.distance == 0.0) reading.distance = Number(fields[8]);
        return reading;
    }
    bool distance = false;
    const auto fields = Split(line, ' ', true);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view f = fields[i];
        std::size_t sign = f.find('+');
        if (sign == std::string_view::npos) sign = f.find('-');
        if (sign == std::string_view::npos || sign == 0) continue;
        std::size_t digits = 0;
        while (digits < f.size() && f[digits] >= '0' && f[digits] <= '9')
            ++digits;
        // Words beyond any known index are read as none.
        const long word =
            digits && digits <= 6 ? std::strtol(std::string(f.substr(0, digits)).c_str(), nullptr, 10) : -1;
        auto isDigit = [&](std::size_t at) { return f[at] >= '0' && f[at] <= '9'; };
        const int unit = sign >= 2 && isDigit(sign - 2) && isDigit(sign - 1)
                             ? (f[sign - 2] - '0') * 10 + (f[sign - 1] - '0')
                             : -1;
        const double value = Number(f.substr(sign));
        if (word == 22) {
            // A unit not known gives a level reading, as the meter's
            // configuration is at fault, not the measure.
            reading.inclination = InclinationInUnit(unit, value).value_or(0.0);
            reading.withInclination = true;
        } else if (word == 31 && (i == 0 || i == 3)) {
            const std::optional<double> d = DistanceInUnit(unit, value);
            if (!d) return std::nullopt;
            reading.distance = *d;
            distance = true;
        } else if (word == 5000) {
            reading.keyCode = std::abs(value) < 1e9 ? static_cast<int>(value) : 0;
        }
    }
    if (!distance) return std::nullopt;
    return reading;
}

void CDistoNotify::Redirect(platform::WindowHandle window) {
    if (!m_bRedirected) {
        m_previous = m_link.hNotifyWnd;
        m_bRedirected = true;
    }
    m_link.hNotifyWnd = window;
}

void CDistoNotify::Restore() {
    if (!m_bRedirected) return;
    m_link.hNotifyWnd = m_previous;
    m_bRedirected = false;
}

void CDistoNotify::SetReading(const CRecepThreadInfo& link, const XDistoReading& reading) {
    std::lock_guard<std::mutex> guard(ReadingLock());
    Readings()[&link] = reading;
}

std::optional<XDistoReading> CDistoNotify::TakeReading(const CRecepThreadInfo& link) {
    std::lock_guard<std::mutex> guard(ReadingLock());
    auto it = Readings().find(&link);
    if (it == Readings().end()) return std::nullopt;
    XDistoReading reading = it->second;
    Readings().erase(it);
    return reading;
}
