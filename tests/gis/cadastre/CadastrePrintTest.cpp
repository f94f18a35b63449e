// The table of areas of a cadastral modification document, as the print
// fields stand at each emitted line.
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "gis/cadastre/XDMPCPrint.h"
#include "gis/cadastre/XParcelle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Snapshot of the print fields, copied when the walk emits a line, because the next line
// overwrites the same fields in the XDMPC. Print fills it by position and the expected tables are
// written by position, so the order of the members must match in all three places.
struct Line {
    std::string pmSection, pmNumero, pmSuperficie, pfNumero, pfSuperficie, commentaire, pmTotal, pfTotal;
    int arpentage;
    // Compares the members one by one, which lets EXPECT_EQ compare whole vectors of lines.
    bool operator==(const Line&) const = default;
};

// Lets gtest show a line that differs as readable fields. It has to stay in the namespace of Line,
// where the lookup by argument finds it.
std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << "{" << l.pmSection << "|" << l.pmNumero << "|" << l.pmSuperficie << "|" << l.pfNumero << "|"
              << l.pfSuperficie << "|" << l.commentaire << "|" << l.pmTotal << "|" << l.pfTotal << "|"
              << l.arpentage << "}";
}

// Walks the whole document and returns what the fields held at each callback. The document is
// taken by non-const reference since the walk writes into it. The checks inside are EXPECT, not
// ASSERT, because ASSERT returns without a value and doesn't compile in a function that returns
// one.
std::vector<Line> Print(XDMPC& dmpc) {
    std::vector<Line> lines;
    EXPECT_TRUE(FeedDMPCPrint(dmpc, [&](int section) {
        EXPECT_EQ(section, 50);
        lines.push_back({dmpc.m_strPMSection, dmpc.m_strPMNumero, dmpc.m_strPMSuperficie, dmpc.m_strPFNumero,
                         dmpc.m_strPFSuperficie, dmpc.m_strCommentaire, dmpc.m_strPMTotalSuperficie,
                         dmpc.m_strPFTotalSuperficie, dmpc.m_nPFArpentage});
        // True asks for the next line; false would end the walk and make FeedDMPCPrint fail.
        return true;
    }));
    return lines;
}

class Division {
public:
    // The reference stays good when more mothers are added: the array may move its unique_ptrs,
    // but the parcels themselves stay on the heap.
    XParcelle& Mother(const std::string& numero, double cadastral, double flag = 0) {
        auto m = std::make_unique<XParcelle>();
        m->m_strSection = "AB";
        m->m_strNumero = numero;
        m->m_dSurfaceCadastre = cadastral;
        m->m_dCompensation = flag;
        dmpc.m_arrParcellesMeres.push_back(std::move(m));
        return *dmpc.m_arrParcellesMeres.back();
    }
    // A daughter with the contours asked for; surveyed when it has a field one.
    XParcelle& Daughter(XParcelle& mother, const std::string& numero, double graphical, double compensation,
                        bool cadastre, bool field) {
        auto f = std::make_unique<XParcelle>();
        f->m_strSection = "AB";
        f->m_strNumero = numero;
        f->m_strProprietaires = "Martin";
        f->m_dSurfaceGraphique = graphical;
        f->m_dCompensation = compensation;
        // The cadastral area is derived, so 300 with a compensation of 3 gives 303, printed as
        // 03a03ca (one are is 100 m², one centiare 1 m²). A test that wants another area must
        // overwrite it afterwards.
        f->m_dSurfaceCadastre = graphical + compensation;
        // Every contour asked for is the one member below; the tests depend on whether the pointer
        // is null. The parcels point into this Division, so it must not be moved once it has
        // daughters.
        f->m_pContourCadastre = cadastre ? &contour : nullptr;
        f->m_pContourTerrain = field ? &contour : nullptr;
        f->m_nArpentage = field ? 1 : 0;
        f->m_pParent = &mother;
        mother.m_arrFilles.push_back(std::move(f));
        return *mother.m_arrFilles.back();
    }
    CContour contour;
    XDMPC dmpc;
};

// The first daughter shares the line of its mother and the second leaves the mother's fields
// empty. The figures tie up: 300 + 700 = 1000 graphical, 3 + 7 = 10 of compensation, 1010
// compensated, hence a difference of 1010 - 1010 = 0. Running totals are padded to ten characters.
TEST(CadastrePrint, ACompensatedMotherGivesHeadingDaughtersTotalsDifferenceAndRunningTotals) {
    Division d;
    XParcelle& m = d.Mother("0100", 1010, 1);
    d.Daughter(m, "0101", 300, 3, true, true);
    d.Daughter(m, "0102", 700, 7, true, false);
    const std::vector<Line> expected = {
        {"", "", "", "", "", "   Superficies Graph.   Comp.    Superficies Comp.", "", "", 0},
        {"AB", "0100", "10a10ca", "0101", "03a03ca",
         "(A)              300 m²                3              303", "", "", 1},
        {"", "", "", "0102", "07a07ca", "(_)              700 m²                7              707", "", "",
         0},
        {"", "", "", "", "", "Totaux       1000 m²               10             1010", "", "", 0},
        {"", "", "", "", "", "Écart cadastre 0 m²", "", "", 0},
        {"", "", "", "", "", "", "      1010", "      1010", 0},
    };
    EXPECT_EQ(Print(d.dmpc), expected);
}

