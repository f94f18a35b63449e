// Stations whose coordinates a field book gives, from the file through the
// batch adjustment: a GSI, an SDR and a numbered-word book of the same two
// stations, each sighting the other (the backsight) and points, measured
// without error; after "Lot" the known stations are where they were and the
// points computed from them agree with the stations' coordinates.
#include "fielddata/FieldBookReaders.h"

#include "compute/CCalculVavo.h"
#include "document/CKestDoc.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kGon = M_PI / 200.0;

struct Mark {
    const char* name;
    double x, y, z;
};

struct Occupation {
    Mark at;
    double ht, v0;
    std::vector<const char*> targets; // the other station first: the backsight
};

const Mark kMarks[] = {{"S1", 1000.0, 2000.0, 100.0},     {"S2", 1083.4567, 2041.2345, 102.345},
                       {"P1", 1020.5, 2060.25, 99.8},     {"P2", 960.75, 2035.5, 101.2},
                       {"P3", 1050.125, 1970.875, 100.9}, {"P4", 1110.0, 2090.5, 103.1},
                       {"P5", 1130.25, 2010.0, 102.0}};
constexpr double kHp = 1.5;

const Mark& Of(const std::string& name) {
    for (const Mark& m : kMarks)
        if (name == m.name) return m;
    throw std::runtime_error("no mark " + name);
}

const std::vector<Occupation>& Occupations() {
    static const std::vector<Occupation> occupations = {{Of("S1"), 1.55, 37.1234, {"S2", "P1", "P2", "P3"}},
                                                        {Of("S2"), 1.62, 251.4321, {"S1", "P3", "P4", "P5"}}};
    return occupations;
}

// What the instrument reads on a target from a set-up: horizontal circle
// and zenith angle in gon, slope distance in metres.
struct Reading {
    std::string point;
    double az, dz, dsp;
};

Reading Read(const Occupation& s, const Mark& t) {
    const double dx = t.x - s.at.x, dy = t.y - s.at.y;
    double g = std::atan2(dx, dy) / kGon; // clockwise from north
    double az = std::fmod(g - s.v0 + 800.0, 400.0);
    const double dh = std::hypot(dx, dy);
    const double up = (t.z + kHp) - (s.at.z + s.ht);
    return {t.name, az, std::atan2(dh, up) / kGon, std::hypot(dh, up)};
}

