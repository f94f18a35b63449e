// The drawing view's attribute exports: the definition last used is offered,
// the name chosen is remembered, and the file asked for is written; a
// cancelled dialog writes nothing.
#include "view/ui/CAttributExportPart.h"

#include "document/CKestDoc.h"
#include "entities/XAttDef.h"
#include "entities/XInsert.h"
#include "gis/attribexport/CExportAttributsFormat.h"
#include "settings/ExportSections.h"
#include "settings/XCommandRegistry.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Three callbacks on the part stand in for its definition dialog, file dialog and error box, and
// each logs what it receives. A test sends a command id to OnViewCommand. The edit callback then
// fills in the definition and accepts or refuses it, and on acceptance the file callback returns a
// path in a temporary folder. The tests compare the bytes written, the names stored and the logs.
// The document holds one insert with one attribute, so the block export is expected to give a
// single row.
constexpr auto& ReadBytes = kst::test::ReadFile;

class AttributExportPartTest : public ::testing::Test {
protected:
    AttributExportPartTest() : part(doc, nullptr) {
        doc.OnNewDocument();
        auto* insert = new XInsert;
        insert->m_blockName = "PT";
        auto attribute = std::make_unique<XAttrib>();
        attribute->m_tag = "NUM";
        attribute->m_text = "12";
        insert->AddAttribute(std::move(attribute));
        static_cast<XEntityDocument&>(doc).AddEntityToLayer(doc.FindLayerByName("0"), insert, false, true);
        part.m_editDefinition = [this](CExportAttributsFormat& format) {
            offered.push_back(format.m_strName);
            // The name depends on the kind of definition, so a test that reads a stored name can
            // tell which of the two exports put it there.
            format.m_strName = format.IsMultimedia() ? "photos" : "reseau";
            format.m_nSeparators = CExportAttributsFormat::kSeparatorTab;
            auto line = std::make_unique<CLigneDef>();
            // The block name comes first and the columns follow. Listing PT.NUM twice gives two
            // columns, hence the expected row of 12, a tab and 12.
            line->m_arrTexts = {"PT", "PT.NUM", "PT.NUM"};
            format.m_arrLignes.push_back(std::move(line));
            // The member is read through this at each call, so a test can change accept after
            // construction and the next export sees it.
            return accept;
        };
        part.m_askFile = [this](const std::string& filter) -> std::optional<std::string> {
            filters.push_back(filter);
            return (dir / "sortie.txt").string();
        };
        part.m_showError = [this](const std::string& text) { errors.push_back(text); };
    }

    // Members are built in this order, so the folders and the services exist before the document,
    // and the document before the part that refers to it.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::TempDir dir;
    CKestDoc doc;
    CAttributExportPart part;
    std::vector<std::string> offered, filters, errors;
    bool accept = true;
};

TEST_F(AttributExportPartTest, TheBlockExportOffersTheLastDefinitionAndWritesTheFile) {
    WriteKeyExportAttributsFormat("avant");
    EXPECT_TRUE(part.OnViewCommand(CAttributExportPart::kCmdBlockAttributes));
    EXPECT_EQ(offered, (std::vector<std::string>{"avant"}));
    EXPECT_EQ(filters, (std::vector<std::string>{"Attribut (*.txt *.csv)"}));
    std::string name;
    ReadKeyExportAttributsFormat(name);
    EXPECT_EQ(name, "reseau");
    EXPECT_EQ(ReadBytes(dir / "sortie.txt"), "12\t12\r\n");
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(part.OnViewCommand(6048)) << "not one of the part's";
}

TEST_F(AttributExportPartTest, TheMultimediaExportKeepsItsOwnNameAndACancelWritesNothing) {
    // A refused definition ends the command before a file is asked for, which is why filters stays
    // empty. The command still returns true, because it was handled.
    accept = false;
    EXPECT_TRUE(part.OnViewCommand(CAttributExportPart::kCmdMultimedia));
    EXPECT_TRUE(filters.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "sortie.txt"));
    accept = true;
    EXPECT_TRUE(part.OnViewCommand(CAttributExportPart::kCmdMultimedia));
    EXPECT_EQ(filters, (std::vector<std::string>{"Multimedia (*.txt *.csv)"}));
    std::string multimedia;
    ReadKeyExportMultimediaFormat(multimedia);
    EXPECT_EQ(multimedia, "photos");
    // No MULTIMEDIA line: an empty file.
    EXPECT_EQ(ReadBytes(dir / "sortie.txt"), "");
    // An output file that cannot be made is said with its path.
    part.m_askFile = [this](const std::string&) -> std::optional<std::string> {
        return (dir / "absent" / "x.txt").string();
    };
    EXPECT_TRUE(part.OnViewCommand(CAttributExportPart::kCmdBlockAttributes));
    // The log has run since the start of the test, so a count of one also shows that the cancelled
    // and the successful exports reported no error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((dir / "absent" / "x.txt").string()), std::string::npos);
}

TEST_F(AttributExportPartTest, BothCommandsAreInTheViewsCommandTable) {
    EXPECT_EQ(part.CommandScope(), CAttributExportPart::kCommandScope);
    for (std::uint32_t id : {34250u, 34725u}) {
        // A scope can have several command tables, and finding the id in one of them is enough.
        bool found = false;
        for (const XCommandTable* table : XCommandRegistry::TablesOf(part.CommandScope()))
            if (table->Holds(id)) found = true;
        EXPECT_TRUE(found) << id;
    }
}

} // namespace
