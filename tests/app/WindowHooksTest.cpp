// The windows the lower folders reach through their hooks open in the
// program as it starts: the icon chooser of a code, the GIS tables of the
// code table, the codification file of an import, the formula editor on a
// formula field.
#include "app/CKestApp.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/ui/CCodePointDialog.h"
#include "codification/ui/CCodeView.h"
#include "codification/ui/XAssistantAjoutCode.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "frame/CMainFrame.h"
#include "gis/ui/CListeShapeRecordDialog.h"
#include "platform/gui/Commands.h"
#include "platform/gui/EditControl.h"
#include "platform/gui/FrameView.h"
#include "tests/app/StartupFixture.h"
#include "tools/CCodeTool.h"
#include "ui/CFormuleDialog.h"
#include "ui/fields/GEntryField.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>

#include <fstream>
#include <string>

namespace {

class WindowHooksTest : public StartupTest {
protected:
    void SetUp() override {
        ResumeModalLoops();
        ASSERT_TRUE(Start(m_app, "/dwg " + m_site));
        ASSERT_NE(m_app.GetCurrentDocument(), nullptr);
    }
    void TearDown() override { m_app.ExitInstance(); }

    // The file dialog that shows next chooses path.
    static void ChooseFile(const std::string& path, bool* seen) {
        AnswerModal<QFileDialog>(
            [path](QFileDialog& dialog) {
                // Typed in its name field, as a user does: a name chosen
                // with selectFile is not put there once the field has the
                // focus, which it has from the second opening on.
                dialog.selectFile(QString::fromStdString(path));
                if (auto* name = dialog.findChild<QLineEdit*>("fileNameEdit"))
                    name->setText(QString::fromStdString(path));
                QMetaObject::invokeMethod(&dialog, "accept");
            },
            seen);
    }

    static void Cancel(platform::Dialog& dialog) {
        dialog.OnCommand(platform::MakeCommand(platform::kIdCancel, platform::kNotifyClicked), nullptr);
    }

    CKestApp m_app;
};

TEST_F(WindowHooksTest, TheIconButtonAndTheImportAskTheirFile) {
    const fs::path icon = m_dir / "arbre.svg", cod = m_dir / "voisin.cod";
    std::ofstream(icon) << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    std::ofstream(cod) << "[Definitions_Codes]\n";

    ASSERT_TRUE(CodeDialogHooks().chooseIconFile);
    bool seen = false;
    ChooseFile(icon.string(), &seen);
    EXPECT_EQ(CodeDialogHooks().chooseIconFile(m_dir.Path().string(), nullptr), icon.string());
    EXPECT_TRUE(seen);

    CKestDoc& doc = *m_app.GetCurrentDocument();
    ASSERT_TRUE(doc.m_askImportPath);
    seen = false;
    ChooseFile(cod.string(), &seen);
    EXPECT_EQ(doc.m_askImportPath(), std::optional<std::string>(cod.string()));
    EXPECT_TRUE(seen);
}

TEST_F(WindowHooksTest, TheCodeTablesShapefileCommandOpensTheTableEditor) {
    ASSERT_TRUE(m_app.OpenViewOfClass(CCodeView::kClassName));
    CMainFrame& frame = *m_app.m_pRuntime->MainFrame();
    for (QMdiSubWindow* child : frame.MdiArea()->subWindowList()) {
        const auto* view = dynamic_cast<const platform::FrameView*>(child->widget());
        if (view && view->ViewClassName() == CCodeView::kClassName)
            frame.MdiArea()->setActiveSubWindow(child);
    }
    QCoreApplication::processEvents();
    frame.UpdateCommandStates();
    ASSERT_TRUE(frame.IsCommandAnswered(34283));
    bool seen = false;
    AnswerModal<CListeShapeRecordDialog>([](CListeShapeRecordDialog& d) { Cancel(d); }, &seen);
    EXPECT_TRUE(frame.OnCommand(platform::MakeCommand(34283, platform::kNotifyClicked), nullptr));
    EXPECT_TRUE(seen) << "34283 opens no table editor";
    // A codification without tables got its first one to edit.
    EXPECT_EQ(m_app.GetCurrentDocument()->m_shapeDirectory.m_arrRecords.size(), 1u);
}

TEST_F(WindowHooksTest, ADoubleClickOnAFormulaFieldOpensTheFormulaEditor) {
    QWidget window;
    auto* edit = new platform::EditControl(&window);
    std::string text = "=NOM";
    GEntryField field{5, 1200, &text, -1, -1};
    field.m_nFormulaFlags = CFormuleDialog::kFlagFormats;
    field.AttachControl(edit, true);
    field.UpdateControl(0);
    bool seen = false;
    AnswerModal<CFormuleDialog>([](CFormuleDialog& d) { Cancel(d); }, &seen);
    platform::EditMessage click;
    click.event = platform::EditEvent::DoubleClick;
    edit->Send(click);
    EXPECT_TRUE(seen);
    EXPECT_EQ(edit->text().toStdString(), "=NOM");
    field.DetachControl();
}

// The code tool's "Et/Egal/Union" opens the add-a-code assistant: without the
// observation's own fields, &Union on offer at the end of an object that goes
// on, taking the node's link; a cancel leaves the observation's code.
TEST_F(WindowHooksTest, TheCodeToolsFurtherCodeOpensTheAddACodeAssistant) {
    ASSERT_TRUE(CCodeTool::s_addViseeCode);
    CVisee visee;
    visee.m_strPoint = "12";
    visee.m_strCode = "BOR";
    CCodeVertex node;
    node.m_nLiaison = 2;
    struct Seen {
        bool pointField = true, unionShown = false;
        int joinBefore = 0, joinAfter = 0;
        std::string link;
    } seen;
    bool opened = false;
    AnswerModal<XAssistantAjoutCode>(
        [&seen](XAssistantAjoutCode& assistant) {
            seen.pointField = assistant.GetDlgItem(2098) != nullptr;
            QWidget* key = assistant.GetDlgItem(XAssistantAjoutCode::kUnionKey);
            seen.unionShown = key && !key->isHidden();
            seen.joinBefore = assistant.JoinOperator();
            assistant.OnCommand(
                platform::MakeCommand(XAssistantAjoutCode::kUnionKey, platform::kNotifyClicked), nullptr);
            seen.joinAfter = assistant.JoinOperator();
            if (QLineEdit* link = assistant.FieldControl(XSaisieCode::kLink))
                seen.link = link->text().toStdString();
            Cancel(assistant);
        },
        &opened);
    EXPECT_EQ(CCodeTool::s_addViseeCode(*m_app.GetCurrentDocument(), visee, node, nullptr, true, 2), 0);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(seen.pointField);
    EXPECT_TRUE(seen.unionShown);
    EXPECT_EQ(seen.joinBefore, 2);
    EXPECT_EQ(seen.joinAfter, 3);
    EXPECT_EQ(seen.link, "2");
    EXPECT_EQ(visee.m_strCode, "BOR");
}

} // namespace