std::string F(const char* format, double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

// A GSI16 word: index, three unread characters, unit, sign, 16 digits, blank.
std::string Gsi(int index, const std::string& data, char unit = '0') {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d...%c+%16s ", index, unit, data.c_str());
    std::string word = buffer;
    for (std::size_t i = 7; i < 23 && word[i] == ' '; ++i)
        word[i] = '0';
    return word;
}

std::string GsiNumber(int index, double value, double scale, char unit) {
    return Gsi(index, F("%.0f", std::round(value * scale)), unit);
}

// Stations as station lines (84, 85, 86 and the instrument height 88),
// sightings with angles in 1/100000 gon and distances in 1/10000 m.
std::string GsiBook() {
    std::string out;
    for (const Occupation& s : Occupations()) {
        out += "*" + Gsi(11, s.at.name) + GsiNumber(84, s.at.x, 1e4, '6') + GsiNumber(85, s.at.y, 1e4, '6') +
               GsiNumber(86, s.at.z, 1e4, '6') + GsiNumber(88, s.ht, 1e3, '0') + "\r\n";
        for (const char* t : s.targets) {
            const Reading r = Read(s, Of(t));
            out += "*" + Gsi(11, r.point) + GsiNumber(21, r.az, 1e5, '2') + GsiNumber(22, r.dz, 1e5, '2') +
                   GsiNumber(31, r.dsp, 1e4, '6') + GsiNumber(87, kHp, 1e4, '6') + "\r\n";
        }
    }
    return out;
}

std::string Column(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string Right(const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// The long form: a header in grads and metres with the northing first, one
// station record per set-up, the target height, and the observations.
std::string SdrBook() {
    std::string header = Column("00NMSDR33 V04-04.02", 40) + "21" + "1" + "1" + "1";
    std::string out = header + "\r\n";
    for (const Occupation& s : Occupations()) {
        out += "02TP" + Column(s.at.name, 16) + Right(F("%.4f", s.at.y), 16) + Right(F("%.4f", s.at.x), 16) +
               Right(F("%.4f", s.at.z), 16) + Right(F("%.3f", s.ht), 16) + std::string(16, ' ') + "\r\n";
        out += "03NM" + Right(F("%.3f", kHp), 16) + "\r\n";
        for (const char* t : s.targets) {
            const Reading r = Read(s, Of(t));
            out += "09F1" + Column(s.at.name, 16) + Column(r.point, 16) + Right(F("%.4f", r.dsp), 16) +
                   Right(F("%.5f", r.dz), 16) + Right(F("%.5f", r.az), 16) + Column("", 16) + "\r\n";
        }
    }
    return out;
}

// The same book closed by a coordinate record of each station, as a
// collector lists its known points: the records make the stations known.
std::string SdrBookWithRecords() {
    std::string out = SdrBook();
    for (const Occupation& s : Occupations())
        out += "08KI" + Column(s.at.name, 16) + Right(F("%.4f", s.at.y), 16) + Right(F("%.4f", s.at.x), 16) +
               Right(F("%.4f", s.at.z), 16) + Column("STATION", 16) + "\r\n";
    return out;
}

std::string NumberedBook() {
    std::string out;
    for (const Occupation& s : Occupations()) {
        out += std::string("2=") + s.at.name + " 3=" + F("%.3f", s.ht) + "\r\n";
        for (const char* t : s.targets) {
            const Reading r = Read(s, Of(t));
            out += "5=" + r.point + " 6=" + F("%.3f", kHp) + " 7=" + F("%.5f", r.az) +
                   " 8=" + F("%.5f", r.dz) + " 9=" + F("%.4f", r.dsp) + "\r\n";
        }
    }
    return out;
}

struct Format {
    const char* file;
    std::string (*book)();
    int (*reader)(CKestDoc&, const std::string&);
    bool givesCoordinates; // the reader's record layout holds the station's coordinates
    bool givesKnown;       // and known-point records of the stations
};

void PrintTo(const Format& f, std::ostream* os) {
    *os << f.file;
}

class GivenStations : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override {
        doc.m_appendToPad = [this](const std::string& text) {
            report += text;
            return true;
        };
        const Format& f = GetParam();
        const std::string path = (dir / f.file).string();
        std::ofstream(path, std::ios::binary) << f.book();
        ASSERT_EQ(f.reader(doc, path), 1);
    }
    CStationVavo* Station(const char* name) const { return doc.FindStationByName(name); }
    CVisee* Sight(const std::string& station, const std::string& point) const {
        for (CVisee* v : doc.m_arrVisees.Items())
            if (v->m_strStation == station && v->m_strPoint == point) return v;
        return nullptr;
    }
    int RunLot() {
        auto c = std::make_unique<CCalculVavo>(&doc);
        c->m_nType = 11;
        c->m_wFlags = CCalculVavo::kAltimetrie;
        c->m_strFormule = "!S1!S2!";
        CCalculVavo& lot = *c;
        doc.m_arrCalculs.Add(std::move(c));
        return lot.Execute();
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
    std::string report;
};

TEST_P(GivenStations, KnownStationsStayAndTheirPointsAgree) {
    const Format& f = GetParam();
    for (const Occupation& s : Occupations()) {
        CStationVavo* st = Station(s.at.name);
        ASSERT_NE(st, nullptr) << s.at.name;
        if (f.givesCoordinates) {
            // Filed as given, and not marked known: neither layout says so.
            EXPECT_NEAR(st->m_dXst, s.at.x, 1e-6) << s.at.name;
            EXPECT_NEAR(st->m_dYst, s.at.y, 1e-6) << s.at.name;
            EXPECT_NEAR(st->m_dZst, s.at.z, 1e-6) << s.at.name;
            EXPECT_EQ(st->m_nFlags & (CStationVavo::kKnownXY | CStationVavo::kKnownZ), 0) << s.at.name;
        } else {
            // The numbered words give no station coordinates: typed in.
            st->m_dXst = s.at.x;
            st->m_dYst = s.at.y;
            st->m_dZst = s.at.z;
        }
        EXPECT_NEAR(st->m_dHt, s.ht, 1e-9) << s.at.name;
        if (f.givesKnown) continue;
        // What the station's knowledge dialog does for "X, Y Connus" and "Z Connu".
        st->Set(0, true);
        st->Set(1, true);
    }
    ASSERT_EQ(RunLot(), 1) << report;
    for (const Occupation& s : Occupations()) {
        const CStationVavo& st = *Station(s.at.name);
        EXPECT_NEAR(st.m_dXst, s.at.x, 0.001) << s.at.name << "\n" << report;
        EXPECT_NEAR(st.m_dYst, s.at.y, 0.001) << s.at.name;
        EXPECT_NEAR(st.m_dZst, s.at.z, 0.001) << s.at.name;
        EXPECT_EQ(st.m_nFlags & (CStationVavo::kKnownXY | CStationVavo::kKnownZ),
                  CStationVavo::kKnownXY | CStationVavo::kKnownZ);
        EXPECT_NEAR(std::fmod(st.m_dV0 - s.v0 + 600.0, 400.0) - 200.0, 0.0, 1e-4) << s.at.name;
        // Each target computed from the station: the other station's
        // coordinates on the backsight, the truth on the points.
        for (const char* t : s.targets) {
            const CVisee* v = Sight(s.at.name, t);
            ASSERT_NE(v, nullptr) << s.at.name << "->" << t;
            EXPECT_NEAR(v->m_dXpt, Of(t).x, 0.001) << s.at.name << "->" << t;
            EXPECT_NEAR(v->m_dYpt, Of(t).y, 0.001) << s.at.name << "->" << t;
            EXPECT_NEAR(v->m_dZpt, Of(t).z, 0.001) << s.at.name << "->" << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Books, GivenStations,
    ::testing::Values(Format{"given.gsi", GsiBook, ImportCarnetLeica, true, false},
                      Format{"given.sdr", SdrBook, ImportCarnetSokkia, true, false},
                      Format{"known.sdr", SdrBookWithRecords, ImportCarnetSokkia, true, true},
                      Format{"given.aga", NumberedBook, ImportCarnetGeotronics, false, false}),
    [](const ::testing::TestParamInfo<Format>& info) {
        std::string name = info.param.file;
        name[name.find('.')] = '_';
        return name;
    });

} // namespace
