// The drawing's coordinate tables, vertex labels, side dimensions and field
// book checked against each other: which questions come, in which order,
// what each answer repairs and what the report says.
#include "document/CoordinateTableCheck.h"
#include "FakeAppServices.h"
#include "document/CKestDoc.h"
#include "entities/XAttDef.h"
#include "entities/XInsert.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "settings/DrawingGenerationSections.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Builds small drawings in memory, runs VerifyCoordinateTables on them with scripted answers, and
// compares the questions asked, the data repaired and the report written. Helpers add table rows,
// vertex labels, observations, texts and polylines to one document; Run passes a callback that
// logs each question and takes the next answer from a queue. The check goes through table rows,
// then labels against the field book, then sides against texts, so a repair made early changes
// what the later stages find. Tests that concern one stage therefore arrange the data so that the
// others stay quiet.
constexpr double kPi = std::numbers::pi;
// "Non" says that a section had nothing to examine, not that it found an error. With rows, labels
// or labelled sides present the title says "Oui", even when no discrepancy follows.
const std::string kEmptySections = "VÉRIFICATION DES TABLEAUX: Non\nVÉRIFICATION DES SOMMETS: Non\n"
                                   "VÉRIFICATION DES COTATIONS: Non\n";

// The folders come first, so they are in place before the application and the document are built
// and are removed after them. One test writes a setting, which must not reach the user's own.
class CoordinateTableCheckTest : public ::testing::Test {
protected:
    // Collects the report through the document's pad hook. Carriage returns are dropped so that
    // the expected texts can use plain line feeds.
    CoordinateTableCheckTest() {
        doc.OnNewDocument();
        doc.m_appendToPad = [this](const std::string& text) {
            for (char c : text)
                if (c != '\r') report += c;
            return true;
        };
    }

    // The attribute starts at the insertion point of its reference, so a test can tell whether the
    // texts followed when a label was moved. The insert owns it; the returned pointer is for
    // looking only.
    static XAttrib* Attribute(XInsert& insert, const char* tag, const std::string& value) {
        auto attribute = std::make_unique<XAttrib>();
        attribute->m_tag = tag;
        attribute->m_text = value;
        attribute->m_position[0] = insert.m_insertion[0];
        attribute->m_position[1] = insert.m_insertion[1];
        XAttrib* raw = attribute.get();
        insert.AddAttribute(std::move(attribute));
        return raw;
    }

    // The document takes ownership. The pointer returned is good until the entity is removed,
    // which the looped tests do at the start of each case.
    XInsert* Reference(const char* block, double x, double y) {
        auto insert = std::make_unique<XInsert>();
        insert->m_blockName = block;
        insert->m_insertion[0] = x;
        insert->m_insertion[1] = y;
        XInsert* raw = insert.get();
        doc.AddEntity(std::move(insert));
        return raw;
    }

    // A table row, placed away from its point as tables are.
    XInsert* Row(const std::string& name, const char* x, const char* y, const char* z = "10.00") {
        XInsert* row = Reference("COORDONNEES", 900, 900);
        Attribute(*row, "NUMERO", name);
        Attribute(*row, "X", x);
        Attribute(*row, "Y", y);
        Attribute(*row, "Z", z);
        return row;
    }

    // A vertex label, with its observation at the same place unless told.
    XInsert* Label(const std::string& name, double x, double y, bool observed = true) {
        XInsert* label = Reference("SOMMET", x, y);
        Attribute(*label, "NUMERO", name);
        Attribute(*label, "ALTITUDE", "12.5");
        if (observed) Visee(name, x, y);
        return label;
    }

    CVisee* Visee(const std::string& name, double x, double y) {
        return doc.AddViseeFromCoord(x, y, 0, "", name, "", false, true);
    }

    // Sets only the value and the angle, in radians. The position is left at its default, so the
    // cases differ in those two alone.
    void Text(const char* value, double angle) {
        auto text = std::make_unique<XText>();
        text->m_text = value;
        text->m_rotation = angle;
        doc.AddEntity(std::move(text));
    }

    // A closed line has one more side, from its last vertex back to the first.
    XPolyline* Polyline(const std::vector<std::array<double, 2>>& points, bool closed) {
        auto line = std::make_unique<XPolyline>();
        for (const auto& p : points)
            line->AddVertex(std::make_unique<XVertex>(p[0], p[1], 0));
        line->SetClosed(closed);
        XPolyline* raw = line.get();
        doc.AddEntity(std::move(line));
        return raw;
    }

