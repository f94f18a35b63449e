// The list's commands on the selected cadastral modification document, run
// over a survey document: the drawing asked again, the DA files in the
// chosen folder, and the table of areas printed to PDF.
#include "app/CDataDictionary.h"
#include "document/CKestDoc.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "gis/cadastre/XParcelle.h"
#include "gis/ui/CImpressionDMPCDialog.h"
#include "gis/ui/XDMPCDialogs.h"
#include "platform/gui/Controls.h"
#include "platform/print/PrintDevice.h"
#include "reports/engine/XPrinter.h"
#include "reports/engine/XReport.h"
#include "settings/SettingsStore.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"
#include "ui/XModalDialog.h"
#include "ui/services/CFolderDialog.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSize>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using kst::test::Click;
using kst::test::OnNextModal;

// Runs the command through the shell and returns what it wrote to standard output. A pipe that
// can't be opened and a command that prints nothing both give an empty string, and the exit status
// isn't passed on, so the caller judges by the text alone. Standard error isn't collected.
std::string RunTool(const std::string& command) {
    std::string out;
    // pclose is the deleter, so the pipe is closed and the child waited for on each return; the
    // deleter isn't run for a null pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    // Appends just the n bytes read, so a short last block adds no stale bytes. With 5000 bytes of
    // output the appends add up to 5000, and the read that returns 0 ends the loop.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        out.append(buffer.data(), n);
    return out;
}

constexpr auto& ReadAll = kst::test::ReadFile;

// Each test gets a new survey document, a temporary folder and a scripted user: message boxes
// don't wait for input but leave their text in shown and return answer.
class DMPCListeCommandsTest : public ::testing::Test {
protected:
    // The layer and the style are added only when the new document lacks them, so neither is there
    // twice.
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        if (!doc.FindLayer("0")) doc.AddLayer("0");
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        // Captures this and not a copy of answer, so a test can change the reply between two
        // clicks and the next box returns the new value.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            shown.push_back(box.Text());
            return answer;
        });
        app.answer = platform::kIdOk;
    }
    // Runs after a failed ASSERT too. The responders are held outside the fixture and refer to it
    // or to locals of a test, so they must go before those objects do. Emptying the queue keeps a
    // print job left by one test out of the next test's count.
    void TearDown() override {
        SetXMessageBoxResponder(nullptr);
        XModalDialog::SetResponder({});
        CFolderDialog::SetResponder({});
        while (!IsQueueEmpty()) DiscardQueued();
    }

    // The document takes the point over; the pointer returned serves as the link target for the
    // contours built on it.
    CVisee* Point(const std::string& name, double x, double y) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x, v->m_dYpt = y;
        return doc.m_arrVisees.Add(std::move(v));
    }
    // Builds a closed contour with one vertex on each given point, in the given order, and hands
    // it to the document. The points must already be in the document, since the contour refers to
    // them and doesn't copy them.
    CContour* Contour(const std::string& name, const std::vector<CVisee*>& on) {
        auto c = std::make_unique<CContour>();
        c->m_strName = name;
        for (CVisee* p : on)
            c->AddVertex(std::make_unique<XVertex>(p->m_dXpt, p->m_dYpt, 0));
        c->SetClosed(true);
        // Pairs vertex i with point i. This holds because the vertices were added in the order of
        // the points, one for each.
        std::size_t i = 0;
        for (const auto& v : c->GetVertexList())
            c->AddLink(v.get(), on[i++]);
        c->ChainLinks();
        c->UpdateExtents();
        // Taken before the move, after which c is null.
        CContour* kept = c.get();
        doc.AddContour(std::move(c));
        return kept;
    }
    // A mother 20 x 10 cut at x = 10 into two surveyed daughters, its
    // cadastral contour on its field one; no fit, so field coordinates.
    XDMPC* Division() {
        // E and F halve the long sides, so each daughter is 10 x 10 = 100 and the two fill the
        // mother's 200. Both daughters use the same points E and F: the first runs from E to F,
        // the second closes from F to E, so the cut is one common edge.
        CVisee* a = Point("A", 0, 0);
        CVisee* b = Point("B", 20, 0);
        CVisee* c = Point("C", 20, 10);
        CVisee* d = Point("D", 0, 10);
        CVisee* e = Point("E", 10, 0);
        CVisee* f = Point("F", 10, 10);
        auto mother = std::make_unique<XParcelle>();
        mother->m_strSection = "AB";
        mother->m_strNumero = "12";
        mother->m_dSurfaceCadastre = 200;
        // Two separate contours over the same four points, so the field and the cadastral outline
        // coincide.
        mother->m_pContourTerrain = Contour("M", {a, b, c, d});
        mother->m_pContourCadastre = Contour("MC", {a, b, c, d});
        for (auto [name, on] : {std::pair{"12a", std::vector<CVisee*>{a, e, f, d}},
                                std::pair{"12b", std::vector<CVisee*>{e, b, c, f}}}) {
            auto daughter = std::make_unique<XParcelle>();
            daughter->m_strSection = "AB";
            daughter->m_strNumero = name;
            daughter->m_strProprietaires = std::string("M. ") + name;
            // Only the field contour is set here. The printing test, which needs a cadastral one
            // as well, sets it itself.
            daughter->m_pContourTerrain = Contour(name, on);
            mother->AddFille(std::move(daughter));
        }
        auto dmpc = std::make_unique<XDMPC>();
        dmpc->m_pDoc = &doc;
        dmpc->m_strSection = "AB";
        dmpc->m_strDescription = "Division";
        // The names of the files checked in the DA test start with this name, the section and the
        // mother's number: LavaurAB12.
        dmpc->m_strNomCommune = "Lavaur";
        dmpc->m_strCommune = "81140";
        dmpc->m_arrParcellesMeres.push_back(std::move(mother));
        XDMPC* kept = dmpc.get();
        doc.AddDMPC(std::move(dmpc));
        return kept;
    }
    // The drawing but the contours and the document, which are in it too.
    std::vector<const XEntity*> Drawing() const {
        // Keeps the order of the document's entity list, so that two results, or a result and the
        // members of the XDMPC, can be compared pointer by pointer.
        std::vector<const XEntity*> out;
        for (std::ptrdiff_t i = 0; i < doc.GetEntityList().GetCount(); ++i)
            if (const XEntity* e = doc.GetEntityList().GetAt(i);
                !dynamic_cast<const CContour*>(e) && !dynamic_cast<const XDMPC*>(e))
                out.push_back(e);
        return out;
    }

    // Declared ahead of app and doc, so the isolated folders are in place before those are built
    // and are destroyed after them.
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> shown;
    int answer = platform::kIdOk;
};

