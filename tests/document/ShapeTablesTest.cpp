// The document's GIS tables and the records over them: a field inserted into
// a table reaches every record of it, a field removed or moved takes its
// values along, and the codes' NAME:value lists follow the fields of their
// table.
#include "FakeAppServices.h"
#include "codification/objects/XCodePoint.h"
#include "document/CKestDoc.h"
#include "document/CKestSrvrItem.h"
#include "document/ShapeTableEdits.h"
#include "entities/XLine.h"
#include "entities/XShape.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

namespace {

// Makes a table with the string fields DIAM and MATIERE, in that order. The defaults "def_DIAM"
// and "def_MATIERE" let an expected value show that it came from the default. CreateTable returns
// null for an empty or existing name and the result is used unchecked, so the name must be new to
// the document. The directory owns the table.
CShapeRecordDesc& AddTable(CKestDoc& doc, const char* name) {
    CShapeRecordDesc* table = doc.m_shapeDirectory.CreateTable(name);
    for (const char* field : {"DIAM", "MATIERE"}) {
        table->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>(field, kShapeString));
        table->m_arrAttributes.back()->m_strDefault = std::string("def_") + field;
    }
    return *table;
}

// The code is moved into the array and then fetched back as its last element, which relies on Add
// appending. The table is recorded by name alone, so a code may name a table that the document
// does not have, as BORNE does with GAZ in the tests on field lists.
CCode& AddCode(CKestDoc& doc, const char* name, const char* table) {
    doc.m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kPoint, &doc));
    CCode& code = *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    code.m_strTable = table;
    code.m_nGeometrie = 1;
    return code;
}

TEST(ShapeTables, AnInsertedFieldGivesEveryRecordOfItsTableAValueThere) {
    CKestDoc doc;
    doc.OnNewDocument();
    CShapeRecordDesc& eau = AddTable(doc, "EAU");
    CShapeRecordDesc& gaz = AddTable(doc, "GAZ");
    AddCode(doc, "REGARD", "EAU");

    auto shape = std::make_unique<XShape>();
    XShape* gis = shape.get();
    gis->CreateRecord(eau).ApplyFieldValues({"DIAM:200", "MATIERE:fonte"});
    doc.AddEntity(std::move(shape));
    auto other = std::make_unique<XShape>();
    XShape* gasShape = other.get();
    // A record of another table, there to show that a change to EAU does not reach it.
    gasShape->CreateRecord(gaz);
    doc.AddEntity(std::move(other));
    auto coded = std::make_unique<XCodePoint>("REGARD");
    XCodePoint* point = coded.get();
    doc.AddEntity(std::move(coded));
    // The point is never told its table here; it comes through the code REGARD, which names EAU.
    // The record made is the second one that the insertion has to reach.
    ASSERT_NE(point->CreateShapeData(), nullptr);

    std::vector<XEntity*> found;
    // One object, although two entities have EAU records: the standalone shape is not a code
    // object and is left out. For the same reason GAZ gives 0 in spite of the gas shape.
    EXPECT_EQ(doc.CollectCodeObjectsOfTable(found, "EAU"), 1);
    EXPECT_EQ(found, std::vector<XEntity*>{point});
    EXPECT_EQ(doc.CollectCodeObjectsOfTable(found, "GAZ"), 0);

    auto field = std::make_unique<CShapeAttributeDesc>("PROF", kShapeReal);
    // Ownership of the field passes to the document's table below, so its address is noted first
    // for the comparison with m_pDesc.
    const CShapeAttributeDesc* prof = field.get();
    // Inserting at 1 gives DIAM, PROF, MATIERE, so MATIERE and its values shift from index 1 to
    // index 2.
    EXPECT_EQ(doc.InsertShapeField(eau, 1, std::move(field)), 1u);
    // A value must sit at the index of its field and point to that field's description. The
    // standalone and the coded record are both checked, as they are reached in different ways.
    for (const CShapeRecord* record : {gis->GetRecord(), point->GetShapeData()->GetRecord()}) {
        ASSERT_EQ(record->m_arrFields.size(), 3u);
        EXPECT_EQ(record->m_arrFields[1].m_pDesc, prof);
        EXPECT_EQ(record->m_arrFields[1].m_nType, kShapeReal);
        EXPECT_EQ(record->m_arrFields[2].m_pDesc, eau.m_arrAttributes[2].get());
    }
    EXPECT_EQ(gis->GetRecord()->m_arrFields[2].m_strText, "fonte");
    EXPECT_EQ(gasShape->GetRecord()->m_arrFields.size(), 2u);
    // Attached again, the record keeps what it held.
    gis->CreateRecord(eau);
    EXPECT_EQ(gis->GetRecord()->Find("DIAM")->m_strText, "200");
}

