// Shape data of coded objects in a site: made at the first node from the
// code's table, entered through the installed entry, kept in the site file
// and attached again when the objects are rebuilt.
#include "app/CDataDictionary.h"
#include "codification/CVariableGlobale.h"
#include "codification/objects/XCode.h"
#include "document/CKestDoc.h"
#include "document/CStatistiqueUser.h"
#include "entities/XShape.h"
#include "platform/archive/Archive.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

namespace {

// Each test changes the code, the table or the options first and then calls Shoot, which makes the
// object and its shape data from them.
class CodeObjectShapeDataTest : public ::testing::Test {
protected:
    // Each opening stamps the site's usage record: a fixed clock, so that two
    // openings a second apart on a loaded machine still write the same bytes.
    static platform::DateTime FixedClock() { return platform::DateTime::FromParts(2026, 12, 16, 10, 0, 0); }
    void SetUp() override {
        // The clock and the shape data editor are shared by the whole program, so TearDown resets
        // both. An editor left installed would keep references to a finished test's variables.
        CStatistiqueUser::SetClock(&FixedClock);
        BuildDataDictionary(); // the records the formulas read
        Library(doc);
    }
    void TearDown() override {
        XCode::SetShapeDataEditor({});
        CStatistiqueUser::SetClock(nullptr);
    }

