// The zoom tool's surfaces of zones and contours with dialog 495, and its
// link dimensions with dialog 412.
#include "tools/CZoomTool.h"

#include "building/CReseau.h"
#include "building/shares/CTantieme.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "entities/XText.h"
#include "gis/cadastre/CContour.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DialogFields.h"
#include "settings/DrawingGenerationSections.h"
#include "settings/FloorPlanSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XVertex.h"
#include "tests/tools/ToolFixture.h"
#include "tests/ui/UiTestApp.h"
#include "tools/ui/CCotationLiaisonDialog.h"
#include "tools/ui/CDialogSurface.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <tuple>
#include <utility>

namespace kst::test {
namespace {

// Tests what the zoom tool does with a surface or a link once it is found, and then the two
// dialogs that settle the details. In the tool tests, static hooks stand in for the dialogs and
// for the import of a drawing; they note what the tool offers and choose the answer. The dialog
// tests create the real dialogs, fill their controls and send OK as a command, without a user. The
// fixture collects messages and report lines, and Room() builds the sketch whose links and zone
// are clicked. Stored settings are written before the tool or dialog that reads them is started.
class ZoomResultsTest : public ToolFixture {
protected:
    ZoomResultsTest() {
        CZoomTool::RegisterInstance();
        zoom = static_cast<CZoomTool*>(CDrawTool::FindTool(CDrawTool::kZoom));
        // Message 54107, the question about a zone, is answered Yes and the others OK; each text
        // is kept for the tests. The handler holds this fixture, so the destructor has to put the
        // previous one back.
        previous = SetXMessageHandler([this](unsigned, const std::string& text) {
            messages.push_back(text);
            return text == ::GetString(54107) ? kIdYes : kIdOk;
        });
        doc.m_appendToPad = [this](const std::string& text) {
            report += text;
            return true;
        };
    }
    // The three hooks are static and hold lambdas over locals of the test, which are gone by now.
    ~ZoomResultsTest() override {
        CZoomTool::s_surfaceDialog = {};
        CZoomTool::s_dimensionDialog = {};
        CZoomTool::s_importLibraryDrawing = {};
        SetXMessageHandler(previous);
    }
    // The current network of the document: one room of 40 by 30, its
    // bottom wall drawn eastwards, its top wall drawn eastwards too (against
    // the way round the room).
    CReseau& Room() {
        auto owned = std::make_unique<CReseau>("Plan");
        CReseau* network = doc.m_arrReseaux.Add(std::move(owned));
        network->m_pDoc = &doc;
        doc.SetCurReseau(network);
        auto vertex = [network](double x, double y) {
            double p[2] = {x, y};
            return network->GetOrCreateSommet(p, false, true);
        };
        XSommetReseau *a = vertex(0, 0), *b = vertex(40, 0), *c = vertex(40, 30), *d = vertex(0, 30);
        // links keeps this order, bottom, right, top, left, and the deletion test relies on
        // links[0] being the bottom wall. The pair {d, c} is what turns the top wall against the
        // way round.
        for (auto [p, q] : {std::pair{a, b}, {b, c}, {d, c}, {d, a}}) {
            std::vector<XSommetReseau*> ends{p, q};
            auto* link = new XContrainte(XContrainte::kLiaison, &ends, network);
            // The constrained value is 0.004 more than the drawn length, 40.004 against 40; with
            // two decimals both read 40.00.
            link->m_dValeur = std::hypot(q->m_x - p->m_x, q->m_y - p->m_y) + 0.004;
            network->AddContrainte(link);
            links.push_back(link);
        }
        return *network;
    }
    void ClickAt(double x, double y) {
        const double w[3] = {x, y, 0};
        XDevicePoint q{0, 0};
        // Unlike Click of the base fixture, this enters through the mouse handler with a pixel, so
        // the tool does its own picking. A world unit is a pixel, so (20, 1) is one pixel from the
        // bottom wall, within the view's tolerance of 6.
        view.Transform().WorldToScreen(w, q);
        zoom->OnLButtonDown(&view, 0, q);
    }
    // Callers note the entity count before an action and pass it here, which works because new
    // entities go to the end of the list.
    std::vector<const XText*> TextsFrom(std::ptrdiff_t from) const {
        std::vector<const XText*> out;
        for (std::ptrdiff_t i = from; i < doc.GetEntityList().GetCount(); ++i)
            if (auto* t = dynamic_cast<const XText*>(doc.GetEntityList().GetAt(i))) out.push_back(t);
        return out;
    }

