/*
 * Checks that the data dictionary publishes the fields of the program's objects under dotted
 * names, and that the global name tables are filled. BuildDataDictionary comes first in each
 * dictionary test, since it sets up the categories that XDico::FindCategory returns without any
 * XDico object. A test then binds a live object to a category with SetCategory, looks a name up
 * with GetVariable, which fills a record, and has that record put the field into an XDicoValue.
 * The value has one member per kind (long, short, double, text), so a test must read the member
 * that matches the field. The objects are locals bound by address and have to outlive the reads.
 */
#include "app/CDataDictionary.h"

#include "app/XGlobalTexts.h"
#include "codification/CCode.h"

#include "compute/CCalculVavo.h"
#include "document/XLineType.h"
#include "document/XStyle.h"
#include "entities/XArc.h"
#include "entities/XCircle.h"
#include "fieldbook/CVisee.h"
#include "media/multimedia/XMultimedia.h"
#include "settings/CShapeAttributeDesc.h"
#include "settings/XDico.h"

#include <gtest/gtest.h>

namespace {

TEST(DataDictionaryTest, DetectionValidityBitsOfTheObservation) {
    BuildDataDictionary();
    CVisee visee;
    visee.m_nDetectionBits = 0x10;
    XDico dico;
    ASSERT_EQ(dico.SetCategory("VISEE", &visee), 1);
    XDicoVariable record;
    XDicoValue value;
    ASSERT_NE(dico.GetVariable("VISEE.ISPROFONDEUR", record), nullptr);
    record.GetValue(value);
    // The dictionary hands out the isolated bit: set is the bit's value.
    EXPECT_EQ(value.m_nLong, 0x10);
    // The same record is filled again for another name. The bit set for ISPROFONDEUR must not show
    // here, so the value drops from 16 to 0.
    ASSERT_NE(dico.GetVariable("VISEE.ISSIGNAL", record), nullptr);
    record.GetValue(value);
    EXPECT_EQ(value.m_nLong, 0);
    // The array counts from 0 and the names go by letter: index 0 is A, so index 2 is read as
    // ATTRIBC.
    visee.m_strAttrib[2] = "PDOP 1.2";
    ASSERT_NE(dico.GetVariable("VISEE.ATTRIBC", record), nullptr);
    record.GetValue(value);
    EXPECT_EQ(value.m_strText, "PDOP 1.2");
}

TEST(DataDictionaryTest, BuildingTwiceKeepsOneRecordPerField) {
    BuildDataDictionary();
    // The sizes are kept as plain numbers, so the second build cannot change what it is compared
    // with. A build that appended its fields again would give 150 instead of 75.
    const size_t visee = XDico::FindCategory("VISEE")->m_fields.size();
    const size_t station = XDico::FindCategory("STATION")->m_fields.size();
    BuildDataDictionary();
    EXPECT_EQ(XDico::FindCategory("VISEE")->m_fields.size(), visee);
    EXPECT_EQ(XDico::FindCategory("STATION")->m_fields.size(), station);
    // These totals are fixed: publishing one more field in either category means changing the
    // number here as well.
    EXPECT_EQ(visee, 75u); // every field of the observation, its date included
    EXPECT_EQ(station, 21u);
    // Unbound after the build: the samples are gone.
    EXPECT_EQ(XDico::FindCategory("VISEE")->m_pInstance, nullptr);
}

TEST(DataDictionaryTest, DrawingTablesBindTheirRecords) {
    BuildDataDictionary();
    XLineType lineType("TIRETE");
    lineType.m_bScaledToFit = 1;
    XDico dico;
    ASSERT_EQ(dico.SetCategory("TYPELGN", &lineType), 1);
    XDicoVariable record;
    XDicoValue value;
    ASSERT_NE(dico.GetVariable("TYPELGN.TLNOM", record), nullptr);
    record.GetValue(value);
    EXPECT_EQ(value.m_strText, "TIRETE");
    ASSERT_NE(dico.GetVariable("TYPELGN.TLALIGNEMENT", record), nullptr);
    record.GetValue(value);
    // This flag arrives in the short member, not in the long one that the observation's bits use.
    EXPECT_EQ(value.m_nShort, 1);
    // A category bound to an object of another kind yields nothing.
    XStyle style("Standard");
    // Binding succeeds whatever the object's kind; the mismatch only shows at the lookup, which
    // gives null. A result of 1 from SetCategory is thus no proof that the object fits the
    // category.
    ASSERT_EQ(dico.SetCategory("TYPELGN", &style), 1);
    EXPECT_EQ(dico.GetVariable("TYPELGN.TLNOM", record), nullptr);
}

TEST(DataDictionaryTest, CodesAndOffsetsBindTheirRecords) {
    BuildDataDictionary();
    CCode code("MUR", CCode::kSymbol);
    code.SetOption(CCode::kOriente, true);
    // Comes after SetOption, because the type text depends on the option: a symbol with kOriente
    // set reads "Bloc orienté" below.
    code.UpdateTypeText();
    code.m_nCouleurPoint = 5;
    // The code already holds an offset at index 0 without one being added here. Largeur() gives a
    // reference, so the assignment changes that offset itself.
    code.m_lstDeports[0]->Largeur() = 2.5;
    XDico dico;
    ASSERT_EQ(dico.SetCategory("CODE", &code), 1);
    // Two categories are bound at once in one dictionary; the part of the name before the dot
    // chooses the object that is read.
    ASSERT_EQ(dico.SetCategory("DEPORT", code.m_lstDeports[0].get()), 1);
    XDicoVariable record;
    XDicoValue value;
    // Clears the value before each read, so that a member left from the previous field cannot
    // satisfy the next check. The lookup uses EXPECT because ASSERT returns without a value, which
    // does not compile in a lambda that returns one.
    auto read = [&](const char* name) {
        value = XDicoValue();
        EXPECT_NE(dico.GetVariable(name, record), nullptr) << name;
        record.GetValue(value);
        return value;
    };
    EXPECT_EQ(read("CODE.CODE").m_strText, "MUR");
    EXPECT_EQ(read("CODE.TYPE").m_strText, "Bloc orienté");
    EXPECT_EQ(read("CODE.COULEURPOINT").m_nShort, 5);
    EXPECT_EQ(read("DEPORT.LARGEUR").m_dDouble, 2.5);
    EXPECT_EQ(read("DEPORT.TYPE").m_nLong, 3);
}

TEST(DataDictionaryTest, ComputationTypeAndLabelAreTheLabel) {
    BuildDataDictionary();
    CCalculVavo calcul;
    calcul.m_strLabel = "Polygonale 1";
    XDico dico;
    ASSERT_EQ(dico.SetCategory("CALCUL", &calcul), 1);
    // Both names lead to the same label and share its width of 29, so the type column shows the
    // user's text and not a name from the type table.
    for (const char* name : {"CALCUL.TYPE", "CALCUL.LABEL"}) {
        XDicoVariable record;
        XDicoValue value;
        ASSERT_NE(dico.GetVariable(name, record), nullptr) << name;
        record.GetValue(value);
        EXPECT_EQ(value.m_strText, "Polygonale 1") << name;
        EXPECT_EQ(record.m_nWidth, 29) << name;
    }
}

TEST(DataDictionaryTest, DescriptionsInAnsiUpperCase) {
    BuildDataDictionary();
    auto description = [](const char* category, const char* field) {
        XDicoCategory* c = XDico::FindCategory(category);
        for (const auto& v : c->m_fields)
            if (v->m_strName == std::string(category) + "." + field || v->m_strName == field)
                return v->m_strDescription;
        return std::string("<none>");
    };
    EXPECT_EQ(description("VISEE", "AZ"), "ANGLE HORIZONTAL");
    EXPECT_EQ(description("STATION", "HAUTEURST"), "HAUTEUR ELLIPSOÏDALE");
    EXPECT_EQ(description("VISEE", "CAP"), "");
    EXPECT_EQ(description("DOSSIER", "REFERENCE"), "RÉFÉRENCE DE L'ÉTUDE");
    // Accented letters and ligatures must be raised too, where a plain ASCII conversion would
    // leave them as they are.
    EXPECT_EQ(AnsiUpper("œuvre à ÿ"), "ŒUVRE À Ÿ");
}

TEST(DataDictionaryTest, GnssSecretsAreNotPublished) {
    BuildDataDictionary();
    XDicoCategory* gps = XDico::FindCategory("GPSPARAM");
    ASSERT_NE(gps, nullptr);
    bool login = false;
    for (const auto& v : gps->m_fields) {
        // The search covers the whole name, so a prefix or a suffix around the word does not hide
        // it.
        EXPECT_EQ(v->m_strName.find("PASSWORD"), std::string::npos) << v->m_strName;
        EXPECT_EQ(v->m_strName.find("CODEPIN"), std::string::npos) << v->m_strName;
        login = login || v->m_strName.find("GPSGPRSLOGIN") != std::string::npos;
    }
    // Shows that the loop really went over the connection settings; with an empty category the two
    // checks above would pass without testing anything.
    EXPECT_TRUE(login);
}

TEST(GlobalTextsTest, TablesFromTheStringTable) {
    LoadGlobalTexts();
    // The leading :: is needed: the local takes the function's name, and that name is already in
    // scope in its own initializer.
    const XCalculTypeNames& CalculTypeNames = ::CalculTypeNames();
    const auto& ParityNames = ::ParityNames();
    const auto& HandshakeNames = ::HandshakeNames();
    const auto& SideNames = ::SideNames();
    EXPECT_EQ(CalculTypeNames[1], "Polygonale");
    EXPECT_EQ(CalculTypeNames[16], "Calibration GPS");
    // Entry 17, right after the last name checked, can be read and is empty.
    EXPECT_EQ(CalculTypeNames[17], "");
    EXPECT_EQ(ParityNames[4], "Espace");
    EXPECT_EQ(HandshakeNames[0], "Activé");
    EXPECT_EQ(SideNames[2], "Gauche");
}

} // namespace