TEST_F(DMPCListeCommandsTest, GeneratingDrawsIntoTheSurveyAndAsksBeforeReplacingTheDrawing) {
    XDMPC* dmpc = Division();
    XDMPCListeDialog d(doc);
    ASSERT_TRUE(d.Create());
    // Nothing has been selected by the test, so this click relies on the list selecting the
    // document when it is created.
    Click(d, XDMPCListeDialog::kGenererDMPC);
    // The streamed text is evaluated only when the check fails, that is when shown holds
    // something, so front() isn't called on an empty vector.
    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();

    // One division line on layer "0" in the drawing, and the labels.
    const std::vector<const XEntity*> first = Drawing();
    ASSERT_EQ(first.size(), dmpc->Members().size());
    int lines = 0, texts = 0;
    for (const XEntity* e : first) {
        // A comparison adds 1 when the cast succeeds and 0 when it doesn't.
        lines += dynamic_cast<const XPolyline*>(e) != nullptr;
        texts += dynamic_cast<const XText*>(e) != nullptr;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(texts, 8);
    // Division leaves the daughters' cadastral area alone, so this value comes from the
    // generation: the mother's 200 shared between two equal halves gives 100.
    EXPECT_EQ(dmpc->m_arrParcellesMeres[0]->m_arrFilles[0]->m_dSurfaceCadastre, 100);
    const XText* label = nullptr;
    for (const XEntity* e : first)
        if (!label) label = dynamic_cast<const XText*>(e);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->m_nColor, 200);

    // No keeps the drawing; Yes replaces it by a new one of the same make.
    answer = platform::kIdNo;
    Click(d, XDMPCListeDialog::kGenererDMPC);
    EXPECT_EQ(shown, std::vector<std::string>{"Le DMPC a déjà été généré voulez-vous le regénérer?"});
    // The same pointers in the same order: after No the entities are the very objects of the first
    // drawing, not equal copies.
    EXPECT_EQ(Drawing(), first);
    answer = platform::kIdYes;
    Click(d, XDMPCListeDialog::kGenererDMPC);
    // shown hasn't been cleared since the first question, so 2 means one question for No and one
    // for Yes.
    EXPECT_EQ(shown.size(), 2u);
    const std::vector<const XEntity*> second = Drawing();
    EXPECT_EQ(second.size(), first.size());
    // The document holds no drawing entity that isn't a member, and no member is missing from it.
    // Had the old drawing stayed beside the new one, the lists would differ.
    EXPECT_EQ(std::vector<const XEntity*>(dmpc->Members().begin(), dmpc->Members().end()), second);

    // Nothing selected: the list's message, nothing asked.
    shown.clear();
    d.List()->clearSelection();
    Click(d, XDMPCListeDialog::kGenererDMPC);
    // Comparing the whole vector also shows that the question about generating again wasn't asked.
    EXPECT_EQ(shown, std::vector<std::string>{"Vous devez sélectionner un DMPC dans la liste"});
}