    CZoomTool* zoom = nullptr;
    std::vector<XContrainte*> links;
    std::vector<std::string> messages;
    std::string report;
    XMessageHandler previous;
};

std::unique_ptr<CContour> Square(const char* name, double x0, double y0, double side) {
    auto c = std::make_unique<CContour>();
    for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
        c->AddVertex(std::make_unique<XVertex>(x0 + dx * side, y0 + dy * side, 0.0));
    // The four corners are listed once each, so it is the closing that supplies the last side.
    c->SetClosed(true);
    c->m_strName = name;
    return c;
}

TEST_F(ZoomResultsTest, TheSurfaceUnderTheCursorIsTheZoneElseTheSmallestContour) {
    // GRAND covers -40 to 160 both ways: area 40000, centre (60, 60). PETIT lies inside it from
    // (60, 20) to (80, 40): area 400, centre (70, 30).
    doc.AddContour(Square("GRAND", -40, -40, 200));
    doc.AddContour(Square("PETIT", 60, 20, 20));
    // The first point lies in both contours and takes the smaller one, the second in GRAND alone.
    // The room has to come last, since it stays in the document once built; its 40 by 30 gives
    // 1200. The empty line says that a refused surface adds nothing to the report.
    struct Case {
        bool room;
        double x, y;
        bool accept;
        const char* name;
        double area, lx, ly;
        const char* line;
    } cases[] = {
        {false, 70, 30, true, "PETIT", 400, 70, 30, "Surface PETIT: 400.00 m2\r\n"},
        {false, 0, 0, false, "GRAND", 40000, 60, 60, ""},
        // A zone of the sketch wins over the contours around it, unnamed.
        {true, 20, 15, true, "", 1200, 20, 15, "Surface : 1200.00 m2\r\n"},
    };
    for (const Case& c : cases) {
        if (c.room) Room();
        std::string shownName = "?";
        double shownArea = -1, label[2] = {0, 0};
        bool highlighted = false;
        CZoomTool::s_surfaceDialog = [&](std::string& name, double area, const double at[2]) {
            shownName = name, shownArea = area, label[0] = at[0], label[1] = at[1];
            // The surface stays drawn while it is asked about.
            QImage image(200, 100, QImage::Format_RGB32);
            // On a white ground, one pixel of another colour shows that something was drawn.
            image.fill(Qt::white);
            QPainter painter(&image);
            zoom->PaintTracking(painter, view);
            // The painter has to end before the image is read.
            painter.end();
            for (int x = 0; x < 200 && !highlighted; ++x)
                for (int y = 0; y < 100 && !highlighted; ++y)
                    highlighted = image.pixelColor(x, y) != QColor(Qt::white);
            return c.accept;
        };
        report.clear();
        CDrawTool::SelectTool(CDrawTool::kZoom, CZoomTool::kModeSurface, false, false);
        // No corner is clicked, so the command has to find the surface around the tracked cursor
        // position.
        CDrawTool::State().tracking[0] = c.x, CDrawTool::State().tracking[1] = c.y;
        zoom->OnCommand(CZoomTool::kCmdCalculer, 0);
        EXPECT_EQ(shownName, c.name) << c.x;
        EXPECT_NEAR(shownArea, c.area, 1e-9) << c.x;
        EXPECT_NEAR(label[0], c.lx, 1e-9) << c.x;
        EXPECT_NEAR(label[1], c.ly, 1e-9) << c.x;
        EXPECT_EQ(report, c.line);
        EXPECT_TRUE(highlighted) << c.x;
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ZoomResultsTest, ALinkClickedThenASideIsDimensionedOnThatSide) {
    Room();
    WriteKeyContrainteCotation("STANDARD", "0", "0", "", "", 1.0, 0, 0);
    doc.m_nEchelle = 100; // 1 cm of paper is 1 m
    int dialogs = 0;
    CZoomTool::s_dimensionDialog = [&](CKestDoc&, CZoomTool::DimensionSettings& s) {
        ++dialogs;
        // The constrained values are offered whatever was stored.
        EXPECT_TRUE(s.constrained);
        EXPECT_EQ(s.style, "STANDARD");
        EXPECT_DOUBLE_EQ(s.offset, 1.0);
        return true;
    };
    CDrawTool::SelectTool(CDrawTool::kZoom, CZoomTool::kModeDimension, false, false);
    // The last two points lie beyond the wall's ends, x = -5 and x = 60 against 0 to 40, so the
    // side is judged from the wall's line prolonged.
    struct Case {
        double sideX, sideY;
        bool above; // the text above the bottom wall
    } cases[] = {{20, 10, true}, {20, -10, false}, {-5, 2, true}, {60, -1, false}};
    for (const Case& c : cases) {
        const auto before = doc.GetEntityList().GetCount();
        ClickAt(20, 1); // the bottom wall, drawn eastwards
        EXPECT_EQ(view.CommandLine().GetPrompt(), ::GetString(54105));
        // The first click stores the link and waits for the side; the second draws the dimension
        // and empties the list, ready for the next link.
        ASSERT_EQ(zoom->Points().size(), 1u);
        ClickAt(c.sideX, c.sideY);
        EXPECT_TRUE(zoom->Points().empty());
        EXPECT_EQ(view.CommandLine().GetPrompt(), ::GetString(54102));
        const auto texts = TextsFrom(before);
        ASSERT_EQ(texts.size(), 1u) << c.sideX << "," << c.sideY;
        EXPECT_EQ(texts[0]->m_text, "40.00"); // the constrained 40.004
        EXPECT_NEAR(texts[0]->m_position[0], 20, 1e-9);
        EXPECT_EQ(texts[0]->m_position[1] > 0, c.above) << c.sideX << "," << c.sideY;
        // The stored offset of 1 is the least distance between the text and the wall.
        EXPECT_GE(std::fabs(texts[0]->m_position[1]), 1.0 - 1e-9);
    }
    EXPECT_EQ(dialogs, 1); // shown again only after a cancel
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kZoom);

    // The link deleted between the two clicks: nothing, the list emptied.
    const auto before = doc.GetEntityList().GetCount();
    ClickAt(20, 1);
    CReseau& network = *doc.GetCurReseau();
    // The tool has remembered this link since the first click, so the second click has to find out
    // that it is gone before using it.
    network.DeleteContrainte(links[0]);
    ClickAt(20, 10);
    EXPECT_TRUE(zoom->Points().empty());
    EXPECT_TRUE(TextsFrom(before).empty());

    // Cancelling drops the accepted settings, so the next dimension asks for them again and the
    // count goes to 2.
    zoom->OnCancel();
    CDrawTool::SelectTool(CDrawTool::kZoom, CZoomTool::kModeDimension, false, false);
    ClickAt(40, 15);
    EXPECT_EQ(dialogs, 2);
}

TEST_F(ZoomResultsTest, AZoneAnsweredYesHasEveryLinkDimensionedInsideIt) {
    Room();
    WriteKeyContrainteCotation("STANDARD", "0", "0", "", "", 1.0, 1, 0);
    doc.m_nEchelle = 100;
    CZoomTool::s_dimensionDialog = [](CKestDoc&, CZoomTool::DimensionSettings& s) {
        // Switches from the constrained values to the lengths between the corners, 40 and 30.
        s.constrained = false; // the compensated lengths
        return true;
    };
    CDrawTool::SelectTool(CDrawTool::kZoom, CZoomTool::kModeDimension, false, false);
    const auto before = doc.GetEntityList().GetCount();
    // The middle of the room is at least 15 from each wall, outside the tolerance of 6. The click
    // therefore takes the zone and raises the question, which the fixture answers Yes.
    ClickAt(20, 15);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], ::GetString(54107));
    const auto texts = TextsFrom(before);
    ASSERT_EQ(texts.size(), 4u);
    int lengths40 = 0;
    for (const XText* t : texts) {
        // Each side's text on the room's side, whichever way its link runs.
        EXPECT_GT(t->m_position[0], 0) << t->m_text;
        EXPECT_LT(t->m_position[0], 40) << t->m_text;
        EXPECT_GT(t->m_position[1], 0) << t->m_text;
        EXPECT_LT(t->m_position[1], 30) << t->m_text;
        lengths40 += t->m_text == "40.00";
    }
    // The bottom and top walls measure 40, the other two 30.
    EXPECT_EQ(lengths40, 2);
    EXPECT_EQ(view.CommandLine().GetPrompt(), ::GetString(54102));