namespace {

TEST(DataDictionaryTest, ArcAndCircleRecordsReadTheirEntityAndZeroForAnother) {
    BuildDataDictionary();
    XArc arc;
    arc.m_radius = 2.5;
    arc.m_center[2] = 4;
    XCircle circle;
    circle.m_radius = 7;
    XDico dico;
    XDicoVariable record;
    XDicoValue value;
    ASSERT_EQ(dico.SetCategory("ARC", &arc), 1);
    ASSERT_NE(dico.GetVariable("ARC.ARRAYON", record), nullptr);
    record.GetValue(value);
    EXPECT_EQ(value.m_dDouble, 2.5);
    // ARZ is the third coordinate of the centre, index 2 of m_center.
    ASSERT_NE(dico.GetVariable("ARC.ARZ", record), nullptr);
    record.GetValue(value);
    EXPECT_EQ(value.m_dDouble, 4);
    ASSERT_EQ(dico.SetCategory("CERCLE", &circle), 1);
    ASSERT_NE(dico.GetVariable("CERCLE.CLRAYON", record), nullptr);
    record.GetValue(value);
    EXPECT_EQ(value.m_dDouble, 7);
    // A line under evaluation reads the arc fields of an empty prototype.
    XArc empty;
    // Binding again replaces the first arc: the radius read goes from 2.5 to 0, so nothing is kept
    // from the earlier object.
    ASSERT_EQ(dico.SetCategory("ARC", &empty), 1);
    ASSERT_NE(dico.GetVariable("ARC.ARRAYON", record), nullptr);
    record.GetValue(value);
    EXPECT_EQ(value.m_dDouble, 0);
    EXPECT_NE(XDico::FindCategory("SOLIDE"), nullptr);
}

} // namespace

