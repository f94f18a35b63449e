// The reading around an IFC import: the check that a model file is whole
// before the converter gets it, with the line of its first fault, and the
// converter's shapes text, written and read back.
#include "platform/ifc/IfcGeometry.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform::ifc;

namespace {

const std::string kHead = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition'),'2;1');\n"
                          "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n";
// Four instances that test the skipping of strings and comments: #3 holds a doubled apostrophe, a
// semicolon and parentheses inside its string, and the comment after it holds a semicolon and a
// parenthesis that is not closed. Counted as syntax, these would make a whole file look damaged.
// #4 gives two typed values in one pair of parentheses.
const std::string kData = "#1=IFCCARTESIANPOINT((0.,0.,0.));\n"
                          "#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
                          "#3=IFCLABEL('Mur d''angle; (côté rue)');\n"
                          "/* a comment; with ( */\n"
                          "#4=(IFCLENGTHMEASURE(1.)IFCLABEL('x'));\n";
const std::string kTail = "ENDSEC;\nEND-ISO-10303-21;\n";

TEST(IfcGeometryTest, AWholeModelFilePassesTheCheck) {
    const StepSummary summary = CheckStepFile(kHead + kData + kTail);
    EXPECT_EQ(summary.schema, "IFC4");
    // #1 to #4: neither the comment nor the reference to #1 inside #2 adds to the count.
    EXPECT_EQ(summary.instances, 4u);
}

TEST(IfcGeometryTest, ADamagedModelFileIsToldWithItsLine) {
    // The half of kData is cut by bytes: 86 of its 173, which ends inside the string of #3. That
    // case therefore asks only that a line be named, not which fault is told.
    const struct {
        std::string bytes;
        const char* said;
    } cases[] = {
        {"", "ce n'est pas un fichier IFC"},
        {"PK\x03\x04 some zip", "ce n'est pas un fichier IFC"},
        {kHead + kData, "fin de la section DATA manquante"},
        {kHead + kData.substr(0, kData.size() / 2), "ligne"},
        {kHead + "#1=IFCLABEL('open);\n" + kTail, "ligne 7 : chaîne de caractères non fermée"},
        {kHead + "#1=IFCPOINT((0.,0.);\n" + kTail, "liste non fermée"},
        {kHead + "#1=IFCPOINT(0.));\n" + kTail, "ligne 7 : parenthèse fermante en trop"},
        {kHead + "#1=IFCLABEL('a');\n#1=IFCLABEL('b');\n" + kTail,
         "ligne 8 : l'instance #1 est donnée deux fois"},
        {kHead + "#1=IFCAXIS2PLACEMENT3D(#9,$,$);\n" + kTail, "ligne 7 : référence à l'instance #9 absente"},
        {kHead + "1=IFCLABEL('a');\n" + kTail, "ligne 7 : instance illisible"},
        {kHead + "#1 IFCLABEL('a');\n" + kTail, "ligne 7 : « = » manquant"},
        {"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n", "FILE_SCHEMA"},
        {"ISO-10303-21;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n", "section HEADER manquante"},
        {kHead + kData + kTail + "#9=IFCLABEL('after');\n", "texte après"},
        {kHead + kData + "ENDSEC;\n", "END-ISO-10303-21"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        try {
            CheckStepFile(c.bytes);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here, so it fails the test too.
            ADD_FAILURE() << "a damaged file passed";
        } catch (const IfcError& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
    }
}

TEST(IfcGeometryTest, TheShapesTextReadsBackWhatWasWritten) {
    Model model;
    Product wall;
    wall.ifcClass = "IfcWall";
    // In the text, tabs part the fields of a product's line and a newline ends it, so both must
    // come back as spaces for the line to stay readable.
    wall.name = "Mur\tnord\né";
    // The last corner repeats the third: a triangle still takes the four corners that a face line
    // must have.
    wall.faces.push_back({Point{10, 20, 0}, Point{15, 20, 0}, Point{15, 20.2, 0}, Point{15, 20.2, 0}});
    // Very small and very large values side by side: six decimals would turn 1e-7 into 0, and six
    // significant digits would turn 652000.125 into 652000.
    wall.faces.push_back(
        {Point{0.1, 1e-7, -3}, Point{652000.125, 6862000.5, 3}, Point{1, 2, 3}, Point{4, 5, 6}});
    wall.polylines.push_back({Point{0, 0, 0}, Point{1, 1, 1}, Point{2, 0, 0.333333333333333}});
    model.products.push_back(wall);
    Product slab;
    // No name and no polylines: the product must still come back as the second one, with its own
    // face.
    slab.ifcClass = "IfcSlab";
    slab.faces.push_back({Point{10, 20, 3}, Point{15, 20, 3}, Point{15, 24, 3}, Point{10, 24, 3}});
    model.products.push_back(slab);
    const Model back = ReadGeometryText(WriteGeometryText(model));
    ASSERT_EQ(back.products.size(), 2u);
    EXPECT_EQ(back.products[0].ifcClass, "IfcWall");
    EXPECT_EQ(back.products[0].name, "Mur nord é") << "a name stays on its line";
    EXPECT_EQ(back.products[0].faces, wall.faces) << "every digit of the coordinates";
    EXPECT_EQ(back.products[0].polylines, wall.polylines);
    EXPECT_EQ(back.products[1].faces, slab.faces);
    // A first line and an END are a whole text: a model without products is no error.
    EXPECT_TRUE(ReadGeometryText("KESTRANE-IFC 1\nEND\n").products.empty());
}

TEST(IfcGeometryTest, AShapesTextNotWholeIsRefused) {
    // The smallest text with one line of each kind: a face takes twelve numbers, four corners of
    // three, and this polyline six, two points of three.
    const std::string good =
        "KESTRANE-IFC 1\nP\tIfcWall\tMur\nF 0 0 0 1 0 0 1 1 0 0 1 0\nL 0 0 0 1 1 1\nEND\n";
    // Read whole first, so that the refusal of its shortened copy below comes from the cut alone.
    ASSERT_EQ(ReadGeometryText(good).products.size(), 1u);
    // Taking 4 characters off the good text removes exactly "END\n", which leaves complete lines
    // but no end mark. 1e300 is a finite double and is refused all the same, so a coordinate has
    // to be within a range, not just a number.
    const struct {
        std::string text;
        const char* said;
    } cases[] = {
        {"", "n'a rien écrit"},
        {"KESTRANE-IFC 2\nEND\n", "pas une sortie"},
        {good.substr(0, good.size() - 4), "incomplète"},
        {"KESTRANE-IFC 1\nF 0 0 0 1 0 0 1 1 0 0 1 0\nEND\n", "géométrie sans objet"},
        {"KESTRANE-IFC 1\nP\tIfc Wall\nEND\n", "classe IFC illisible"},
        {"KESTRANE-IFC 1\nP\tIfcWall\nF 0 0 0 1 0 0 1 1 0\nEND\n", "quatre sommets"},
        {"KESTRANE-IFC 1\nP\tIfcWall\nL 0 0 0 1 1\nEND\n", "polyligne illisible"},
        {"KESTRANE-IFC 1\nP\tIfcWall\nL 0 0 0 1 1 nan\nEND\n", "nombre illisible"},
        {"KESTRANE-IFC 1\nP\tIfcWall\nL 0 0 0 1 1 1e300\nEND\n", "nombre illisible"},
        {"KESTRANE-IFC 1\nQ\nEND\n", "ligne 2 du convertisseur : ligne inconnue"},
        {"KESTRANE-IFC 1\nEND\nP\tIfcWall\n", "après la fin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ReadGeometryText(c.text);
            ADD_FAILURE() << "a damaged text was read";
        } catch (const IfcError& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
    }
}

} // namespace
