// The stake-out dialogs off screen: the choice buttons and their
// descriptions, the pivot list validated by a selection, the point dialog's
// grid, lists and OK rule, the result dialog's fields; and their pictures.
#include "fieldwork/ui/CDialogImplantationPoint.h"
#include "fieldwork/ui/CDialogImplantationResultat.h"
#include "fieldwork/ui/CDialogPivotImplantation.h"
#include "fieldwork/ui/CImplantationSwitchExDialog.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "document/XLayer.h"
#include "document/XLineType.h"
#include "document/ui/DialogItemText.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "fieldbook/CListeImplantation.h"
#include "fieldbook/ui/CCarnetView.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/Implantation.h"
#include "geodesy/XCoord.h"
#include "platform/text/Text.h"
#include "surfaces/entities/XMaille.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "surfaces/ui/CDessinExtractionPointDialog.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"
#include "tests/surfaces/DialogTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

namespace {

// The dialog is not shown first: adjustSize gives it its size and grab renders it while hidden.
// The file goes straight into the output folder, which must exist.
void Picture(QWidget& w, const char* name) {
    w.adjustSize();
    EXPECT_TRUE(w.grab().save(QString(KST_TEST_OUTPUT) + "/" + name));
}

class ImplantationDialogsTest : public ::testing::Test {
protected:
    // Files a shot with plane coordinates and a height, and returns the pointer the field book
    // hands back. The field book owns the shot.
    CVisee* AddPoint(const char* name, double x, double y, double z) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        return doc.m_arrVisees.Add(std::move(v));
    }
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    // The order of these three matters: work is built from doc, and impl from both, so each must
    // come after what it refers to and be destroyed before it.
    CKestDoc doc;
    CFieldWork work{doc};
    CImplantation impl{doc, work};
};

TEST_F(ImplantationDialogsTest, EachChoiceAndItsDescriptionEndTheDialogWithAnId) {
    // A press ends the dialog, so each id gets a new one. The descriptions answer like the
    // buttons: 4435 is the text beside 4429, and each returns its own id.
    for (int id : {4423, 4430, 4429, 4435, 4447}) {
        CImplantationSwitchExDialog dialog(CImplantationSwitchExDialog::kEntryTemplateId);
        ASSERT_TRUE(dialog.Create());
        dialog.Press(id);
        EXPECT_EQ(dialog.Result(), id);
    }
    CImplantationSwitchExDialog cancel(CImplantationSwitchExDialog::kEntryTemplateId);
    ASSERT_TRUE(cancel.Create());
    EXPECT_EQ(DialogItemText(&cancel, 4447), "Sortir du mode implantation");
    Picture(cancel, "implantation-447.png");
    cancel.Press(2);
    EXPECT_EQ(cancel.Result(), 2);

    CImplantationSwitchExDialog line(CImplantationSwitchExDialog::kLineTemplateId);
    ASSERT_TRUE(line.Create());
    // The ampersand marks the keyboard shortcut and is part of the stored text.
    EXPECT_EQ(DialogItemText(&line, 4425), "&Fichier");
    line.Press(4434);
    EXPECT_EQ(line.Result(), 4434);
}

