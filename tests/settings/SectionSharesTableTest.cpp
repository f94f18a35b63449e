#include "settings/SettingsStore.h"
#include "settings/SharesTableSection.h"
#include "tests/common/TempDir.h"
#include "tests/settings/StoredText.h"

#include <gtest/gtest.h>

namespace {
const std::string kTantieme = ".\\Initialisation\\Tantieme\\";

struct Shares {
    // In the order of the arguments: lot, Description, Surface, Tantieme, Coeff, Titre, Batiment, Etage.
    XTantiemeColumnFormat columns[8];
    std::string
        titles[8]; // ColLot, ColDescription, ColSurfB, ColCoeff, ColSurfP, ColTantieme, ColBatiment, ColEtage
    std::int32_t batimentColumn = -9, etageColumn = -9, bTeinte = -9;
    double hauteur = -9, epContour = -9;
    std::string plan = "x", planTeinte = "x";

    void Read() {
        auto& c = columns;
        auto& t = titles;
        ReadKeyTantieme(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], t[0], t[1], t[2], t[3], t[4], t[5],
                        t[6], t[7], batimentColumn, etageColumn, hauteur, plan, planTeinte, bTeinte,
                        epContour);
    }
    void Write() const {
        auto& c = columns;
        auto& t = titles;
        WriteKeyTantieme(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], t[0], t[1], t[2], t[3], t[4], t[5],
                         t[6], t[7], batimentColumn, etageColumn, hauteur, plan, planTeinte, bTeinte,
                         epContour);
    }
};

const char* const kKinds[8] = {"lot",   "Description", "Surface",  "Tantieme",
                               "Coeff", "Titre",       "Batiment", "Etage"};
} // namespace

class SectionSharesTableTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(SectionSharesTableTest, EmptyTreeDefaults) {
    Shares s;
    s.Read();
    for (const auto& c : s.columns) {
        EXPECT_EQ(c.m_strStyle, "STANDARD");
        EXPECT_EQ(c.m_dTaille, 3.0);
        EXPECT_EQ(c.m_strFormat, "");
        EXPECT_EQ(c.m_dLargeur, 40.0);
        EXPECT_EQ(c.m_dMarge, 3.0);
        EXPECT_EQ(c.m_nJustification, 0);
    }
    const char* titles[8] = {"Lot",      "Description", "S. Brute", "Coeff",
                             "S. Pond.", "Tantième",    "Bat.",     "Etage"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.titles[i], titles[i]);
    EXPECT_EQ(s.batimentColumn, 1);
    EXPECT_EQ(s.etageColumn, 1);
    EXPECT_EQ(s.hauteur, 12.0);
    EXPECT_EQ(s.plan, "0");
    EXPECT_EQ(s.planTeinte, "0");
    EXPECT_EQ(s.bTeinte, 1);
    EXPECT_EQ(s.epContour, 0.7);
}

TEST_F(SectionSharesTableTest, OnlyTheColumnSwitchesAreChecked) {
    struct Case {
        const char* stored; // nullptr: missing
        std::int32_t column, bTeinte;
        double hauteur;
    } cases[] = {// missing first, before anything is stored
                 {nullptr, 1, 1, 12}, {"0", 0, 0, 0},    {"5", 1, 5, 5},
                 {"x", 0, 0, 0},      {"-2", 0, -2, -2}, {"1", 1, 1, 1}};
    for (const auto& c : cases) {
        if (c.stored)
            for (const char* key : {"Batiment\\column", "Etage\\column", "bTeinte", "Hauteur"})
                WriteKeyString(kTantieme + key, c.stored);
        Shares s;
        s.Read();
        const char* label = c.stored ? c.stored : "missing";
        EXPECT_EQ(s.batimentColumn, c.column) << label;
        EXPECT_EQ(s.etageColumn, c.column) << label;
        EXPECT_EQ(s.bTeinte, c.bTeinte) << label;
        EXPECT_EQ(s.hauteur, c.hauteur) << label;
    }
}

TEST_F(SectionSharesTableTest, RoundTripKeepsEveryKindApart) {
    Shares w;
    for (int i = 0; i < 8; ++i) {
        w.columns[i] = {std::string("ST_") + kKinds[i], 2.0 + i, "%.2f", 40.125 + i, 1.0 + i / 4.0, i};
        w.titles[i] = i == 3 ? "" : std::string("Titre ") + kKinds[i];
    }
    w.batimentColumn = 0;
    w.etageColumn = 1;
    w.hauteur = 10.5;
    w.plan = "TANTIEMES";
    w.planTeinte = "TEINTES";
    w.bTeinte = 0;
    w.epContour = 0.35;
    w.Write();
    EXPECT_EQ(kst::test::StoredText(kTantieme + "Tantieme\\taille"), "5.00");
    EXPECT_EQ(kst::test::StoredText(kTantieme + "lot\\largeur"),
              "40.12"); // 40.125 is exact: the tie goes to even

    Shares r;
    r.Read();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(r.columns[i].m_strStyle, w.columns[i].m_strStyle) << kKinds[i];
        EXPECT_EQ(r.columns[i].m_dTaille, w.columns[i].m_dTaille) << kKinds[i];
        EXPECT_EQ(r.columns[i].m_strFormat, "%.2f") << kKinds[i];
        EXPECT_NEAR(r.columns[i].m_dLargeur, w.columns[i].m_dLargeur, 0.005 + 1e-9) << kKinds[i];
        EXPECT_NE(r.columns[i].m_dLargeur, w.columns[i].m_dLargeur) << kKinds[i]; // two decimals only
        EXPECT_EQ(r.columns[i].m_dMarge, w.columns[i].m_dMarge) << kKinds[i];
        EXPECT_EQ(r.columns[i].m_nJustification, i) << kKinds[i];
        EXPECT_EQ(r.titles[i], w.titles[i]) << kKinds[i]; // the empty coefficient title stays empty
    }
    EXPECT_EQ(r.batimentColumn, 0);
    EXPECT_EQ(r.etageColumn, 1);
    EXPECT_EQ(r.hauteur, 10.5);
    EXPECT_EQ(r.plan, "TANTIEMES");
    EXPECT_EQ(r.planTeinte, "TEINTES");
    EXPECT_EQ(r.bTeinte, 0);
    EXPECT_EQ(r.epContour, 0.35);
}
