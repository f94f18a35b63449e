#include "settings/DrawingGenerationSections.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/settings/StoredText.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {
const std::string kInit = ".\\Initialisation\\";

struct ProfilTravers {
    std::int32_t scaleX = -9, scaleZ = -9;
    double lineHeight = -9, width = -9, cartouche = -9, distance = -9, altitude = -9;
    std::string stCartouche = "x", stDistance = "x", stAltitude = "x", layer = "x";
    void Read() {
        ReadKeyProfilTravers(scaleX, scaleZ, lineHeight, width, cartouche, distance, altitude, stCartouche,
                             stDistance, stAltitude, layer);
    }
};

struct Coordonnees {
    double largeur = -9, hauteur = -9;
    std::string stNumero = "x", stCoordonnees = "x", stTitres = "x", numero = "x", x = "x", y = "x", z = "x",
                plan = "x", entete = "Entête du dossier", pied = "Pied du dossier";
    double tNumpt = -9, tCoord = -9, tCol = -9, tEntete = -9, tPied = -9;
    std::int32_t nbChiffre = -9, saisie = -9;
    void Read() {
        ReadKeyCoordonnees(largeur, hauteur, stNumero, stCoordonnees, stTitres, numero, x, y, z, plan, entete,
                           pied, tNumpt, tCoord, tCol, tEntete, tPied, nbChiffre, saisie);
    }
    void Write() const {
        WriteKeyCoordonnees(largeur, hauteur, stNumero, stCoordonnees, stTitres, numero, x, y, z, plan,
                            entete, pied, tNumpt, tCoord, tCol, tEntete, tPied, nbChiffre, saisie);
    }
};
} // namespace

class SectionDrawingGenerationTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(SectionDrawingGenerationTest, EmptyTreeDefaults) {
    ProfilTravers p;
    p.Read();
    EXPECT_EQ(p.scaleX, 50);
    EXPECT_EQ(p.scaleZ, 50);
    EXPECT_EQ(p.lineHeight, 1.2);
    EXPECT_EQ(p.width, 5.0);
    EXPECT_EQ(p.cartouche, 6.0);
    EXPECT_EQ(p.distance, 4.0);
    EXPECT_EQ(p.altitude, 2.3);
    EXPECT_EQ(p.stCartouche + p.stDistance + p.stAltitude + p.layer, "");

    Coordonnees c;
    c.Read();
    EXPECT_EQ(c.largeur, 2.5);
    EXPECT_EQ(c.hauteur, 0.5);
    EXPECT_EQ(c.numero, "Numéro");
    EXPECT_EQ(c.x + c.y + c.z, "XYZ");
    EXPECT_EQ(c.stNumero + c.stCoordonnees + c.stTitres + c.plan, "");
    EXPECT_EQ(c.entete, "Entête du dossier"); // the caller's, kept
    EXPECT_EQ(c.pied, "Pied du dossier");
    EXPECT_EQ(c.tNumpt + c.tCoord + c.tCol + c.tEntete + c.tPied, 0.0);
    EXPECT_EQ(c.nbChiffre, 2);
    EXPECT_EQ(c.saisie, 1);

    std::string layer = "x";
    double border = 0, altitude = 0;
    ReadKeyTeinte(layer, border, altitude);
    EXPECT_EQ(layer, "");
    EXPECT_EQ(border, 2.5);
    EXPECT_EQ(altitude, -2.0);

    std::string style = "x";
    double size = 0;
    ReadKeyTexte(style, size);
    EXPECT_EQ(style, "");
    EXPECT_EQ(size, 2.0);

    std::int16_t decimals = -1;
    ReadKeySurface(style, layer, size, decimals);
    EXPECT_EQ(style, "STANDARD");
    EXPECT_EQ(layer, "0");
    EXPECT_EQ(size, 3.0);
    EXPECT_EQ(decimals, 0);

    std::string projection, surveyor = "x";
    std::int32_t colour = 0;
    double width = 0;
    ReadKeyRFU(layer, colour, width, projection, surveyor);
    EXPECT_EQ(layer, "0");
    EXPECT_EQ(colour, 10);
    EXPECT_EQ(width, 0.2);
    EXPECT_EQ(projection, "RGF93CC43");
    EXPECT_EQ(surveyor, "");

    std::int16_t limited = 5, count = 0;
    ReadKeyRegeneration(limited, count);
    EXPECT_EQ(limited, 0);
    EXPECT_EQ(count, 100);
}