TEST_F(DMPCListeCommandsTest, TheDAFilesGoToTheChosenFolderUnderTheFirmsName) {
    Division();
    Point("R12", 1234.567, 89.5);
    XDMPCListeDialog d(doc);
    ASSERT_TRUE(d.Create());
    const std::string folder = dir.Path().string();
    std::string title;
    // Plays the user in the folder browser. title and folder are captured by reference and must
    // live until the click below has returned.
    CFolderDialog::SetResponder([&](QFileDialog& browser) {
        title = browser.windowTitle().toStdString();
        browser.setDirectory(QString::fromStdString(folder));
        browser.selectFile(QString::fromStdString(folder));
        return platform::kIdOk;
    });
    // Must be set before the click, since the click returns only once the modal dialog it opens
    // has closed. The last step here presses the button that closes it.
    OnNextModal([](platform::Dialog& entry) {
        EXPECT_EQ(entry.windowTitle().toStdString(), "Identification du cabinet");
        platform::SetControlText(entry.GetDlgItem(1106), "Cabinet Orsel\nGéomètres experts");
        // The dialog is shown and its events handled before the grab, so that the picture has the
        // text just entered.
        entry.show();
        QApplication::processEvents();
        EXPECT_TRUE(entry.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/identification-cabinet-488.png"));
        Click(entry, 1);
    });
    Click(d, XDMPCListeDialog::kGenererDA);
    EXPECT_EQ(title, "Export fichiers DMPC");
    // If this check fails, one of the two lists has an entry, and the message takes the first text
    // from that one.
    EXPECT_TRUE(shown.empty() && app.messages.empty())
        << (shown.empty() ? app.messages.front() : shown.front());
    const std::string da = ReadAll(dir.Path() / "LavaurAB12_DA.txt");
    // The firm's text keeps its lines, in the file's 8-bit code page.
    EXPECT_EQ(da.rfind("/* Cabinet Orsel */\r\n/* G\xe9om\xe8tres experts */\r\n/* Le ", 0), 0u) << da;
    EXPECT_NE(da.find("/* Commune de 81140 */\r\n"), std::string::npos) << da;
    EXPECT_NE(da.find("EOF"), std::string::npos);
    const std::string points = ReadAll(dir.Path() / "LavaurAB12_Points.txt");
    EXPECT_NE(points.find("EOF\r\n"), std::string::npos) << points;

    // A cancelled folder choice writes nothing more.
    std::filesystem::remove(dir.Path() / "LavaurAB12_DA.txt");
    CFolderDialog::SetResponder([](QFileDialog&) { return platform::kIdCancel; });
    // No handler for the firm's dialog is set for this click, so the cancel has to end the command
    // before that dialog opens.
    Click(d, XDMPCListeDialog::kGenererDA);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "LavaurAB12_DA.txt"));
}