#include "codification/objects/CCodeVertex.h"
#include "entities/XEntityMesures.h"

namespace {

// The node record of formulas and grids, and the measures of an object.
TEST(DataDictionaryTest, NodeAndMeasuresRecords) {
    BuildDataDictionary();
    const XDicoCategory* node = XDico::FindCategory("CVERTEX");
    ASSERT_NE(node, nullptr);
    // An ASSERT, since the lines below index entries 0 and 31 and must not run on a shorter list.
    // The order of the fields is checked as well as their number.
    ASSERT_EQ(node->m_fields.size(), 32u);
    EXPECT_EQ(node->m_fields[0]->m_strName, "LIAISON");
    EXPECT_EQ(node->m_fields[0]->m_strDescription, "LIAISON");
    EXPECT_EQ(node->m_fields[31]->m_strName, "DEPLACEMENTROTATION");
    EXPECT_EQ(node->m_fields[31]->m_strDescription, "ROTATION DE LA SYMBOLOGIE PAR RAPPORT AU NOEUD");

    CCodeVertex vertex;
    vertex.m_nParam[2] = 7;
    vertex.m_distances.excLigne = -1.25;
    vertex.m_strCommentaire = "regard";
    XEntityMesures measures;
    measures.m_sums[XEntityMesures::kLongueur] = 12.5;
    measures.m_zMax = 104.2;
    XDico dico;
    ASSERT_EQ(dico.SetCategory("CVERTEX", &vertex), 1);
    ASSERT_EQ(dico.SetCategory("CRITERE", &measures), 1);
    XDicoVariable record;
    struct Case {
        const char* name;
        double number;
        const char* text;
    };
    // The first element names its type so that the list's type can be deduced; the bare braces
    // after it convert to it. ECHELLEY and ZMIN are not set above, so their rows check the
    // starting values 1 and 100000.
    for (const Case& c : {Case{"CVERTEX.PARAMC", 7, nullptr},
                          {"CVERTEX.EXCLIGNE", -1.25, nullptr},
                          {"CVERTEX.ECHELLEY", 1, nullptr},
                          {"CVERTEX.COMMENTAIRE", 0, "regard"},
                          {"CRITERE.LONGUEUR", 12.5, nullptr},
                          {"CRITERE.ZMAX", 104.2, nullptr},
                          {"CRITERE.ZMIN", 100000, nullptr}}) {
        ASSERT_NE(dico.GetVariable(c.name, record), nullptr) << c.name;
        // A fresh value for each row matters here, because the numeric check prefers m_nLong when
        // it is not zero. For EXCLIGNE the long stays 0 and the double, -1.25, is compared; a long
        // left from an earlier row would win instead.
        XDicoValue value;
        record.GetValue(value);
        if (c.text)
            EXPECT_EQ(value.m_strText, c.text) << c.name;
        else
            EXPECT_DOUBLE_EQ(value.m_nLong ? value.m_nLong : value.m_dDouble, c.number) << c.name;
    }
}

// The field grid of a GIS table reads its rows through these names; the
// editable column is the first flag bit only, whatever the other flags hold.
TEST(DataDictionaryTest, GisFieldRecord) {
    BuildDataDictionary();
    const XDicoCategory* shape = XDico::FindCategory("SHAPE");
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->m_fields.size(), 7u);
    EXPECT_EQ(shape->m_pInstance, nullptr);

