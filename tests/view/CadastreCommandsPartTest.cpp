// The drawing view's cadastral commands open the contour list and the
// cadastral document list over the view's document, and are clickable only
// in a view that holds the part.
#include "view/ui/CCadastreCommandsPart.h"

#include "document/CKestDoc.h"
#include "gis/cadastre/CContour.h"
#include "gis/ui/CContourDialog.h"
#include "gis/ui/XDMPCDialogs.h"
#include "settings/XCommandRegistry.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// Runs the two cadastral commands through a CCadastreCommandsPart over a fresh document and reads
// what opens: a modal hook notes the template id and the row count of the list, then closes the
// dialog. ScopesOf plays the view for XCommandRegistry: it returns a fixed list of scopes, so the
// second test can compare a view that names the part's scope with one that does not.
struct ScopesOf : XCommandScopes {
    std::vector<std::string> scopes;
    std::vector<std::string> CommandScopes() const override { return scopes; }
};

class CadastreCommandsPartTest : public ::testing::Test {
protected:
    CadastreCommandsPartTest() : part(doc, nullptr) {
        kst::test::EnsureApplication();
        doc.OnNewDocument();
    }

    // Members are built in this order: the isolated folders and the services exist before the
    // document, and the document before the part that refers to it.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CCadastreCommandsPart part;
};

TEST_F(CadastreCommandsPartTest, EachCommandOpensItsListOverTheDocument) {
    auto contour = std::make_unique<CContour>();
    contour->m_strName = "LIM";
    doc.AddContour(std::move(contour));
    struct Case {
        int command;
        unsigned templateId;
        int listId;
    };
    for (const Case& c :
         {Case{CCadastreCommandsPart::kCmdContours, CContourDialog::kTemplateId, CContourDialog::kList},
          Case{CCadastreCommandsPart::kCmdDMPC, XDMPCListeDialog::kTemplateId, XDMPCListeDialog::kList}}) {
        SCOPED_TRACE(c.command);
        // If no dialog opens, opened stays 0. If the dialog lacks the list, rows stays -1, which
        // tells a missing list from an empty one.
        unsigned opened = 0;
        int rows = -1;
        // Set before the command runs, because the dialog is modal: OnViewCommand returns only
        // once the hook's click has closed it.
        kst::test::OnNextModal([&](platform::Dialog& d) {
            opened = d.TemplateId();
            if (auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(c.listId))) rows = list->count();
            kst::test::Click(d, 2);
        });
        EXPECT_TRUE(part.OnViewCommand(c.command));
        EXPECT_EQ(opened, c.templateId);
        EXPECT_EQ(rows, c.command == CCadastreCommandsPart::kCmdContours ? 1 : 0);
    }
    EXPECT_FALSE(part.OnViewCommand(6108)) << "not one of the part's";
}

TEST_F(CadastreCommandsPartTest, TheCommandsAreAnsweredOnlyWhereTheViewHoldsThePart) {
    ScopesOf holding, other;
    holding.scopes = {part.CommandScope()};
    other.scopes = {"CCadView"};
    for (const std::uint32_t id : {6195u, 7149u}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(XCommandRegistry::IsAnswered(id, &holding));
        EXPECT_FALSE(XCommandRegistry::IsAnswered(id, &other));
    }
}

} // namespace