TEST_F(DMPCListeCommandsTest, PrintingChecksItsFieldsThenPrintsTheTableAndClosesTheList) {
    if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "poppler-utils is missing";
    if (!XDico::FindCategory("DMPC")) BuildDataDictionary();
    // Makes the temporary folder the one where the dialog looks for print models. It has none at
    // first, which gives the refusal tested first.
    WriteKeyString(".\\Config\\", dir.Path().string() + "/");
    XDMPC* dmpc = Division();
    XParcelle& mother = *dmpc->m_arrParcellesMeres[0];
    // The figures are chosen to balance: 300 + 3 = 303 and 700 + 7 = 707, together 1010. The
    // printed difference is therefore 0, and in ares and centiares the areas read 03a03ca, 07a07ca
    // and 10a10ca.
    mother.m_dSurfaceCadastre = 1010;
    mother.m_dCompensation = 1;
    for (auto [fille, graph, comp] : {std::tuple{0, 300.0, 3.0}, std::tuple{1, 700.0, 7.0}}) {
        XParcelle& f = *mother.m_arrFilles[static_cast<std::size_t>(fille)];
        f.m_pContourCadastre = f.m_pContourTerrain;
        f.m_dSurfaceGraphique = graph;
        f.m_dCompensation = comp;
        f.m_dSurfaceCadastre = graph + comp;
    }
    doc.m_header.m_strInfo1 = "Lotissement des Pins";

    // No model in the folder, then no copies: the dialog stays.
    XDMPCListeDialog d(doc);
    ASSERT_TRUE(d.Create());
    XModalDialog::SetResponder([&](XModalDialog& print) {
        EXPECT_EQ(print.windowTitle().toStdString(), "Impression DMPC");
        print.Press(26);
        EXPECT_EQ(print.Result(), -1);
        // Copied after the refusal has been seen, so the next print dialog, and not this one,
        // finds a model.
        std::filesystem::copy_file(KST_BUILD_ROOT "/share/kestrane/config/dmpc.dmp", dir.Path() / "dmpc.dmp");
        return platform::kIdCancel;
    });
    Click(d, XDMPCListeDialog::kImprimer);
    XModalDialog::SetResponder([&](XModalDialog& print) {
        auto* models = qobject_cast<QListWidget*>(print.GetDlgItem(1000));
        // The test selects no model, so the dialog has to select the one it finds.
        EXPECT_EQ(models->currentItem()->text(), "dmpc.dmp");
        print.show();
        QApplication::processEvents();
        EXPECT_TRUE(print.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/impression-dmpc-589.png"));
        qobject_cast<QLineEdit*>(print.GetDlgItem(1001))->setText("0");
        print.Press(26);
        EXPECT_EQ(print.Result(), -1);
        return platform::kIdCancel;
    });
    Click(d, XDMPCListeDialog::kImprimer);
    EXPECT_EQ(shown, (std::vector<std::string>{"Vous devez sélectionner un modèles d'impression",
                                               "Le nombre de copies doit être supérieur ou égale à 1"}));
    // Both print dialogs so far ended in Cancel, and the list's own result hasn't been set by
    // either.
    EXPECT_EQ(d.result(), 0) << "a cancelled print leaves the list open";

    const std::string pdf = (dir.Path() / "dmpc.pdf").string();
    platform::print::PrintSystem system;
    // Stands in for the system's printer with one that writes A4 pages to a file. The path is
    // captured by value, so the function doesn't depend on the local string.
    system.defaultPrinter = [pdf]() -> std::optional<platform::print::PrinterChoice> {
        platform::print::PrinterChoice c;
        c.toFile = true;
        c.outputFile = pdf;
        c.pageSizeId = QPageSize::A4;
        return c;
    };
    const platform::print::PrintSystem previous = platform::print::SetPrintSystem(system);
    // Drops a printer chosen earlier, so that the print takes the default set above; the second
    // reset keeps this choice from the tests that follow.
    XPrinter::Chosen().reset();
    XModalDialog::SetResponder([&](XModalDialog& print) {
        print.Press(26);
        EXPECT_EQ(print.Result(), platform::kIdOk);
        return print.Result();
    });
    Click(d, XDMPCListeDialog::kImprimer);
    // The list ends with the cancel code although the print itself ended with OK.
    EXPECT_EQ(d.result(), platform::kIdCancel) << "the list closes after the print";
    // The click only queues the job. The PDF is there to be read after the queue has been run by
    // the next line.
    ASSERT_EQ(QueuedCount(), 1);
    // A false return is accepted when it leaves the queue empty.
    ASSERT_TRUE(PrintNextQueued() || IsQueueEmpty());
    platform::print::SetPrintSystem(previous);
    XPrinter::Chosen().reset();

    // The option -layout keeps the columns of the table, and the dash sends the text to standard
    // output, where RunTool reads it.
    const std::string text = RunTool("/usr/bin/pdftotext -layout '" + pdf + "' - 2>/dev/null");
    for (const char* wanted : {"Lotissement des Pins", "Superficies Graph.", "10a10ca", "03a03ca", "07a07ca",
                               "Écart cadastre 0 m²", "Totaux", "1010"})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
    EXPECT_EQ(text.find("<DMPC"), std::string::npos) << text;
}

} // namespace