    // Outside every zone: the message, and the tool ends.
    messages.clear();
    ClickAt(200, 200);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], ::GetString(54106));
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

TEST_F(ZoomResultsTest, WithoutStylesOrBlocksADrawingIsAskedForFirst) {
    Room();
    // Taking the blocks out is enough to bring up the request, as the style STANDARD is still
    // there. They are kept here so that the second import can give them back.
    auto blocks = doc.m_lstBlocks.TakeIf([](const XBlock&) { return true; });
    int imports = 0, dialogs = 0;
    CZoomTool::s_importLibraryDrawing = [&](CKestDoc&) {
        ++imports;
        return false;
    };
    CZoomTool::s_dimensionDialog = [&](CKestDoc&, CZoomTool::DimensionSettings&) { return ++dialogs, true; };
    CDrawTool::SelectTool(CDrawTool::kZoom, CZoomTool::kModeDimension, false, false);
    ClickAt(20, 1);
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], ::GetString(54104));
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);

    // An import that brings them lets the dimension go on.
    CZoomTool::s_importLibraryDrawing = [&](CKestDoc& d) {
        ++imports;
        // The blocks are moved out of the list, so this import can give them back a single time.
        for (auto& block : blocks)
            d.m_lstBlocks.Add(std::move(block));
        return true;
    };
    CDrawTool::SelectTool(CDrawTool::kZoom, CZoomTool::kModeDimension, false, false);
    ClickAt(20, 1);
    EXPECT_EQ(imports, 2);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(zoom->Points().size(), 1u);
}