TEST(ShapeTables, ARemovedOrMovedFieldTakesItsValuesAlong) {
    CKestDoc doc;
    doc.OnNewDocument();
    CShapeRecordDesc& eau = AddTable(doc, "EAU");
    // This field gets no default, so a record that sets no value for it shows an empty text, the
    // "PROF=" expected for the stale record.
    eau.m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("PROF", kShapeString));
    CShapeRecordDesc& gaz = AddTable(doc, "GAZ");
    AddCode(doc, "REGARD", "EAU");
    auto shape = std::make_unique<XShape>();
    XShape* gis = shape.get();
    gis->CreateRecord(eau).ApplyFieldValues({"DIAM:200", "MATIERE:fonte", "PROF:1.5"});
    doc.AddEntity(std::move(shape));
    auto other = std::make_unique<XShape>();
    XShape* gasShape = other.get();
    // Sets DIAM alone; MATIERE keeps its default, which is why "def_MATIERE" shows up in the gas
    // record later.
    gasShape->CreateRecord(gaz).ApplyFieldValues({"DIAM:80"});
    doc.AddEntity(std::move(other));
    auto coded = std::make_unique<XCodePoint>("REGARD");
    XCodePoint* point = coded.get();
    doc.AddEntity(std::move(coded));
    ASSERT_NE(point->CreateShapeData(), nullptr);
    point->GetShapeData()->GetRecord()->ApplyFieldValues({"DIAM:300", "MATIERE:pvc", "PROF:2"});
    // A record that no longer matches its table: one value short.
    auto stale = std::make_unique<XShape>();
    XShape* staleShape = stale.get();
    staleShape->CreateRecord(eau);
    // Dropping the DIAM value leaves MATIERE and PROF, two values against the three fields of the
    // table.
    staleShape->GetRecord()->m_arrFields.erase(staleShape->GetRecord()->m_arrFields.begin());
    doc.AddEntity(std::move(stale));
    // Adding the entities may have set the flag. Clearing it lets the later check show that the
    // move itself marks the document as modified.
    doc.SetModifiedFlag(false);

    // Writes the values in record order, each with the name of the field it points to, so one
    // comparison covers the order, the link and the text. A value without a description shows as
    // "?".
    auto texts = [](const CShapeRecord* record) {
        std::string s;
        for (const CShapeField& v : record->m_arrFields)
            s += (s.empty() ? "" : " ") + (v.m_pDesc ? v.m_pDesc->m_strName : "?") + "=" + v.m_strText;
        return s;
    };
    // Taking index 2 to index 0 turns DIAM, MATIERE, PROF into PROF, DIAM, MATIERE.
    ASSERT_TRUE(MoveShapeField(doc, eau, 2, 0));
    EXPECT_EQ(texts(gis->GetRecord()), "PROF=1.5 DIAM=200 MATIERE=fonte");
    EXPECT_EQ(texts(point->GetShapeData()->GetRecord()), "PROF=2 DIAM=300 MATIERE=pvc");
    EXPECT_EQ(texts(staleShape->GetRecord()), "MATIERE=def_MATIERE PROF=")
        << "a record of another count is left as it is";
    EXPECT_TRUE(doc.IsModified());

    // After the move DIAM is at index 1. Its address is kept for comparison and must not be
    // dereferenced once the field has been removed.
    const CShapeAttributeDesc* diam = eau.m_arrAttributes[1].get();
    ASSERT_TRUE(RemoveShapeField(doc, eau, 1));
    EXPECT_EQ(eau.m_arrAttributes.size(), 2u);
    EXPECT_EQ(texts(gis->GetRecord()), "PROF=1.5 MATIERE=fonte");
    EXPECT_EQ(texts(point->GetShapeData()->GetRecord()), "PROF=2 MATIERE=pvc");
    EXPECT_EQ(texts(gasShape->GetRecord()), "DIAM=80 MATIERE=def_MATIERE")
        << "another table's records are untouched";
    for (const CShapeRecord* record :
         {gis->GetRecord(), point->GetShapeData()->GetRecord(), staleShape->GetRecord()})
        for (const CShapeField& v : record->m_arrFields)
            EXPECT_NE(v.m_pDesc, diam) << "no value keeps the removed field";

    // Refusals change nothing.
    EXPECT_FALSE(RemoveShapeField(doc, eau, 2));
    // A new order has to name each of the two fields exactly once: {0, 0} repeats one and {1}
    // leaves one out.
    EXPECT_FALSE(ReorderShapeFields(doc, eau, {0, 0}));
    EXPECT_FALSE(ReorderShapeFields(doc, eau, {1}));
    // A source index past the last field is refused, unlike a target past the end, which is
    // accepted below.
    EXPECT_FALSE(MoveShapeField(doc, eau, 5, 0));
    EXPECT_EQ(texts(gis->GetRecord()), "PROF=1.5 MATIERE=fonte");
    // A move past the end goes to the end.
    ASSERT_TRUE(MoveShapeField(doc, eau, 0, 9));
    EXPECT_EQ(texts(gis->GetRecord()), "MATIERE=fonte PROF=1.5");
}