    CShapeAttributeDesc field("HAUTEUR", kShapeReal);
    field.m_strDefault = "=ZPT";
    field.m_nWidth = 12;
    field.m_nDecimals = 3;
    field.m_strDescription = "hauteur du regard";
    // 0x0E is 1110 in binary: bit 0 is clear, so the editable column must read 0 although the
    // field as a whole is not zero.
    field.m_nEditable = 0x0E; // every flag but the first
    XDico dico;
    ASSERT_EQ(dico.SetCategory("SHAPE", &field), 1);
    XDicoVariable record;
    struct Case {
        const char* name;
        int number;
        const char* text;
    };
    for (const Case& c : {Case{"SHAPE.SHP_NOM", 0, "HAUTEUR"},
                          {"SHAPE.SHP_TYPE", kShapeReal, nullptr},
                          {"SHAPE.SHP_DEFAUT", 0, "=ZPT"},
                          {"SHAPE.SHP_TAILLE", 12, nullptr},
                          {"SHAPE.SHP_DECIMAL", 3, nullptr},
                          {"SHAPE.SHP_DESCRIPTION", 0, "hauteur du regard"},
                          {"SHAPE.SHP_EDITABLE", 0, nullptr}}) {
        ASSERT_NE(dico.GetVariable(c.name, record), nullptr) << c.name;
        XDicoValue value;
        record.GetValue(value);
        if (c.text)
            EXPECT_EQ(value.m_strText, c.text) << c.name;
        else
            EXPECT_EQ(value.m_nLong, c.number) << c.name;
    }
    // The object is changed without being bound again, and the next lookup reads 1: the dictionary
    // works on the object itself, not on a copy taken by SetCategory.
    field.m_nEditable = 1;
    ASSERT_NE(dico.GetVariable("SHAPE.SHP_EDITABLE", record), nullptr);
    XDicoValue value;
    record.GetValue(value);
    EXPECT_EQ(value.m_nLong, 1);
}

} // namespace