void SaveShot(QWidget& widget, const char* name) {
    // Saving fails when the folder is missing; mkpath also succeeds when it is already there.
    QDir(KST_TEST_OUTPUT).mkpath("screenshots");
    widget.show();
    // Lets Qt lay out and paint the window before it is grabbed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.grab().toImage().save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath(name)))
        << name;
}

// A name the lists offer that the document does not know (one it lost
// since they were filled).
void ChooseUnknown(GDialog& dialog, int id) {
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(id));
    // A failed ASSERT leaves this helper alone; the calling test goes on.
    ASSERT_NE(combo, nullptr) << id;
    combo->addItem("NONE");
    combo->setCurrentIndex(combo->count() - 1);
}

void Press(GDialog& dialog, int id) {
    // Hands the command straight to the dialog, with no sending control, so neither a mouse click
    // nor an event loop is needed.
    dialog.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), 0), nullptr);
}

TEST_F(ZoomResultsTest, SurfaceDialogMakesTheSharesSetAndStartsOnTheDrawing) {
    // Qt needs its application object before a widget is made.
    EnsureApplication();
    LoadUiResources();
    WriteKeySurface("STANDARD", "0", 2.5, 1);
    std::string name = "Salon";
    const double label[2] = {10, 20};
    CDialogSurface dialog(doc, name, 31.26, label);
    ASSERT_TRUE(dialog.Create());
    // Create alone has added the set, before OK is pressed: the document had no shares, so the
    // dialog makes a set with base 1000.
    ASSERT_EQ(doc.m_arrTantiemes.GetCount(), 1);
    EXPECT_EQ(doc.m_arrTantiemes.GetAt(0)->m_strName, ::GetString(54108));
    EXPECT_EQ(doc.m_arrTantiemes.GetAt(0)->m_nBase, 1000);
    EXPECT_EQ(dialog.Shares(), doc.m_arrTantiemes.GetAt(0));
    // The texts are ticked and the shares are not, so OK writes two texts and leaves the set
    // without rows.
    EXPECT_TRUE(platform::IsItemChecked(dialog, CDialogSurface::kTexts));
    EXPECT_FALSE(platform::IsItemChecked(dialog, CDialogSurface::kShares));
    EXPECT_EQ(platform::ItemText(dialog, CDialogSurface::kName).toStdString(), "Salon");
    EXPECT_EQ(platform::ItemText(dialog, CDialogSurface::kStyle).toStdString(), "STANDARD");
    EXPECT_EQ(platform::ItemText(dialog, CDialogSurface::kLot).toStdString(), "");
    SaveShot(dialog, "dialog_495.png");
    const auto before = doc.GetEntityList().GetCount();
    platform::SetItemText(dialog, CDialogSurface::kName, "Séjour");
    Press(dialog, platform::kIdOk);
    EXPECT_EQ(dialog.result(), platform::kIdOk);
    // The dialog was given the caller's string, and OK writes the edited name back into it.
    EXPECT_EQ(name, "Séjour");
    const auto texts = TextsFrom(before);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->m_text, "Séjour");
    // One decimal, from the stored settings: 31.26 becomes 31.3.
    EXPECT_EQ(texts[1]->m_text, "S = 31.3 m2");
    EXPECT_TRUE(doc.m_arrTantiemes.GetAt(0)->m_arrElements.empty());
    // A second dialog takes the same set, the lot of its last row.
    doc.m_arrTantiemes.GetAt(0)->m_arrElements.push_back(std::make_unique<CElement>());
    doc.m_arrTantiemes.GetAt(0)->m_arrElements.back()->m_strLot = "LOT 7";
    CDialogSurface again(doc, name, 1, label);
    ASSERT_TRUE(again.Create());
    EXPECT_EQ(doc.m_arrTantiemes.GetCount(), 1);
    EXPECT_EQ(platform::ItemText(again, CDialogSurface::kLot).toStdString(), "LOT 7");
}

