#include "document/ToleranceClasses.h"

#include "settings/SettingsStore.h"

#include <string>

namespace {

struct ToleranceClass {
    const char* name;
    XTolerance defaults;
};

const ToleranceClass kTresHaute{"TresHautePrecision", {0.008, 0.0008, 0.01, 0.01, 0.005}};
const ToleranceClass kHaute{"HautePrecision", {0.02, 0.002, 0.03, 0.03, 0.02}};
const ToleranceClass kNormale{"PrecisionNormale", {0.06, 0.006, 0.1, 0.1, 0.05}};
const ToleranceClass kSommaire{"PrecisionSommaire", {0.6, 0.06, 0.5, 0.5, 0.5}};

const ToleranceClass& ClassOf(std::int32_t code) {
    switch (code) {
    case kClassePrecisionTresHaute:
        return kTresHaute;
    case kClassePrecisionNormale:
        return kNormale;
    case kClassePrecisionSommaire:
        return kSommaire;
    default:
        return kHaute;
    }
}

struct Field {
    const char* key;
    double XTolerance::*member;
};
constexpr Field kFields[] = {{"L1", &XTolerance::L1},
                             {"L2", &XTolerance::L2},
                             {"Hauteur", &XTolerance::Hauteur},
                             {"Coord", &XTolerance::Coord},
                             {"Angle", &XTolerance::Angle}};

std::string Path(const ToleranceClass& c, const char* key) {
    return std::string(".\\Tolerance\\") + c.name + "\\" + key;
}

void Read(const ToleranceClass& c, XTolerance& t) {
    t = c.defaults;
    for (const auto& f : kFields) {
        double v = ReadKeyDouble(Path(c, f.key));
        if (v > 0) t.*f.member = v; // NaN fails the test too
    }
}

void Write(const ToleranceClass& c, const XTolerance& t) {
    for (const auto& f : kFields)
        WriteKeyDouble(Path(c, f.key), t.*f.member);
}

} // namespace

XTolerance DefaultTolerance(std::int32_t classCode) {
    return ClassOf(classCode).defaults;
}

void ReadKeyToleranceTresHautePrecision(XTolerance& t) {
    Read(kTresHaute, t);
}
void ReadKeyToleranceHautePrecision(XTolerance& t) {
    Read(kHaute, t);
}
void ReadKeyTolerancePrecisionNormale(XTolerance& t) {
    Read(kNormale, t);
}
void ReadKeyTolerancePrecisionSommaire(XTolerance& t) {
    Read(kSommaire, t);
}
void WriteKeyToleranceTresHautePrecision(const XTolerance& t) {
    Write(kTresHaute, t);
}
void WriteKeyToleranceHautePrecision(const XTolerance& t) {
    Write(kHaute, t);
}
void WriteKeyTolerancePrecisionNormale(const XTolerance& t) {
    Write(kNormale, t);
}
void WriteKeyTolerancePrecisionSommaire(const XTolerance& t) {
    Write(kSommaire, t);
}

void ReadKeyToleranceOfClass(std::int32_t classCode, XTolerance& t) {
    Read(ClassOf(classCode), t);
}