    // Also prepares the documents that sites are read back into: the site needs the code, and the
    // table unless withTable is false, to attach its shape data again.
    static void Library(CKestDoc& d, bool withTable = true) {
        d.OnNewDocument();
        if (!d.FindStyle("STANDARD")) d.AddStyle("STANDARD");
        d.m_arrCodes.Add(std::make_unique<CCode>("REG", CCode::kPoint, &d));
        CCode& code = *d.m_arrCodes.GetAt(d.m_arrCodes.GetCount() - 1);
        code.m_strTable = "RESEAU";
        code.m_nGeometrie = 1;
        // Three ways to fill a field: nothing, so it is left to be entered; the next number of a
        // counter; and a list of A and B whose default is B.
        code.m_arrChamps = {"NOM:", "NUM:#COMPTEUR", "AUTRE:[A|B]{B}"};
        auto counter = std::make_unique<CVariableGlobale>();
        counter->m_strName = "COMPTEUR";
        counter->m_nType = kVtLong;
        // The counter gives out the number it holds before advancing: the first object gets 12 and
        // the next request gets 13.
        counter->m_nLong = 12;
        d.m_arrVariablesGlobales.push_back(std::move(counter));
        // Stopping here leaves a code that names a table the document lacks, as the last part of
        // the save test needs.
        if (!withTable) return;
        std::vector<std::unique_ptr<CShapeRecordDesc>> tables;
        tables.push_back(std::make_unique<CShapeRecordDesc>("RESEAU"));
        for (const char* field : {"NOM", "NUM", "AUTRE"})
            tables.back()->m_arrAttributes.push_back(
                std::make_unique<CShapeAttributeDesc>(field, kShapeString));
        d.MergeShapeTables(tables);
    }
    XCode* Shoot() {
        auto visee = std::make_unique<CVisee>();
        visee->m_strStation = "S1";
        visee->m_strPoint = "100";
        visee->m_strCode = "REG";
        visee->m_dXpt = 1, visee->m_dYpt = 2;
        doc.AddVisee(visee, -1);
        // The object exists only once the codes are applied; adding the observation alone does not
        // make it.
        doc.ApplyObservationCodes(doc.m_arrVisees.GetLast(), nullptr, false);
        // Returns the first coded object in the document, which still owns it.
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* o = dynamic_cast<XCode*>(e)) return o;
        return nullptr;
    }
    static std::string Write(CKestDoc& d) {
        platform::Archive ar;
        d.Serialize(ar);
        return ar.Bytes();
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(CodeObjectShapeDataTest, TheFirstNodeMakesTheShapeDataAndOpensItsEntryWhenAsked) {
    std::vector<std::string> opened;
    // Stands in for the dialog: it notes the definitions it was given, fills the first field and
    // answers true as if the entry had been accepted.
    XCode::SetShapeDataEditor([&](XShape& shape, const std::vector<std::string>& definitions) {
        opened = definitions;
        CShapeRecord::SetValueFromText(shape.GetRecord()->m_arrFields[0], "T12");
        return true;
    });
    // Must be set before Shoot, since the entry opens while the first node is being made.
    doc.m_nGenererFlags |= XCode::kOptionShapeDataAtFirstNode;
    XCode* object = Shoot();
    ASSERT_TRUE(object);
    XShape* shape = object->GetShapeData();
    ASSERT_TRUE(shape && shape->HasRecord());
    // The shape data must point back to both its object and its document.
    EXPECT_EQ(shape->m_pParent, object);
    EXPECT_EQ(shape->m_pDoc, object->m_pDoc);
    EXPECT_EQ(shape->m_nGeometryType, 1);
    EXPECT_EQ(opened, (std::vector<std::string>{"NOM:", "NUM:#COMPTEUR", "AUTRE:[A|B]{B}"}));
    // The counter numbers its field, the list gives its default.
    EXPECT_EQ(shape->GetFieldTexts(), (std::vector<std::string>{"NOM:T12", "NUM:12", "AUTRE:B"}));
    // The observation's "SHAPE." references read them.
    const CShapeAttribute* name =
        doc.m_arrVisees.GetLast()->FindShapeAttribute("RESEAU", "NOM", 1, nullptr, true);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->m_strValue, "T12");

    // Only computed fields: nothing to enter unless forced; a counter at 0
    // takes the next number.
    CShapeRecord::SetValueFromText(shape->GetRecord()->m_arrFields[1], "0");
    EXPECT_TRUE(object->InitShapeData());
    // Setting the field to 0 above asked for a new number, and the counter had moved on from 12 to
    // 13.
    EXPECT_EQ(shape->GetFieldTexts()[1], "NUM:13");
    // Leaves a single computed field, so the unforced call returns false without opening the
    // editor.
    doc.FindCode("REG")->m_arrChamps = {"NUM:#COMPTEUR"};
    opened.clear();
    EXPECT_FALSE(object->EditShapeData(false));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(object->EditShapeData(true));
}

TEST_F(CodeObjectShapeDataTest, NoGeometryNoTableOrAMissingTableGiveNoShapeData) {
    XCode* object = Shoot();
    ASSERT_TRUE(object && object->GetShapeData());
    CCode* code = doc.FindCode("REG");
    code->m_nGeometrie = 0;
    // Not entered in the document, so only its code name and document pointer lead it to the
    // settings changed here.
    XCode fresh("REG");
    fresh.m_pDoc = object->m_pDoc;
    EXPECT_EQ(fresh.CreateShapeData(), nullptr);
    code->m_nGeometrie = 1;
    code->m_strTable.clear();
    EXPECT_EQ(fresh.CreateShapeData(), nullptr);
    // A code without geometry or without a table name simply has no shape data, which is no error.
    // Only a name that cannot be found is reported.
    EXPECT_TRUE(app.messages.empty());
    code->m_strTable = "ARBRES";
    EXPECT_EQ(fresh.CreateShapeData(), nullptr);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Impossible de trouver la table ARBRES");
}

TEST_F(CodeObjectShapeDataTest, TheValuesComeBackWithTheSiteAndASecondSaveIsByteIdentical) {
    XCode* object = Shoot();
    ASSERT_TRUE(object && object->GetShapeData());
    CShapeRecord::SetValueFromText(object->GetShapeData()->GetRecord()->m_arrFields[0], "T12");
    const std::string first = Write(doc);

    // Regenerating attaches the shape data to its table again; without it the values stay as they
    // were read.
    auto reopen = [](CKestDoc& d, const std::string& bytes, bool regenerate) {
        platform::Archive in(bytes);
        d.Serialize(in);
        if (regenerate) d.RegenerateCodeObjects(1);
    };
    CKestDoc second;
    Library(second);
    // The library has to be in place before this, because the rebuilt objects look up their code
    // and table in it.
    reopen(second, first, true);
    XCode* back = nullptr;
    for (XEntity* e : second.GetEntityList().Items())
        if (auto* o = dynamic_cast<XCode*>(e)) back = o;
    ASSERT_TRUE(back && back->GetShapeData() && back->GetShapeData()->HasRecord());
    // Rebuilt, a counter keeps the number it has.
    EXPECT_EQ(back->GetShapeData()->GetFieldTexts(),
              (std::vector<std::string>{"NOM:T12", "NUM:12", "AUTRE:B"}));
    const std::string saved = Write(second);
    CKestDoc third;
    Library(third);
    reopen(third, saved, true);
    // Compared with the second save and not the first: saving, reading and rebuilding once more
    // must change nothing.
    EXPECT_EQ(Write(third), saved);

    // Not rebuilt yet (its table not attached), the values travel untouched.
    CKestDoc bare;
    Library(bare, false);
    // Neither table nor rebuilding here, so the values have to be carried through unread and
    // written back byte for byte.
    reopen(bare, saved, false);
    EXPECT_EQ(Write(bare), saved);
}

TEST_F(CodeObjectShapeDataTest, ResettingACounterEmptiesTheFieldsThatReadIt) {
    CShapeRecordDesc* table = doc.m_shapeDirectory.Find("RESEAU");
    // The first two defaults read counter N, one of them with a format in brackets. The third
    // reads NB, which must not be taken for N.
    const char* defaults[] = {"#N", "#N[03]", "#NB"};
    for (int i = 0; i < 3; ++i)
        table->m_arrAttributes[i]->m_strDefault = defaults[i];
    XCode* object = Shoot();
    ASSERT_TRUE(object && object->GetShapeData());
    // Every field gets the same value, so only the emptied ones stand out afterwards.
    for (CShapeField& field : object->GetShapeData()->GetRecord()->m_arrFields)
        CShapeRecord::SetValueFromText(field, "7");
    // The spaces around the name are ignored. The result counts the fields emptied, here two out
    // of three.
    EXPECT_EQ(object->ResetCounterReferences(" N "), 2);
    EXPECT_EQ(object->GetShapeData()->GetFieldTexts(), (std::vector<std::string>{"NOM:", "NUM:", "AUTRE:7"}));
}

TEST_F(CodeObjectShapeDataTest, AFormulaDefaultIsEvaluatedAtTheFirstNode) {
    // The field has to be in the table as well as in the code's list: the table gives it a place
    // in the record, the code its formula.
    doc.m_shapeDirectory.Find("RESEAU")->m_arrAttributes.push_back(
        std::make_unique<CShapeAttributeDesc>("POINT", kShapeString));
    doc.FindCode("REG")->m_arrChamps.push_back("POINT:=VISEE.POINT");
    XCode* object = Shoot();
    ASSERT_TRUE(object && object->GetShapeData());
    // Added last, so it is the last text; the formula gives the point number of Shoot's
    // observation.
    EXPECT_EQ(object->GetShapeData()->GetFieldTexts().back(), "POINT:100");
}

} // namespace