TEST_F(ZoomResultsTest, SurfaceDialogRefusesBeforeWritingAndPlacesTheRoomAfterItsLot) {
    EnsureApplication();
    LoadUiResources();
    auto owned = std::make_unique<CTantieme>();
    CTantieme* shares = doc.m_arrTantiemes.Add(std::move(owned));
    // Lot A has two rows followed by one of B, so a room added to A has to go in at index 2 and
    // not at the end.
    for (const auto& [lot, room, colour] :
         {std::tuple{"A", "Entrée", 3}, {"A", "Salon", 3}, {"B", "Cave", 5}}) {
        auto row = std::make_unique<CElement>();
        row->m_strLot = lot, row->m_strDesignation = room, row->m_nCouleur = colour;
        row->m_dCoeff = 1, row->m_dSurfBrute = 10;
        shares->m_arrElements.push_back(std::move(row));
    }
    WriteKeySurface("STANDARD", "0", 2.5, 0);
    // The third case is wrong in three ways, no name, no lot and an unknown style, so its message
    // shows which check comes first. In the second the texts are off, which leaves the refusal to
    // the shares.
    struct Case {
        const char *name, *lot, *style;
        bool texts;
        int message; // 0: accepted
    } cases[] = {
        {"", "A", "STANDARD", true, 33328},
        {"Cuisine", "", "STANDARD", false, 33329},
        // The texts are checked first; nothing is written on any refusal.
        {"", "", "NONE", true, 54111},
        {"Cuisine", "A", "STANDARD", true, 0},
    };
    for (const Case& c : cases) {
        messages.clear();
        std::string name = c.name;
        const double label[2] = {0, 0};
        CDialogSurface dialog(doc, name, 12.5, label);
        ASSERT_TRUE(dialog.Create());
        // The document already holds a set, so the dialog takes that one instead of making its
        // own.
        EXPECT_EQ(dialog.Shares(), shares);
        platform::SetItemChecked(dialog, CDialogSurface::kShares, true);
        platform::SetItemChecked(dialog, CDialogSurface::kTexts, c.texts);
        platform::SetItemText(dialog, CDialogSurface::kLot, c.lot);
        if (std::string(c.style) == "NONE") ChooseUnknown(dialog, CDialogSurface::kStyle);
        // Taken before OK, so that a refusal can be shown to leave both the drawing and the shares
        // as they were.
        const auto entities = doc.GetEntityList().GetCount();
        const auto rows = shares->m_arrElements.size();
        Press(dialog, platform::kIdOk);
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u) << c.message;
            EXPECT_EQ(messages[0], ::GetString(static_cast<std::uint32_t>(c.message)));
            EXPECT_NE(dialog.result(), platform::kIdOk);
            EXPECT_EQ(doc.GetEntityList().GetCount(), entities);
            EXPECT_EQ(shares->m_arrElements.size(), rows);
            continue;
        }
        EXPECT_EQ(dialog.result(), platform::kIdOk);
        EXPECT_TRUE(messages.empty());
        ASSERT_EQ(shares->m_arrElements.size(), 4u);
        const CElement& added = *shares->m_arrElements[2];
        EXPECT_EQ(added.m_strLot, "A");
        EXPECT_EQ(added.m_strDesignation, "Cuisine");
        // Colour 3 comes from the rows of lot A; lot B has 5.
        EXPECT_EQ(added.m_nCouleur, 3);
        EXPECT_DOUBLE_EQ(added.m_dCoeff, 1.0);
        EXPECT_DOUBLE_EQ(added.m_dSurfBrute, 12.5);
        EXPECT_EQ(shares->m_arrElements[3]->m_strDesignation, "Cave");
        EXPECT_GT(shares->m_arrElements[2]->m_nTantieme + shares->m_arrElements[3]->m_nTantieme, 0);
        EXPECT_TRUE(doc.IsModified());
    }
}