TEST(ShapeTables, CodeListsFollowTheFieldsOfTheirTable) {
    CKestDoc doc;
    doc.OnNewDocument();
    CShapeRecordDesc& eau = AddTable(doc, "EAU");
    CCode& lacking = AddCode(doc, "REGARD", "EAU");
    // Three situations in one list: DIAM is missing, MATIERE has its own value, and ANCIEN is no
    // field of the table.
    lacking.m_arrChamps = {"MATIERE:pvc", "ANCIEN:x"};
    CCode& fine = AddCode(doc, "VANNE", "EAU");
    // Complete, but in another order than the table's fields.
    fine.m_arrChamps = {"MATIERE:acier", "DIAM:80"};
    CCode& elsewhere = AddCode(doc, "BORNE", "GAZ");
    elsewhere.m_arrChamps = {"X:1"};

    doc.m_bCodificationModified = false;
    doc.SyncCodeFieldLists(eau);
    // The list is put in table order: DIAM is filled from its default, MATIERE keeps "pvc", and
    // ANCIEN drops out.
    EXPECT_EQ(lacking.m_arrChamps, (std::vector<std::string>{"DIAM:def_DIAM", "MATIERE:pvc"}));
    EXPECT_EQ(fine.m_arrChamps, (std::vector<std::string>{"DIAM:80", "MATIERE:acier"}));
    EXPECT_EQ(elsewhere.m_arrChamps, std::vector<std::string>{"X:1"});
    EXPECT_TRUE(doc.m_bCodificationModified);
    EXPECT_TRUE(doc.IsModified());

    // The first pass has set this flag, so it is cleared again. The second pass finds both lists
    // equal to what it would write and must leave the flag alone.
    doc.m_bCodificationModified = false;
    doc.SyncCodeFieldLists(eau);
    EXPECT_FALSE(doc.m_bCodificationModified) << "lists already in line change nothing";
}

// An archive built without bytes is for writing and one built from bytes, as in ReadInto, is for
// reading; the same Serialize serves both directions.
std::string Written(CKestDoc& doc) {
    platform::Archive ar;
    doc.Serialize(ar);
    return ar.Bytes();
}

void ReadInto(CKestDoc& doc, std::string bytes) {
    platform::Archive ar(std::move(bytes));
    doc.Serialize(ar);
}

TEST(ShapeTables, StandaloneGisObjectsComeBackWithTheSite) {
    // With the clock fixed, anything the document writes from it is the same in both writings
    // compared at the end. The clock is static, so the last line of the test takes it away again.
    CStatistiqueUser::SetClock([] { return platform::DateTime::FromParts(2026, 12, 16, 10, 0, 0); });
    CKestDoc doc;
    doc.OnNewDocument();
    CShapeRecordDesc& eau = AddTable(doc, "EAU");
    // The three shapes hold DIAM 100, 101 and 102. Finding "102" in the third one after reading
    // shows that order and values survived, which a count alone would not.
    for (int i = 0; i < 3; ++i) {
        auto shape = std::make_unique<XShape>();
        shape->m_nGeometryType = 2;
        shape->CreateRecord(eau).ApplyFieldValues({"DIAM:" + std::to_string(100 + i)});
        shape->AddMember(new XLine(XEntityExtents{double(i), 0, double(i) + 1, 1, 0, 0}, 0));
        doc.AddEntity(std::move(shape));
    }
    const std::string bytes = Written(doc);
    CKestDoc back;
    ReadInto(back, bytes);
    std::vector<XShape*> shapes;
    // The list may hold null entries, and the kind is checked before the static_cast because
    // nothing else guards it.
    for (XEntity* e : back.GetEntityList().Items())
        if (e && e->m_nKind == XShape::kKind) shapes.push_back(static_cast<XShape*>(e));
    ASSERT_EQ(shapes.size(), 3u);
    ASSERT_TRUE(shapes[2]->HasRecord());
    EXPECT_EQ(shapes[2]->GetRecord()->Find("DIAM")->m_strText, "102");
    // The value must point to the field in the table of the document just read, not to a copy or
    // to the first document's table.
    EXPECT_EQ(shapes[2]->GetRecord()->Find("DIAM")->m_pDesc, back.m_shapeDirectory.Find("EAU")->FindField("DIAM"));
    EXPECT_EQ(shapes[2]->m_nGeometryType, 2);
    EXPECT_EQ(shapes[2]->Members().size(), 1u);
    // The second writing is compared with the third, not with the first, so what is required is
    // that the bytes stay stable once a document has been read back.
    const std::string again = Written(back);
    CKestDoc third;
    ReadInto(third, again);
    EXPECT_TRUE(Written(third) == again);
    CStatistiqueUser::SetClock(nullptr);
}