TEST_F(ImplantationDialogsTest, TheChoicesFollowTheSurfacesAndSegmentsOfTheDrawing) {
    doc.m_arrLineTypes.Add(std::make_unique<XLineType>("CONTINU"));
    for (const char* layer : {"MNT", "MNT2", "BORDS"})
        ASSERT_TRUE(doc.AddLayer(layer));
    // Builds the smallest surface: one triangle. The face is made from the polyline's own
    // vertices, so these have to be added before it.
    auto mesh = [] {
        auto m = std::make_unique<XPolyline>();
        for (const auto& q : {std::array<double, 3>{0, 0, 1}, {10, 0, 2}, {0, 10, 3}})
            m->AddVertex(std::make_unique<XVertex>(q[0], q[1], q[2]));
        m->AddFace(std::make_unique<XMaille>(m->VertexAt(0), m->VertexAt(1), m->VertexAt(2)));
        return m;
    };
    // A snapshot of what was visible, since the dialog itself is gone once open returns.
    struct Shown {
        bool surface, segments;
        std::string mntText;
    };
    // Creates a dialog on the drawing as it stands at the call, so each change to the document is
    // followed by another call. The checks inside hold for every state: four controls always show,
    // the surface button goes with its text, and the segment controls appear or vanish together.
    auto open = [&] {
        CImplantationSwitchExDialog dialog(CImplantationSwitchExDialog::kEntryTemplateId, nullptr, &doc);
        EXPECT_TRUE(dialog.Create());
        // The dialog is never shown, so isVisible would be false for all controls; isHidden
        // reports those the dialog hid itself.
        const auto shown = [&](int id) { return !dialog.GetDlgItem(id)->isHidden(); };
        for (int id : {4423, 4430, 4424, 4431})
            EXPECT_TRUE(shown(id)) << id;
        EXPECT_EQ(shown(4429), shown(4435));
        for (int id : {4427, 4433, 4426, 4443, 4425, 4432, 4434})
            EXPECT_EQ(shown(id), shown(4428)) << id;
        return Shown{shown(4429), shown(4428), DialogItemText(&dialog, 4435)};
    };
    // The layers exist but hold nothing, so a layer by itself offers no choice.
    Shown empty = open();
    EXPECT_FALSE(empty.surface);
    EXPECT_FALSE(empty.segments) << "no polyline, no line";

    auto line = std::make_unique<XLine>();
    // One line is enough for the segment choices and does not count as a surface.
    ASSERT_TRUE(doc.AddEntityToLayer("BORDS", std::move(line)));
    Shown lines = open();
    EXPECT_FALSE(lines.surface);
    EXPECT_TRUE(lines.segments);

    ASSERT_TRUE(doc.AddEntityToLayer("MNT", mesh()));
    // A second mesh in the same layer: surfaces are counted by layer, so the text can still name
    // the one to stake out.
    ASSERT_TRUE(doc.AddEntityToLayer("MNT", mesh()));
    Shown one = open();
    EXPECT_TRUE(one.surface);
    EXPECT_EQ(one.mntText, "Implanter le MNT MNT") << "one surface layer, however many meshes";

    ASSERT_TRUE(doc.AddEntityToLayer("MNT2", mesh()));
    Shown two = open();
    EXPECT_TRUE(two.surface);
    // With two surface layers no single name fits, so the text asks for one to be picked on the
    // screen.
    EXPECT_EQ(two.mntText, "Désigner un MNT à l'écran afin de l'implanter");

    // Without a document every choice stays.
    CImplantationSwitchExDialog bare(CImplantationSwitchExDialog::kEntryTemplateId);
    ASSERT_TRUE(bare.Create());
    // With no document there is nothing to judge the choices by, so none is hidden.
    EXPECT_FALSE(bare.GetDlgItem(4429)->isHidden());
}

TEST_F(ImplantationDialogsTest, ChoosingAPivotEntryValidatesIt) {
    auto s = std::make_unique<CStationVavo>();
    s->m_strNumSt = "S1";
    doc.AddStation(s, -1, false);
    // The station's name is given to a point as well, so that choosing S1 could be resolved either
    // way.
    AddPoint("S1", 0, 0, 0);
    AddPoint("12", 1, 1, 0);
    doc.m_linkInstrument.FormatFichier = 10;
    CDialogPivotImplantation dialog(doc, impl);
    ASSERT_TRUE(dialog.Create());
    QListWidget* list = dialog.List();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->item(0)->text(), "CREER PIVOT SUR POSITION GPS ACTUELLE");
    EXPECT_EQ(list->item(5)->text(), "S1");
    Picture(dialog, "implantation-444.png");
    // Setting the row and then reporting the change stands for a click in the list. The selection
    // alone ends the dialog with 1; OK is not pressed.
    list->setCurrentRow(2);
    dialog.SelChange(CDialogPivotImplantation::kList);
    EXPECT_EQ(dialog.Result(), 1);
    EXPECT_EQ(kst::document::DocumentOptions().m_nTypePivot, 0);

    // A station chosen by a name the field book also holds.
    CDialogPivotImplantation again(doc, impl);
    ASSERT_TRUE(again.Create());
    again.List()->setCurrentRow(5);
    again.SelChange(CDialogPivotImplantation::kList);
    // The name is resolved to the station itself, not to the field book point that shares it.
    EXPECT_EQ(impl.m_pivot.station, doc.FindStationByName("S1"));
}

TEST_F(ImplantationDialogsTest, ThePointDialogShowsTheRowsAndKeepsTheObservationWithinAMillimetre) {
    AddPoint("A", 100, 200, 10);
    CVisee* b = AddPoint("B", 110, 205, 11);
    auto list = std::make_unique<CListeImplantation>("RUE");
    // The list holds B alone, so B is row 0 there but index 1 in the field book. The check on
    // m_nCible below relies on the difference.
    list->AddVisee(b);
    doc.AddListeImplantation(std::move(list), false);

    XCoord result;
    int cursor = -1;
    CDialogImplantationPoint dialog(doc, result, &impl, &cursor);
    ASSERT_TRUE(dialog.Create());
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(CDialogImplantationPoint::kListes));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Aucune");
    // With no list chosen, the rows are the field book's and the first one is selected on opening.
    EXPECT_EQ(dialog.SelectedVisee(), doc.m_arrVisees.GetAt(0));
    EXPECT_EQ(platform::text::Trim(DialogItemText(&dialog, 1401)), "100.000");
    // The row is reported back through the pointer given to the constructor, which started at -1.
    EXPECT_EQ(cursor, 0);
    EXPECT_TRUE(dialog.GetDlgItem(CDialogImplantationPoint::kCharger)->isEnabled());
    Picture(dialog, "implantation-11316.png");

    combo->setCurrentIndex(1);
    dialog.SelChange(CDialogImplantationPoint::kListes);
    EXPECT_EQ(doc.GetCurrentStakeOutList(), doc.m_arrListesImplantation.GetAt(0));
    // Run by hand after the change of list, so that the selection is read from the new rows.
    dialog.OnRowSelected();
    EXPECT_EQ(dialog.SelectedVisee(), b);

    // Both typed values are 0.9 mm away from B, inside the millimetre, so the result takes B's
    // exact 110 and 205 rather than what was typed.
    SetDialogItemText(&dialog, 1401, "110.0009");
    SetDialogItemText(&dialog, 1402, "204.9991");
    // Reset first, so that the 1 found afterwards must have been written by this OK.
    impl.m_nCible = -1;
    dialog.Press(1);
    EXPECT_EQ(dialog.Result(), 1);
    EXPECT_EQ(result.x, 110);
    EXPECT_EQ(result.y, 205);
    // The index is B's place in the field book, not its row in the chosen list.
    EXPECT_EQ(impl.m_nCible, 1);

    CDialogImplantationPoint typed(doc, result, &impl, nullptr);
    ASSERT_TRUE(typed.Create());
    // 1.1 mm away from B: the typed value is kept as it is, and the target becomes -1 because no
    // observation stands behind the point. This dialog is also given a null cursor, which it
    // accepts.
    SetDialogItemText(&typed, 1401, "110.0011");
    typed.Press(1);
    EXPECT_EQ(result.x, 110.0011);
    EXPECT_EQ(impl.m_nCible, -1);
}