#include "surfaces/profiles/XProfil.h"

#include <tuple>

namespace {

// What a long profile's dimension blocks read of a cell.
TEST(DataDictionaryTest, GeneratrixRecord) {
    BuildDataDictionary();
    const XDicoCategory* category = XDico::FindCategory("GENERATRICE");
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->m_fields.size(), 12u);
    CGeneratriceProfil generatrix;
    generatrix.m_dPentePourcentage = 5;
    generatrix.m_dZChute = 10;
    generatrix.m_strInfoHB = "regard";
    XDico dico;
    ASSERT_EQ(dico.SetCategory("GENERATRICE", &generatrix), 1);
    XDicoVariable record;
    for (const auto& [name, number, text] :
         {std::tuple<const char*, double, const char*>{"GENERATRICE.PENTEPOURCENTAGE", 5, nullptr},
          {"GENERATRICE.ZCHUTE", 10, nullptr},
          {"GENERATRICE.INFOHB", 0, "regard"}}) {
        ASSERT_NE(dico.GetVariable(name, record), nullptr) << name;
        XDicoValue value;
        record.GetValue(value);
        // A null text marks a numeric row. Both numbers are expected in the double member,
        // although 5 and 10 are whole.
        if (text)
            EXPECT_EQ(value.m_strText, text) << name;
        else
            EXPECT_DOUBLE_EQ(value.m_dDouble, number) << name;
    }
}

} // namespace

TEST(DataDictionaryTest, MultimediaRecordReadsTheObject) {
    BuildDataDictionary();
    const XDicoCategory* category = XDico::FindCategory("MULTIMEDIA");
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->m_pInstance, nullptr); // no object stays bound after the build
    XMultimedia object;
    object.m_x = 12.5;
    // The array counts from 0 and the published names from 1, so index 1 is read as OBJFILE2.
    object.m_strFiles[1] = "/site/info/a.jpg";
    XDico dico;
    ASSERT_EQ(dico.SetCategory("MULTIMEDIA", &object), 1);
    XDicoVariable record;
    XDicoValue value;
    ASSERT_NE(dico.GetVariable("MULTIMEDIA.OBJX", record), nullptr);
    record.GetValue(value);
    EXPECT_DOUBLE_EQ(value.m_dDouble, 12.5);
    ASSERT_NE(dico.GetVariable("MULTIMEDIA.OBJFILE2", record), nullptr);
    record.GetValue(value);
    EXPECT_EQ(value.m_strText, "/site/info/a.jpg");
}