// With no daughter to share a line with, the mother's number isn't printed at all. Its area still
// counts: the difference is 1234 - 0, and the running totals are 1234 and 0.
TEST(CadastrePrint, AMotherWithoutDaughtersGivesItsWholeAreaAsTheDifference) {
    Division d;
    d.Mother("0100", 1234);
    const std::vector<Line> expected = {
        {"", "", "", "", "", "Écart cadastre 1234 m²", "", "", 0},
        {"", "", "", "", "", "", "      1234", "         0", 0},
    };
    EXPECT_EQ(Print(d.dmpc), expected);
}

TEST(CadastrePrint, DaughterCommentsFollowTheirContoursAndAreas) {
    struct Case {
        const char* what;
        double flag;
        double graphical, compensation;
        bool cadastre, field;
        const char* heading; // none when empty
        const char* comment;
    };
    // The heading depends on the areas: compensation on the mother or the daughter gives the three
    // columns, a graphical area alone gives one, neither gives none. The daughter's own comment
    // also needs a cadastral contour to show the columns, as the first two cases tell. In the
    // third, 0.5 and 300.5 are printed as 0 and 300.
    for (const Case& c : {
             Case{"surveyed, no cadastral contour, compensated", 1, 300, 0, false, true,
                  "   Superficies Graph.   Comp.    Superficies Comp.", "Arpentage        300 m²"},
             Case{"unsurveyed, no cadastral contour, compensated", 1, 300, 0, false, false,
                  "   Superficies Graph.   Comp.    Superficies Comp.", "Règle du 10 ème"},
             Case{"a daughter's compensation alone shows the columns", 0, 300, 0.5, true, true,
                  "   Superficies Graph.   Comp.    Superficies Comp.",
                  "(A)              300 m²                0              300"},
             Case{"graphical area, no compensation", 0, 300, 0, true, true, "               Superficies Graph.",
                  "Arpentage        300 m²"},
             Case{"no graphical area, no heading", 0, 0, 0, true, true, "", "Arpentage"},
             Case{"remainder rule", 0, 0, 0, true, false, "", "Règle du 10 ème"},
         }) {
        Division d;
        XParcelle& m = d.Mother("0100", 1000, c.flag);
        d.Daughter(m, "0101", c.graphical, c.compensation, c.cadastre, c.field);
        const std::vector<Line> lines = Print(d.dmpc);
        // A heading takes a line of its own before the daughter's, so the daughter is at index 1
        // with a heading and at 0 without.
        const std::size_t at = *c.heading ? 1 : 0;
        ASSERT_GT(lines.size(), at) << c.what;
        if (at) EXPECT_EQ(lines[0].commentaire, c.heading) << c.what;
        EXPECT_EQ(lines[at].pfNumero, "0101") << c.what;
        EXPECT_EQ(lines[at].commentaire, c.comment) << c.what;
    }
}

TEST(CadastrePrint, RunningTotalsCoverEveryMotherAndTheFieldsKeepTheLastLine) {
    Division d;
    XParcelle& first = d.Mother("0100", 1010);
    d.Daughter(first, "0101", 0, 0, true, false);
    // Daughter() has just set this area to 0 + 0. Setting it here keeps the graphical area at
    // zero, so neither heading nor totals line appears and each mother gives three lines: parcel,
    // difference, running totals.
    first.m_arrFilles[0]->m_dSurfaceCadastre = 1000;
    XParcelle& second = d.Mother("0200", 500);
    d.Daughter(second, "0201", 0, 0, true, false);
    second.m_arrFilles[0]->m_dSurfaceCadastre = 500;
    const std::vector<Line> lines = Print(d.dmpc);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1].commentaire, "Écart cadastre 10 m²");
    EXPECT_EQ(lines[2].pmTotal, "      1010");
    EXPECT_EQ(lines[3].pmNumero, "0200");
    EXPECT_EQ(lines[4].commentaire, "Écart cadastre 0 m²");
    // Totals accumulate over the mothers: 1010 + 500 = 1510, against 1000 + 500 = 1500 for the
    // daughters.
    EXPECT_EQ(lines[5].pmTotal, "      1510");
    EXPECT_EQ(lines[5].pfTotal, "      1500");
    EXPECT_EQ(d.dmpc.m_strPMTotalSuperficie, "      1510");
    EXPECT_EQ(d.dmpc.m_strCommentaire, "");

    // A refused line stops the walk.
    int emitted = 0;
    // The callback accepts the first line and refuses the second, so a count of 2 shows that
    // nothing was emitted after the refusal.
    EXPECT_FALSE(FeedDMPCPrint(d.dmpc, [&](int) { return ++emitted < 2; }));
    EXPECT_EQ(emitted, 2);
}

} // namespace