TEST_F(ZoomResultsTest, DimensionDialogRefusesUnknownNamesAndEnablesTheArrows) {
    EnsureApplication();
    LoadUiResources();
    doc.AddLayer("COTES");
    CZoomTool::DimensionSettings stored;
    stored.distanceLayer = "COTES", stored.arrowLayer = "0", stored.style = "STANDARD";
    stored.rightArrow = stored.leftArrow = "ARBRE";
    stored.offset = 2.5, stored.arrows = false, stored.constrained = true;
    {
        CZoomTool::DimensionSettings s = stored;
        CCotationLiaisonDialog dialog(doc, s);
        ASSERT_TRUE(dialog.Create());
        EXPECT_TRUE(platform::IsItemChecked(dialog, CCotationLiaisonDialog::kConstrained));
        EXPECT_FALSE(platform::IsItemChecked(dialog, CCotationLiaisonDialog::kCompensated));
        // The arrow controls follow the box, which starts off because stored.arrows is false.
        for (int id : {CCotationLiaisonDialog::kArrowLayer, CCotationLiaisonDialog::kRightArrow,
                       CCotationLiaisonDialog::kLeftArrow})
            EXPECT_FALSE(dialog.GetDlgItem(id)->isEnabled()) << id;
        platform::SetItemChecked(dialog, CCotationLiaisonDialog::kArrows, true);
        // The box was set by code, so the click notice is sent by hand; the dialog enables the
        // arrow controls in answer to it.
        dialog.OnCommand(platform::MakeCommand(CCotationLiaisonDialog::kArrows, platform::kNotifyClicked),
                         nullptr);
        EXPECT_TRUE(dialog.GetDlgItem(CCotationLiaisonDialog::kLeftArrow)->isEnabled());
        SaveShot(dialog, "dialog_412.png");
        platform::SetItemChecked(dialog, CCotationLiaisonDialog::kCompensated, true);
        platform::SetItemChecked(dialog, CCotationLiaisonDialog::kConstrained, false);
        platform::SetItemText(dialog, CCotationLiaisonDialog::kOffset, "4");
        Press(dialog, platform::kIdOk);
        EXPECT_EQ(dialog.result(), platform::kIdOk);
        EXPECT_TRUE(s.arrows);
        EXPECT_FALSE(s.constrained);
        EXPECT_DOUBLE_EQ(s.offset, 4);
    }
    // One name at a time is made unknown. The arrow names are checked too, although stored.arrows
    // is false and their controls start disabled.
    struct Case {
        int control;
        const char* message;
    } cases[] = {
        {CCotationLiaisonDialog::kDistanceLayer, "Le plan NONE n'existe pas"},
        {CCotationLiaisonDialog::kArrowLayer, "Le plan NONE n'existe pas"},
        {CCotationLiaisonDialog::kStyle, "Le style NONE n'existe pas"},
        {CCotationLiaisonDialog::kLeftArrow, "Le bloc NONE n'existe pas"},
        {CCotationLiaisonDialog::kRightArrow, "Le bloc NONE n'existe pas"},
    };
    for (const Case& c : cases) {
        messages.clear();
        // Each case gets a fresh copy; the offset 9 typed below must not reach it when the dialog
        // refuses.
        CZoomTool::DimensionSettings s = stored;
        CCotationLiaisonDialog dialog(doc, s);
        ASSERT_TRUE(dialog.Create());
        ChooseUnknown(dialog, c.control);
        platform::SetItemText(dialog, CCotationLiaisonDialog::kOffset, "9");
        Press(dialog, platform::kIdOk);
        ASSERT_EQ(messages.size(), 1u) << c.control;
        EXPECT_EQ(messages[0], c.message);
        EXPECT_NE(dialog.result(), platform::kIdOk);
        EXPECT_DOUBLE_EQ(s.offset, 2.5) << "the caller's values change on OK only";
    }
}

} // namespace
} // namespace kst::test