TEST_F(ImplantationDialogsTest, TheResultDialogShowsBothPointsAndKeepsTheTypedCode) {
    CVisee cible, mesure;
    cible.m_strPoint = "12";
    cible.m_dXpt = 10;
    mesure.m_strPoint = "12I";
    mesure.m_dXpt = 10.004;
    mesure.m_strCode = "PI";
    // The deviation is target minus measured: 10 - 10.004 = -0.004. The dialog is handed the value
    // and displays it.
    CDialogImplantationResultat dialog(cible, mesure, -0.004, 0, 0.002, nullptr, &doc);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(platform::text::Trim(DialogItemText(&dialog, 2834)), "-0.004");
    EXPECT_EQ(platform::text::Trim(DialogItemText(&dialog, 2791)), "10.004");
    EXPECT_EQ(DialogItemText(&dialog, 2803), "12I");
    // The chooser is static and shared by all tests in the program, so the original is kept here
    // and put back at the end.
    const auto chooser = CDialogImplantationResultat::s_chooseSymbolCode;
    CDialogImplantationResultat::s_chooseSymbolCode = [](CKestDoc&, QWidget*) {
        return std::string("BORNE");
    };
    dialog.Press(913);
    EXPECT_EQ(DialogItemText(&dialog, 2115), "BORNE");
    // Typing over the chosen code shows that the field's content at OK is what counts: the code
    // goes from PI to BORNE to PIQUET.
    SetDialogItemText(&dialog, 2115, "PIQUET");
    dialog.Press(1);
    EXPECT_EQ(mesure.m_strCode, "PIQUET");
    CDialogImplantationResultat::s_chooseSymbolCode = chooser;
}

// "Extraire du dessin >>" runs the point extraction into a stake-out list per
// layer, which the dialog then offers.
TEST_F(ImplantationDialogsTest, ThePointDialogExtractsTheDrawingsPointsIntoAListPerLayer) {
    doc.OnNewDocument();
    XLayer* layer = doc.AddLayer("BORNES");
    for (double x : {10.0, 20.0}) {
        auto* p = new XPoint();
        p->m_x = x, p->m_y = 5;
        layer->AddEntity(p, false, true);
    }
    XCoord result;
    CDialogImplantationPoint dialog(doc, result, &impl, nullptr);
    ASSERT_TRUE(dialog.Create());
    QWidget* extract = dialog.GetDlgItem(CDialogImplantationPoint::kExtraire);
    ASSERT_TRUE(extract);
    EXPECT_TRUE(extract->isEnabled());
    bool asked = false;
    // Registered before the press, because the press does not return until the modal dialog it
    // opens has closed. The cast to a reference throws if some other dialog comes up.
    kst::test::OnNextModal([&asked](platform::Dialog& d) {
        auto& wizard = dynamic_cast<CDessinExtractionPointDialog&>(d);
        asked = true;
        // The extraction kind has to be chosen before OK runs it.
        kst::test::Click(wizard, CDessinExtractionPointDialog::kExtractPoints);
        kst::test::Click(wizard, platform::kIdOk);
    });
    dialog.Press(CDialogImplantationPoint::kExtraire);
    // Proves the wizard really opened; without this the handler might never have run.
    EXPECT_TRUE(asked);
    // The field book was empty, so its two shots are the layer's two points.
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 2);
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(CDialogImplantationPoint::kListes));
    ASSERT_TRUE(combo);
    // The new list bears the layer's name; findText gives -1 when no entry matches.
    EXPECT_NE(combo->findText("BORNES"), -1);
}

} // namespace