TEST_F(SectionDrawingGenerationTest, ReadingRules) {
    const std::string numero25 = "Numéro du point levé ici."; // 25 characters, accents of two bytes
    struct Case {
        const char* key;
        std::string stored;
        std::string read;
    } cases[] = {
        {"ProfilTravers\\EchelleX", "0", "50"},
        {"ProfilTravers\\EchelleX", "-10", "50"},
        {"ProfilTravers\\EchelleX", "200", "200"},
        {"ProfilTravers\\HauteurAltitude", "-1", "2.3"},
        {"ProfilTravers\\Largeur", "abc", "5"},
        {"Coordonnees\\Numero", "", "Numéro"},
        {"Coordonnees\\Numero", numero25, "Numéro du point lev"},
        {"Coordonnees\\X", "", "X"},
        {"Coordonnees\\Largeur", "0", "2.5"},
        {"Coordonnees\\TailleCol", "-1", "-1"},
        {"Teinte\\Hauteur", "5", "5"},
        {"Teinte\\Deport", "0", "2.5"},
        {"Regeneration\\bSeuil", "7", "1"},
        {"Regeneration\\bSeuil", "-1", "1"},
        {"Regeneration\\bSeuil", "0", "0"},
        {"Regeneration\\bSeuil", "0000000000000000001", "1"},  // 19 characters fit
        {"Regeneration\\bSeuil", "00000000000000000001", "0"}, // 20 do not: missing
    };
    auto num = [](double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    for (const auto& c : cases) {
        WriteKeyString(kInit + c.key, c.stored);
        ProfilTravers p;
        p.Read();
        Coordonnees t;
        t.Read();
        std::string layer;
        double border = 0, altitude = 0;
        ReadKeyTeinte(layer, border, altitude);
        std::int16_t limited = 0, count = 0;
        ReadKeyRegeneration(limited, count);
        const std::map<std::string, std::string> read = {
            {"ProfilTravers\\EchelleX", num(p.scaleX)},
            {"ProfilTravers\\HauteurAltitude", num(p.altitude)},
            {"ProfilTravers\\Largeur", num(p.width)},
            {"Coordonnees\\Numero", t.numero},
            {"Coordonnees\\X", t.x},
            {"Coordonnees\\Largeur", num(t.largeur)},
            {"Coordonnees\\TailleCol", num(t.tCol)},
            {"Teinte\\Hauteur", num(altitude)},
            {"Teinte\\Deport", num(border)},
            {"Regeneration\\bSeuil", num(limited)},
        };
        EXPECT_EQ(read.at(c.key), c.read) << c.key << " \"" << c.stored << '"';
    }
}

TEST_F(SectionDrawingGenerationTest, RoundTripsRoundRealsToTwoDecimals) {
    WriteKeyProfilTravers(100, 10, 1.5, 7.25, 5, 3, 2.348, "CART", "DIST", "ALTI", "PROFILS");
    EXPECT_EQ(kst::test::StoredText(kInit + "ProfilTravers\\HauteurAltitude"), "2.35");
    ProfilTravers p;
    p.Read();
    EXPECT_EQ(p.scaleX, 100);
    EXPECT_EQ(p.scaleZ, 10);
    EXPECT_EQ(p.width, 7.25);
    EXPECT_DOUBLE_EQ(p.altitude, 2.35);
    EXPECT_EQ(p.stCartouche + p.stDistance + p.stAltitude + p.layer, "CARTDISTALTIPROFILS");

    Coordonnees w;
    w.largeur = 3;
    w.hauteur = 0.6;
    w.stNumero = "N";
    w.stCoordonnees = "C";
    w.stTitres = "T";
    w.numero = "Point";
    w.x = "Est";
    w.y = "Nord";
    w.z = "Alt.";
    w.plan = "TABLEAU";
    w.entete = std::string(200, 'e'); // a full text, not cut to 19
    w.pied = "";
    w.tNumpt = 2.348;
    w.tCoord = 1;
    w.tCol = 1.5;
    w.tEntete = 4;
    w.tPied = 3;
    w.nbChiffre = 3;
    w.saisie = 0;
    w.Write();
    Coordonnees r;
    r.Read();
    EXPECT_EQ(r.stNumero + r.stCoordonnees + r.stTitres + r.plan, "NCTTABLEAU");
    EXPECT_EQ(r.numero + r.x + r.y + r.z, "PointEstNordAlt.");
    EXPECT_EQ(r.entete, w.entete);
    EXPECT_EQ(r.pied, "");
    EXPECT_DOUBLE_EQ(r.tNumpt, 2.35);
    EXPECT_EQ(r.tPied, 3);
    EXPECT_EQ(r.nbChiffre, 3);
    EXPECT_EQ(r.saisie, 0);

    WriteKeyTeinte("TEINTES", 1.234, -10);
    WriteKeyTexte("TITRES", 2.348);
    WriteKeySurface("SURF", "SURFACES", 2.5, 2);
    WriteKeyRFU("RFU", 3, 0.35, "RGF93CC46", "Cabinet Géo");
    WriteKeyRegeneration(1, 250);
    std::string layer, style, projection, surveyor;
    double border = 0, altitude = 0, size = 0, width = 0;
    std::int16_t decimals = 0, limited = 0, count = 0;
    std::int32_t colour = 0;
    ReadKeyTeinte(layer, border, altitude);
    EXPECT_EQ(layer, "TEINTES");
    EXPECT_DOUBLE_EQ(border, 1.23);
    EXPECT_EQ(altitude, -10);
    ReadKeyTexte(style, size);
    EXPECT_EQ(style, "TITRES");
    EXPECT_DOUBLE_EQ(size, 2.35);
    ReadKeySurface(style, layer, size, decimals);
    EXPECT_EQ(style + layer, "SURFSURFACES");
    EXPECT_EQ(size, 2.5);
    EXPECT_EQ(decimals, 2);
    ReadKeyRFU(layer, colour, width, projection, surveyor);
    EXPECT_EQ(layer, "RFU");
    EXPECT_EQ(colour, 3);
    EXPECT_EQ(width, 0.35);
    EXPECT_EQ(projection, "RGF93CC46");
    EXPECT_EQ(surveyor, "Cabinet Géo");
    ReadKeyRegeneration(limited, count);
    EXPECT_EQ(limited, 1);
    EXPECT_EQ(count, 250);
}
