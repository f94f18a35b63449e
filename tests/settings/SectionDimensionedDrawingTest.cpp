#include "settings/DimensionedDrawingSections.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/settings/StoredText.h"

#include <gtest/gtest.h>

#include <map>

namespace {
const std::string kInit = ".\\Initialisation\\";

struct PolyCote {
    std::string style = "x", polyline = "x", arrows = "x", distance = "x", left = "x", right = "x";
    double offset = -9, thickness = -9, size = -9;
    void Read() { ReadKeyPolyCote(style, polyline, arrows, distance, left, right, offset, thickness, size); }
};

struct ProfilLong {
    std::int32_t scaleX = -9, scaleZ = -9;
    double lineHeight = -9, width = -9, cartouche = -9, distance = -9, altitude = -9, numero = -9, pente = -9;
    std::string stCartouche = "x", stDistance = "x", stAltitude = "x", stNumero = "x", stPente = "x",
                layer = "x";
    void Read() {
        ReadKeyProfilLong(scaleX, scaleZ, lineHeight, width, cartouche, distance, altitude, numero, pente,
                          stCartouche, stDistance, stAltitude, stNumero, stPente, layer);
    }
};
} // namespace

class SectionDimensionedDrawingTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(SectionDimensionedDrawingTest, EmptyTreeDefaults) {
    PolyCote p;
    p.Read();
    EXPECT_EQ(p.offset, 2.5);
    EXPECT_EQ(p.thickness, 0.0);
    EXPECT_EQ(p.size, 0.0);
    EXPECT_EQ(p.style + p.polyline + p.arrows + p.distance + p.left + p.right, "");

    ProfilLong l;
    l.Read();
    EXPECT_EQ(l.scaleX, 50);
    EXPECT_EQ(l.scaleZ, 50);
    EXPECT_EQ(l.lineHeight, 1.2);
    EXPECT_EQ(l.width, 50.0);
    EXPECT_EQ(l.cartouche, 6.0);
    EXPECT_EQ(l.distance, 4.0);
    EXPECT_EQ(l.altitude, 1.2);
    EXPECT_EQ(l.numero, 6.0);
    EXPECT_EQ(l.pente, 1.8);
    EXPECT_EQ(l.stCartouche + l.stDistance + l.stAltitude + l.stNumero + l.stPente + l.layer, "");
}

TEST_F(SectionDimensionedDrawingTest, ReadingRules) {
    struct Case {
        const char* key;
        const char* stored;
        double read;
    } cases[] = {
        {"ProfilLong\\EchelleX", "0", 50},       {"ProfilLong\\EchelleX", "-10", 50},
        {"ProfilLong\\EchelleX", "200", 200},    {"ProfilLong\\EchelleZ", "abc", 50},
        {"ProfilLong\\Hauteur", "abc", 1.2},     {"ProfilLong\\Hauteur", "0.8", 0.8},
        {"ProfilLong\\HauteurPente", "-1", 1.8}, {"PolyCote\\Deport", "-1", 2.5},
        {"PolyCote\\Deport", "0", 2.5},          {"PolyCote\\Deport", "1.75", 1.75},
        {"PolyCote\\Epaisseur", "-1", 0},        {"PolyCote\\Epaisseur", "0.35", 0.35},
        {"PolyCote\\Taille", "-2", -2},
    };
    for (const auto& c : cases) {
        WriteKeyString(kInit + c.key, c.stored);
        PolyCote p;
        p.Read();
        ProfilLong l;
        l.Read();
        const std::map<std::string, double> read = {
            {"ProfilLong\\EchelleX", l.scaleX},    {"ProfilLong\\EchelleZ", l.scaleZ},
            {"ProfilLong\\Hauteur", l.lineHeight}, {"ProfilLong\\HauteurPente", l.pente},
            {"PolyCote\\Deport", p.offset},        {"PolyCote\\Epaisseur", p.thickness},
            {"PolyCote\\Taille", p.size}};
        EXPECT_EQ(read.at(c.key), c.read) << c.key << " " << c.stored;
    }
}

TEST_F(SectionDimensionedDrawingTest, RoundTripsCutNamesAndRoundReals) {
    WriteKeyPolyCote("STYLE", "POLY", "FLECHES", "DISTANCES", "FLG", "FLD", 3.456, 0.25, 2.348);
    EXPECT_EQ(kst::test::StoredText(kInit + "PolyCote\\Deport"), "3.46");
    PolyCote p;
    p.Read();
    EXPECT_EQ(p.style, "STYLE");
    EXPECT_EQ(p.polyline, "POLY");
    EXPECT_EQ(p.arrows, "FLECHES");
    EXPECT_EQ(p.distance, "DISTANCES");
    EXPECT_EQ(p.left, "FLG");
    EXPECT_EQ(p.right, "FLD");
    EXPECT_DOUBLE_EQ(p.offset, 3.46);
    EXPECT_EQ(p.thickness, 0.25);
    EXPECT_DOUBLE_EQ(p.size, 2.35);

    WriteKeyProfilLong(100, 20, 1.5, 6, 5, 3, 2, 4, 1, "CART", "DIST", "ALTI", "NUM", "PENTE",
                       "Plan du profil en long trop long");
    ProfilLong l;
    l.Read();
    EXPECT_EQ(l.scaleX, 100);
    EXPECT_EQ(l.scaleZ, 20);
    EXPECT_EQ(l.width, 6);
    EXPECT_EQ(l.pente, 1);
    EXPECT_EQ(l.stCartouche + l.stDistance + l.stAltitude + l.stNumero + l.stPente, "CARTDISTALTINUMPENTE");
    EXPECT_EQ(l.layer, "Plan du profil en l");
}

TEST_F(SectionDimensionedDrawingTest, GeneratingLinesKeepWhatIsMissing) {
    std::string layer = "L", linear = "SL", node = "SN", drop = "CHUTE";
    ReadKeyCotGeneratrice(layer, linear, node, drop);
    EXPECT_EQ(layer + linear + node + drop, "LSLSNCHUTE");

    const std::string longName(100, 'b'); // these names are not cut to 19
    WriteKeyString(kInit + "CotGeneratrice\\Plan", "GENERATRICES");
    WriteKeyString(kInit + "CotGeneratrice\\SymboleLineaire", longName);
    WriteKeyString(kInit + "CotGeneratrice\\SymboleNoeud", "");
    ReadKeyCotGeneratrice(layer, linear, node, drop);
    EXPECT_EQ(layer, "GENERATRICES");
    EXPECT_EQ(linear, longName);
    EXPECT_EQ(node, "");
    EXPECT_EQ(drop, "CHUTE");

    WriteKeyCotGeneratrice("P", "A", "B", "C");
    ReadKeyCotGeneratrice(layer, linear, node, drop);
    EXPECT_EQ(layer + linear + node + drop, "PABC");
}
