#include "document/CDrawItem.h"
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "entities/CDrawOleObj.h"
#include "settings/Texts.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

// No server makes embedded objects here: the insertion takes its failure
// path, says so and leaves the drawing as it was.
TEST(DrawItemTest, InsertingAnEmbeddedObjectFailsWithItsMessageAndLeavesTheDrawing) {
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    doc.OnNewDocument();
    const auto before = doc.GetEntityList().GetCount();
    EXPECT_FALSE(InsertEmbeddedObject(doc, XEntityExtents{0, 0, 10, 10, 0, 0}, "Paint.Picture"));
    EXPECT_EQ(doc.GetEntityList().GetCount(), before);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], GetString(1346));
    EXPECT_EQ(GetString(1346),
              "Impossible de créer l'objet : vérifiez que son type est enregistré dans le système.");
    CDrawOleObj object;
    CDrawItem item(&doc, &object);
    EXPECT_EQ(item.m_pDrawObj, &object);
    EXPECT_FALSE(item.CreateFromServer("Paint.Picture"));
}