    void Run() {
        VerifyCoordinateTables(doc, [this](unsigned int style, const std::string& text) {
            questions.push_back(text);
            styles.push_back(style);
            // Once the queue is empty the answer is No, which can itself move a label. An
            // unexpected question is still logged, so tests that count the questions notice it.
            if (answers.empty()) return kIdNo;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }

    // The report after its title.
    std::string Body() const {
        const std::string title = "VÉRIFICATION DU DESSIN\n";
        return report.rfind(title, 0) == 0 ? report.substr(title.size()) : "no title: " + report;
    }

    static std::string Value(const XInsert& insert, const char* tag) {
        std::string value;
        insert.GetAttributeValue(value, tag);
        return value;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    std::string report;
    std::vector<std::string> questions;
    std::vector<unsigned int> styles;
    std::deque<int> answers;
};

TEST_F(CoordinateTableCheckTest, AnEmptyDrawingWritesTheFourTitles) {
    Run();
    EXPECT_EQ(report, "VÉRIFICATION DU DESSIN\n" + kEmptySections);
    EXPECT_TRUE(questions.empty());
}

TEST_F(CoordinateTableCheckTest, RowsAndLabelsAgreeWithinTheToleranceOnEachAxis) {
    // Offsets apply to the label, and the deltas are label minus row: a label at 199.994 against
    // 200.00 gives DeltaY=-0.006. The axes are judged separately, so 0.004 on both passes although
    // the straight distance is about 0.0057. Under another name the logic turns round: being close
    // raises the question, and being apart does not.
    struct Case {
        const char* what;
        const char* label;
        double dx, dy;
        const char* question; // none when empty
    } cases[] = {
        {"same name 0.004 off on both", "12", 0.004, 0.004, ""},
        {"same name 0.004 off in X", "12", 0.004, 0, ""},
        {"same name 0.006 off in X", "12", 0.006, 0,
         "Coordonnées du sommet 12 différentes: deltaX=0.006, DeltaY=0.000\nVoulez-vous mettre à jour?\n"
         "Oui mise à jour du tableau\nNon mise à jour du sommet"},
        {"same name 0.006 off in Y", "12", 0, -0.006,
         "Coordonnées du sommet 12 différentes: deltaX=0.000, DeltaY=-0.006\nVoulez-vous mettre à jour?\n"
         "Oui mise à jour du tableau\nNon mise à jour du sommet"},
        {"another name 0.004 off", "13", 0.004, -0.004, "Voulez-vous fusionner les sommets 13 et 12?"},
        {"another name 0.006 off", "13", 0.006, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one document, so entities, observations and logs are cleared before
        // each; a label left behind would meet the next row.
        doc.RemoveEntities([](const XEntity&) { return true; });
        doc.DeleteAllVisees();
        questions.clear();
        styles.clear();
        report.clear();
        Row("12", "100.00", "200.00");
        Label(c.label, 100 + c.dx, 200 + c.dy);
        // Cancel repairs nothing, so the label stays on its observation and no second question can
        // come from the field book.
        answers = {kIdCancel};
        Run();
        // An empty string in the table means that no question is expected.
        if (*c.question) {
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(questions[0], c.question);
            // Only the table question offers Cancel.
            EXPECT_EQ(styles[0], c.label == std::string("12") ? 0x23u : 0x24u);
        } else {
            EXPECT_TRUE(questions.empty()) << questions[0];
        }
    }
}

TEST_F(CoordinateTableCheckTest, EachAnswerToTheTableQuestionRepairsItsSide) {
    // Yes rewrites the row, No moves the label and Cancel leaves both. With two decimals 100.123
    // is stored as 100.12 and 200.046 as 200.05, while the report shows three decimals.
    struct Case {
        int answer;
        const char* rowX;
        const char* rowY;
        double labelX, labelY;
        const char* line;
    } cases[] = {
        {kIdYes, "100.12", "200.05", 100.123, 200.046,
         "   Sommet 12(100.123, 200.046) mis à jour dans le tableau\n"},
        {kIdNo, "100.00", "200.00", 100, 200, "   Sommet 12(100.000, 200.000) mis à jour dans le dessin\n"},
        {kIdCancel, "100.00", "200.00", 100.123, 200.046,
         "   Sommet 12(100.123, 200.046) non cohérent non mis à jour\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        doc.RemoveEntities([](const XEntity&) { return true; });
        doc.DeleteAllVisees();
        report.clear();
        XInsert* row = Row("12", "100.00", "200.00", "31.40");
        XInsert* label = Label("12", 100.123, 200.046, false);
        // Placed where the label will stand after the answer, so the field book stage agrees with
        // it and adds no line to the report.
        Visee("12", c.labelX, c.labelY);
        answers = {c.answer};
        Run();
        EXPECT_EQ(Value(*row, "X"), c.rowX);
        EXPECT_EQ(Value(*row, "Y"), c.rowY);
        // The altitude is not part of the question and must keep its text in all three cases.
        EXPECT_EQ(Value(*row, "Z"), "31.40");
        EXPECT_DOUBLE_EQ(label->m_insertion[0], c.labelX);
        EXPECT_DOUBLE_EQ(label->m_insertion[1], c.labelY);
        // The label's texts go with it.
        EXPECT_DOUBLE_EQ(label->FindAttribute("NUMERO")->m_position[0], c.labelX);
        EXPECT_EQ(Body(), std::string("VÉRIFICATION DES TABLEAUX: Oui\n") + c.line +
                              "VÉRIFICATION DES SOMMETS: Oui\nVÉRIFICATION DES COTATIONS: Non\n");
    }
}

TEST_F(CoordinateTableCheckTest, RepairedTableValuesTakeTheDecimalsSetting) {
    // The settings are read and written as a whole, so the values read here are handed back
    // unchanged, apart from the decimals, which go from 2 to 4.
    double largeur, hauteur, a, b, c, d, e;
    std::string s1, s2, s3, numero, x, y, z, plan, entete, pied;
    std::int32_t decimals, saisie;
    ReadKeyCoordonnees(largeur, hauteur, s1, s2, s3, numero, x, y, z, plan, entete, pied, a, b, c, d, e,
                       decimals, saisie);
    EXPECT_EQ(decimals, 2);
    WriteKeyCoordonnees(largeur, hauteur, s1, s2, s3, numero, x, y, z, plan, entete, pied, a, b, c, d, e, 4,
                        saisie);
    XInsert* row = Row("12", "100.00", "200.00");
    Label("12", 100.12345, 199.9);
    answers = {kIdYes};
    Run();
    // Four decimals round 100.12345 to 100.1235 and pad 199.9 to 199.9000, although the row was
    // first written with two.
    EXPECT_EQ(Value(*row, "X"), "100.1235");
    EXPECT_EQ(Value(*row, "Y"), "199.9000");
}

// The rows lie at Y 50, 10 and 10, so C and B come before A. For row B the labels are met in
// drawing order: X, 0.001 away, brings the merge question before label B, 3 away, brings its own.
TEST_F(CoordinateTableCheckTest, QuestionsComeRowByRowInAscendingYThenLabelByLabel) {
    Row("A", "0.00", "50.00");
    Row("B", "0.00", "10.00");
    Row("C", "20.00", "10.00"); // same Y as B, read later: asked first
    Label("X", 0.001, 10.001);  // on B
    Label("B", 3, 10);
    Label("A", 0, 53);
    Label("C", 21, 10);
    // Cancel leaves every label where it is: the field book asks nothing.
    answers = {kIdCancel, kIdCancel, kIdCancel, kIdCancel};
    Run();
    EXPECT_EQ(questions,
              (std::vector<std::string>{
                  "Coordonnées du sommet C différentes: deltaX=1.000, DeltaY=0.000\nVoulez-vous mettre à "
                  "jour?\nOui mise à jour du tableau\nNon mise à jour du sommet",
                  "Voulez-vous fusionner les sommets X et B?",
                  "Coordonnées du sommet B différentes: deltaX=3.000, DeltaY=0.000\nVoulez-vous mettre à "
                  "jour?\nOui mise à jour du tableau\nNon mise à jour du sommet",
                  "Coordonnées du sommet A différentes: deltaX=0.000, DeltaY=3.000\nVoulez-vous mettre à "
                  "jour?\nOui mise à jour du tableau\nNon mise à jour du sommet",
              }));
}

TEST_F(CoordinateTableCheckTest, ARowMovedByYesMeetsTheLabelsNearItsNewPlace) {
    Row("B", "0.00", "0.00");
    Label("B", 5, 5);
    Label("Z", 5.001, 5.001); // near the row only once it has moved
    answers = {kIdYes, kIdNo};
    Run();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1], "Voulez-vous fusionner les sommets Z et B?");
}

TEST_F(CoordinateTableCheckTest, MergingGivesTheLabelTheRowsName) {
    Row("12", "100.00", "200.00");
    // No observation is made under P7. If the merge did not rename the label, the field book stage
    // would ask to add that point, and the count of questions would be two.
    XInsert* label = Label("P7", 100.002, 200.001, false);
    Visee("12", 100.002, 200.001);
    answers = {kIdYes};
    Run();
    EXPECT_EQ(Value(*label, "NUMERO"), "12");
    // The label now finds the observation of its new name: nothing more asked.
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(Body(),
              "VÉRIFICATION DES TABLEAUX: Oui\n   Sommet 12(100.002, 200.001) mis à jour dans le dessin\n"
              "VÉRIFICATION DES SOMMETS: Oui\nVÉRIFICATION DES COTATIONS: Non\n");
}

TEST_F(CoordinateTableCheckTest, ALabelWithoutObservationCanBeFiledAsAKnownPoint) {
    Label("P1", 10, 20, false);
    Label("P1", 10, 20, false); // finds the one just filed
    Label("P2", 30, 40, false);
    // Two answers serve three labels: Yes files the first P1, the second P1 then finds it without
    // a question, and No refuses P2.
    answers = {kIdYes, kIdNo};
    Run();
    EXPECT_EQ(questions,
              (std::vector<std::string>{"La visée P1 n'existe pas, voulez-vous l'ajouter au carnet?",
                                        "La visée P2 n'existe pas, voulez-vous l'ajouter au carnet?"}));
    ASSERT_EQ(doc.GetViseeCount(), 1u);
    const CVisee* filed = doc.GetViseeAt(0);
    EXPECT_EQ(filed->m_strPoint, "P1");
    EXPECT_DOUBLE_EQ(filed->m_dXpt, 10);
    EXPECT_DOUBLE_EQ(filed->m_dYpt, 20);
    // The altitude comes from the label's ALTITUDE text, "12.5", turned into a number.
    EXPECT_DOUBLE_EQ(filed->m_dZpt, 12.5);
    EXPECT_TRUE(filed->m_nFlags & CVisee::kKnownXY);
    EXPECT_EQ(Body(), "VÉRIFICATION DES TABLEAUX: Non\nVÉRIFICATION DES SOMMETS: Oui\n"
                      "   Sommet P1(10.000, 20.000) ajouté au carnet\nVÉRIFICATION DES COTATIONS: Non\n");
}

TEST_F(CoordinateTableCheckTest, ALabelAwayFromItsObservationMovesOneOrTheOther) {
    // The deltas are observation minus label: 10.5 - 10 gives 0.500 and 20.004 - 20 gives 0.004.
    // The difference in X is enough to ask, and the small one in Y is still shown. Yes moves the
    // observation to the label, No the label to the observation.
    struct Case {
        int answer;
        double viseeX, labelX;
        const char* line;
    } cases[] = {
        {kIdYes, 10, 10, "   Visée P1(10.000, 20.000) modifiée dans le carnet\n"},
        {kIdNo, 10.5, 10.5, "   Sommet P1(10.500, 20.004) mis à jour dans le dessin\n"},
        {kIdCancel, 10.5, 10, "   Sommet P1(10.000, 20.000) non cohérent non mis à jour\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        doc.RemoveEntities([](const XEntity&) { return true; });
        doc.DeleteAllVisees();
        report.clear();
        questions.clear();
        XInsert* label = Label("P1", 10, 20, false);
        CVisee* visee = Visee("P1", 10.5, 20.004);
        answers = {c.answer};
        Run();
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0],
                  "Coordonnées du sommet P1 différentes Delta X = 0.500, Delta Y = 0.004\n Oui met à "
                  "jour la visée dans le carnet\nNon met à jour le sommet dans le dessin");
        EXPECT_DOUBLE_EQ(visee->m_dXpt, c.viseeX);
        EXPECT_DOUBLE_EQ(label->m_insertion[0], c.labelX);
        // Searches for the one line this case is about, leaving the section titles to other tests.
        EXPECT_NE(Body().find(c.line), std::string::npos) << Body();
    }
}

TEST_F(CoordinateTableCheckTest, SidesAreComparedWithTheTextsAlongThem) {
    // A 3-4-5 triangle; the side 0-1 runs along X, 1-2 along Y, 2-0 at atan(4/3).
    const double slope = std::atan2(4.0, 3.0);
    // A text belongs to a side by its angle, whichever way up it is read: 0.3 radians off still
    // counts, 0.32 does not. One matching length is enough, even beside a wrong one. With only a
    // wrong one, 3.20 against 3.000, the report gives a delta of 0.200. Without a usable text the
    // drawn length is 0.000, and "P12" and "-3" count as no text at all.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, double>> texts;
        std::string expected; // the side reports
    } cases[] = {
        {"every side dimensioned", {{"3.00", 0}, {"4.00", kPi / 2}, {"5.00", slope}}, ""},
        {"a text upside down", {{"3.00", kPi}, {"4.00", kPi / 2 + kPi}, {"5.00", slope - kPi}}, ""},
        {"a text slightly turned", {{"3.00", 0.3}, {"4.00", kPi / 2 - 0.3}, {"5.00", slope + 0.3}}, ""},
        {"a text too far turned",
         {{"3.00", 0.32}, {"4.00", kPi / 2}, {"5.00", slope}},
         "Distance entre les sommets S1 et S2 différente Dessin 0.000, mesurée 3.000, Delta = 3.000\n"},
        {"a wrong dimension beside a right one",
         {{"3.20", 0}, {"3.00", 0}, {"4.00", kPi / 2}, {"5.00", slope}},
         ""},
        {"a wrong dimension",
         {{"3.20", 0}, {"4.00", kPi / 2}, {"5.00", slope}},
         "Distance entre les sommets S1 et S2 différente Dessin 3.200, mesurée 3.000, Delta = 0.200\n"},
        {"no dimension at all",
         {},
         "Distance entre les sommets S1 et S2 différente Dessin 0.000, mesurée 3.000, Delta = 3.000\n"
         "Distance entre les sommets S2 et S3 différente Dessin 0.000, mesurée 4.000, Delta = 4.000\n"
         "Distance entre les sommets S3 et S1 différente Dessin 0.000, mesurée 5.000, Delta = 5.000\n"},
        {"texts that are no lengths",
         {{"P12", 0}, {"-3", 0}, {"4.00", kPi / 2}, {"5.00", slope}},
         "Distance entre les sommets S1 et S2 différente Dessin 0.000, mesurée 3.000, Delta = 3.000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.RemoveEntities([](const XEntity&) { return true; });
        doc.DeleteAllVisees();
        report.clear();
        Label("S1", 0, 0);
        Label("S2", 3, 0);
        Label("S3", 3, 4);
        // The second vertex is 0.001 off its label on each axis and is still matched to it. The
        // reports say 3.000 and not 3.001, so the length is measured between the labels, not
        // between the vertices.
        Polyline({{0, 0}, {3.001, 0.001}, {3, 4}}, true);
        for (const auto& text : c.texts)
            Text(text.first, text.second);
        Run();
        // There are no rows and each label stands on its observation, so the first two stages have
        // nothing to ask.
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(Body(), "VÉRIFICATION DES TABLEAUX: Non\nVÉRIFICATION DES SOMMETS: Oui\n"
                          "VÉRIFICATION DES COTATIONS: Oui\n" +
                              c.expected);
    }
}

TEST_F(CoordinateTableCheckTest, ASideWithoutALabelAtEachEndIsSkipped) {
    Label("S1", 0, 0);
    // The missing label spoils both sides of this line, since each of them ends at (10, 0). No
    // report on a length of 10 may appear.
    Polyline({{0, 0}, {10, 0}, {10, 10}}, false); // no label at (10, 0)
    Label("S3", 10, 10);
    // The square root of 200, 14.142, is the length reported for this diagonal, and the delta
    // equals it because no text gives a drawn length.
    Polyline({{0, 0}, {10, 10}}, false); // labelled at both ends, no text
    Run();
    EXPECT_EQ(
        Body(),
        "VÉRIFICATION DES TABLEAUX: Non\nVÉRIFICATION DES SOMMETS: Oui\n"
        "VÉRIFICATION DES COTATIONS: Oui\n"
        "Distance entre les sommets S1 et S3 différente Dessin 0.000, mesurée 14.142, Delta = 14.142\n");
}

// Each reference falls short in one way: a row without Z, a label without its number, and a block
// name in lower case. All three sections must then answer "Non", as in an empty drawing.
TEST_F(CoordinateTableCheckTest, BlockReferencesMissingAValueAreNeitherRowsNorLabels) {
    XInsert* row = Reference("COORDONNEES", 0, 0);
    Attribute(*row, "NUMERO", "1");
    Attribute(*row, "X", "1");
    Attribute(*row, "Y", "1"); // no Z
    XInsert* label = Reference("SOMMET", 5, 5);
    Attribute(*label, "ALTITUDE", "3"); // no NUMERO
    Reference("coordonnees", 0, 0);     // the names are case-sensitive
    Run();
    EXPECT_EQ(Body(), kEmptySections);
}

} // namespace