TEST(ShapeTables, GeneralisingOneFieldWritesOnlyItsDefault) {
    CKestDoc doc;
    doc.OnNewDocument();
    CShapeRecordDesc& eau = AddTable(doc, "EAU");
    CCode& regard = AddCode(doc, "REGARD", "EAU");
    regard.m_arrChamps = {"DIAM:80", "MATIERE:pvc"};
    CCode& other = AddCode(doc, "BORNE", "GAZ");
    other.m_arrChamps = {"DIAM:1"};
    // Index 1 is MATIERE, so "pvc" gives way to the default while DIAM keeps its 80.
    GeneraliseShapeDefaults(doc, eau, 1);
    EXPECT_EQ(regard.m_arrChamps, (std::vector<std::string>{"DIAM:80", "MATIERE:def_MATIERE"}));
    EXPECT_TRUE(doc.m_bCodificationModified);
    // The index -1 stands for all fields of the table.
    GeneraliseShapeDefaults(doc, eau, -1);
    EXPECT_EQ(regard.m_arrChamps, (std::vector<std::string>{"DIAM:def_DIAM", "MATIERE:def_MATIERE"}));
    // BORNE has a DIAM entry too, but it names GAZ. Codes are matched by their table, not by the
    // names in their lists.
    EXPECT_EQ(other.m_arrChamps, std::vector<std::string>{"DIAM:1"});
}

TEST(ShapeTables, TablesAreCreatedOnceByExactNameAndRemoved) {
    CShapeDirectory directory;
    ASSERT_NE(directory.CreateTable("Parcelles"), nullptr);
    // An existing name gives null rather than the existing table, and so does an empty name.
    // "parcelles" is accepted below because the comparison is case-sensitive.
    EXPECT_EQ(directory.CreateTable("Parcelles"), nullptr);
    EXPECT_EQ(directory.CreateTable(""), nullptr);
    EXPECT_NE(directory.CreateTable("parcelles"), nullptr);
    EXPECT_TRUE(directory.RemoveTable("Parcelles"));
    EXPECT_FALSE(directory.RemoveTable("Parcelles"));
    // Removal is exact as well: "parcelles" is still there after both calls for "Parcelles".
    ASSERT_EQ(directory.m_arrRecords.size(), 1u);
    EXPECT_EQ(directory.m_arrRecords[0]->m_strName, "parcelles");
}

TEST(ShapeTables, PastedFieldListsAreReadWholeOrNotAtAll) {
    std::vector<std::unique_ptr<CShapeAttributeDesc>> fields;
    fields.push_back(std::make_unique<CShapeAttributeDesc>("DIAM", kShapeReal));
    fields.push_back(std::make_unique<CShapeAttributeDesc>("NOM", kShapeString));
    // A default that begins with "=" has to come through the reading as plain text, unevaluated.
    fields[1]->m_strDefault = "=NOM";
    platform::Archive out;
    out.WriteObjectArray(fields);
    const std::string bytes = out.Bytes();

    std::vector<std::unique_ptr<CShapeAttributeDesc>> read;
    std::string error;
    ASSERT_TRUE(CKestSrvrItem::ReadShapeFields(bytes, read, error)) << error;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1]->m_strDefault, "=NOM");
    EXPECT_EQ(read[0]->m_nFieldType, kShapeReal);

    // One byte too few and one too many. The surplus byte must fail although the fields before it
    // are complete, and read, which still holds two fields from the good call, must come out
    // empty.
    for (const std::string& bad : {bytes.substr(0, bytes.size() - 1), bytes + "x"}) {
        EXPECT_FALSE(CKestSrvrItem::ReadShapeFields(bad, read, error));
        EXPECT_TRUE(read.empty());
    }
    // This array is well formed, but its objects are tables, so the reader has to check the class
    // of what it reads and not just the length.
    std::vector<std::unique_ptr<CShapeRecordDesc>> tables;
    tables.push_back(std::make_unique<CShapeRecordDesc>("EAU"));
    platform::Archive other;
    other.WriteObjectArray(tables);
    EXPECT_FALSE(CKestSrvrItem::ReadShapeFields(other.Bytes(), read, error)) << "a table is no field";
    EXPECT_TRUE(read.empty());
}

} // namespace
