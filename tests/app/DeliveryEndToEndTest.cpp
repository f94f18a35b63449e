// What a surveyor delivers from a site, through the real start-up: the
// field book and the results printed to PDF and read back with poppler's
// pdftotext, and the GIS export of a site without GIS tables read back with
// GDAL's ogrinfo.
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "frame/CMainFrame.h"
#include "gis/ui/CShapeChoixProjectionDialog.h"
#include "gis/ui/CShapeExportSelectionDialog.h"
#include "reports/engine/XPrinter.h"
#include "reports/engine/XReport.h"
#include "reports/ui/CImpressionDonneesDialog.h"
#include "reports/ui/CPadView.h"
#include "tests/app/StartupFixture.h"
#include "view/ui/CGisExportPart.h"

#include <QComboBox>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSize>
#include <QPrinter>

#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <tuple>

namespace {

std::string Shell(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        out.append(buffer.data(), n);
    return out;
}

class DeliveryEndToEndTest : public StartupTest {
protected:
    DeliveryEndToEndTest() {
        fs::copy(KST_REPORT_MODELS, m_program / "config", fs::copy_options::recursive);
        for (const char* file : {"Topographie.cod", "Topographie.dxf"})
            fs::copy_file(fs::path(KST_STARTER_FOLDER) / file, m_program / "Symb" / file);
    }

    // A new site "Rue des Lilas" in DWG mode, with the starter codification.
    CKestDoc* StartNewSite(CKestApp& app) {
        const std::string created = (m_dir / "Rue des Lilas.kst").string();
        m_script = {{CFichierSwitchDlg::kIdCreate, ""}};
        app.m_pRuntime = std::make_shared<XAppRuntime>();
        app.m_pRuntime->m_newFileDialog = [created] { return std::optional<std::string>(created); };
        if (!Start(app, "/dwg")) return nullptr;
        return app.GetCurrentDocument();
    }

    // The new site with one known station and three sightings, computed.
    CKestDoc* StartOnSite(CKestApp& app) {
        CKestDoc* doc = StartNewSite(app);
        if (!doc) return nullptr;
        doc->InsertNewStation(0);
        CStationVavo& s1 = *doc->m_arrStations[0];
        s1.m_strNumSt = "S1";
        s1.m_dXst = 1000, s1.m_dYst = 2000, s1.m_dZst = 50;
        s1.m_dHt = 1.55;
        s1.m_nFlags |= CStationVavo::kKnownXY | CStationVavo::kKnownZ | CStationVavo::kKnownV0;
        for (auto [point, code, az, dz, dsp] : {std::tuple{"101", "BORNE", 123.45678, 98.7654, 25.1256},
                                                std::tuple{"102", "MUR", 201.00004, 101.2345, 40.0004},
                                                std::tuple{"103", "ARBRE", 3.1, 100.0, 12.5}}) {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = "S1";
            v->m_strPoint = point;
            v->m_strCode = code;
            v->m_dAz = az;
            v->m_dDz = dz;
            v->m_dDsp = dsp;
            v->m_dHp = 1.6;
            doc->AddVisee(v, -1);
        }
        doc->CalculVisees();
        EXPECT_NE(doc->GetViseeAt(0)->m_dXpt, 0.0) << "the sightings are computed";
        return doc;
    }

    // Prints through the print command's dialog, on the PDF file printer the
    // printer set-up gives, and returns the text of the PDF.
    std::string PrintToPdf(CKestApp& app, int command, const std::string& name) {
        const std::string pdf = (m_dir / (name + ".pdf")).string();
        platform::print::PrinterChoice file;
        file.toFile = true;
        file.outputFile = pdf;
        file.pageSizeId = QPageSize::A4;
        XPrinter::Chosen() = file;
        bool seen = false;
        AnswerModal<CImpressionDonneesDialog>([](CImpressionDonneesDialog& dialog) { dialog.Press(26); },
                                              &seen);
        app.SendFrameCommand(command);
        EXPECT_TRUE(seen);
        while (PrintNextQueued()) {
        }
        XPrinter::Chosen().reset();
        return Shell("/usr/bin/pdftotext -layout '" + pdf + "' -");
    }
};

// pdftotext places words by where they are printed: runs of blanks are
// compared as one.
std::string Squeezed(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(DeliveryEndToEndTest, TheFieldBookPrintsTheSitesDigitsAndHeader) {
    if (!fs::exists("/usr/bin/pdftotext"))
        GTEST_SKIP() << "poppler-utils is missing (tools/install-deps installs it)";
    CKestApp app;
    CKestDoc* doc = StartOnSite(app);
    ASSERT_NE(doc, nullptr);
    doc->m_header.m_jobTexts[0] = "REF-2026-114";
    doc->m_header.m_strInfo4 = "Jeanne Martin";
    const std::string text = PrintToPdf(app, 6085, "carnet");
    // Grads to the ten-thousandth and metres to the millimetre, as the field
    // book shows them.
    for (const char* shown :
         {"123.4568", "98.7654", "201.0000", "101.2345", "25.126", "40.000", "1.600", "12.500"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    // The header: the reference, the site's name (its file's, as it was given
    // none), the date, the page and the operator.
    const QDate today = QDate::currentDate();
    for (const char* shown : {"REF-2026-114", "Rue des Lilas", "Jeanne Martin", "Page 1"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    // The date's separator is the locale's.
    const std::regex date(today.toString("dd.MM.yyyy").toStdString());
    EXPECT_TRUE(std::regex_search(text, date)) << text;
    EXPECT_EQ(text.find('<'), std::string::npos) << "a variable the print does not know\n" << text;
    app.ExitInstance();
}

// The field book printed to a PDF file keeps every word inside the page's
// margins (pdftotext -bbox gives each word's box, in points), and a sighting
// of angles alone has empty distance cells.
TEST_F(DeliveryEndToEndTest, TheFieldBookPrintKeepsItsMarginsAndLeavesTheDistancesOfAnglesAloneEmpty) {
    if (!fs::exists("/usr/bin/pdftotext"))
        GTEST_SKIP() << "poppler-utils is missing (tools/install-deps installs it)";
    CKestApp app;
    CKestDoc* doc = StartOnSite(app);
    ASSERT_NE(doc, nullptr);
    auto angles = std::make_unique<CVisee>();
    angles->m_strStation = "S1";
    angles->m_strPoint = "104";
    angles->m_strCode = "CLOCHER";
    angles->m_dAz = 77.7777;
    angles->m_dDz = 99.1234;
    angles->m_dHp = 1.5;
    doc->AddVisee(angles, -1);
    PrintToPdf(app, 6085, "carnet");
    const std::string boxes = Shell("/usr/bin/pdftotext -bbox '" + (m_dir / "carnet.pdf").string() + "' -");
    const std::regex pageBox(R"re(<page width="([0-9.]+)" height="([0-9.]+)")re");
    std::smatch page;
    ASSERT_TRUE(std::regex_search(boxes, page, pageBox)) << boxes;
    const double width = std::stod(page[1]), height = std::stod(page[2]);
    // A quarter of an inch all round, as a sheet's unprintable border; a
    // word's box reaches its font's ascent, a little above the text's own.
    const double margin = 18.0, ascent = 3.0;
    const std::regex wordBox(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    std::vector<std::string> rowOf104;
    int words = 0;
    double row104 = -1;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), wordBox); it != std::sregex_iterator();
         ++it) {
        const std::smatch& w = *it;
        const double x0 = std::stod(w[1]), y0 = std::stod(w[2]), x1 = std::stod(w[3]), y1 = std::stod(w[4]);
        ++words;
        EXPECT_GE(x0, margin - 0.5) << w[5];
        EXPECT_GE(y0, margin - ascent) << w[5];
        EXPECT_LE(x1, width - margin + 0.5) << w[5];
        EXPECT_LE(y1, height - margin + 0.5) << w[5];
        if (w[5] == "104") row104 = y0;
        // Figures aligned right stand a little lower than names.
        if (row104 >= 0 && std::abs(y0 - row104) < 3) rowOf104.push_back(w[5]);
    }
    EXPECT_GT(words, 30);
    // Station, point, the two angles, the prism height and the code: no distance.
    EXPECT_EQ(rowOf104, (std::vector<std::string>{"104", "77.7777", "99.1234", "1.500", "CLOCHER"})) << boxes;
    app.ExitInstance();
}

TEST_F(DeliveryEndToEndTest, TheResultsPrintIsFrenchKeepsItsTablesAndGivesThePoints) {
    if (!fs::exists("/usr/bin/pdftotext"))
        GTEST_SKIP() << "poppler-utils is missing (tools/install-deps installs it)";
    CKestApp app;
    CKestDoc* doc = StartOnSite(app);
    ASSERT_NE(doc, nullptr);
    // The results pad open, and the orientation computed on a known point:
    // its table goes to the log.
    app.SendFrameCommand(56426);
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    auto* pad = dynamic_cast<CPadView*>(frame.MdiArea()->currentSubWindow()->widget());
    ASSERT_NE(pad, nullptr);
    doc->GetViseeAt(0)->m_nFlags |= CVisee::kKnownXY;
    int count = 0;
    double minimum = 0, maximum = 0, v0 = 0;
    ASSERT_TRUE(doc->m_arrStations[0]->ComputeV0(count, minimum, maximum, v0, nullptr, true));
    const std::string frameLine =
        "+---------+--------+--------+-------+--------+------+------+------+------+";
    ASSERT_NE(pad->toPlainText().toStdString().find(frameLine), std::string::npos)
        << pad->toPlainText().toStdString();

    // The pad's own print, on the PDF printer its print dialog offers.
    const std::string padPdf = (m_dir / "journal.pdf").string();
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(padPdf));
        printer.setPageSize(QPageSize(QPageSize::A4));
        pad->Print(printer);
    }
    // The print of the results through the application's command.
    const std::string printed = PrintToPdf(app, 6087, "resultats");
    for (const auto& [what, pdf] : {std::pair{"pad", Shell("/usr/bin/pdftotext -layout '" + padPdf + "' -")},
                                    std::pair{"report", printed}}) {
        SCOPED_TRACE(what);
        const std::string text = Squeezed(pdf);
        EXPECT_EQ(text.find("File:"), std::string::npos) << text;
        EXPECT_EQ(text.find("Page:"), std::string::npos) << text;
        // The table's rules stand whole on their lines: nothing wrapped or cut.
        EXPECT_EQ(Count(text, frameLine), 2u) << text;
        EXPECT_NE(text.find("| Visée | Angle | V0 | E. A | Dist | E rad| E tr.| Ec X | Ec. Y|"),
                  std::string::npos)
            << text;
        // Where the points are, to the millimetre.
        EXPECT_NE(text.find("Coordonnées des points"), std::string::npos) << text;
        for (const CVisee* v : {doc->GetViseeAt(0), doc->GetViseeAt(1), doc->GetViseeAt(2)}) {
            char line[160];
            std::snprintf(line, sizeof line, "%-12s %-14s %14.3f %14.3f %10.3f  %s", v->m_strPoint.c_str(),
                          v->m_strCode.c_str(), v->m_dXpt, v->m_dYpt, v->m_dZpt, "S1");
            EXPECT_NE(text.find(Squeezed(line)), std::string::npos) << line << "\n" << text;
        }
    }
    EXPECT_NE(Shell("/usr/bin/pdftotext -layout '" + padPdf + "' -").find("Fichier : "), std::string::npos);
    EXPECT_NE(printed.find("Page 1"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Rue des Lilas"), std::string::npos) << printed;
    app.ExitInstance();
}

// The site's own survey, coded with the starter codification, exported
// through the drawing view's "Export SIG" and the program's own dialogs: a
// GeoPackage of its points and one of its coded lines.
TEST_F(DeliveryEndToEndTest, GisExportOfASiteWithoutGisTablesWritesItsSurvey) {
    if (!fs::exists("/usr/bin/ogrinfo"))
        GTEST_SKIP() << "gdal-bin is missing (tools/install-deps installs it)";
    CKestApp app;
    CKestDoc* doc = StartNewSite(app);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_nCodificationState, 1) << "the starter codification";
    for (auto [name, code, x, y, z] :
         {std::tuple{"1", "MUR.1", 100.0, 200.0, 52.137}, std::tuple{"2", "MUR.1", 110.0, 200.0, 52.25},
          std::tuple{"3", "MUR.1", 110.0, 210.0, 52.5}, std::tuple{"4", "BORDURE.1", 90.0, 190.0, 51.9},
          std::tuple{"5", "BORDURE.1", 120.0, 190.0, 51.95}, std::tuple{"6", "ARBRE", 95.0, 205.0, 52.0}}) {
        auto point = std::make_unique<CVisee>();
        point->m_strPoint = name;
        point->m_strCode = code;
        point->m_dXpt = x;
        point->m_dYpt = y;
        point->m_dZpt = z;
        point->m_nFlags |= CVisee::kKnownXY | CVisee::kKnownZ;
        doc->AddVisee(point, -1);
    }
    ASSERT_NE(doc->InterpretGeocodification(1), 0);
    ASSERT_TRUE(doc->m_shapeDirectory.m_arrRecords.empty()) << "a site without GIS tables";
    ASSERT_TRUE(app.OpenDrawingView());

    // GeoPackage in the format dialog, and no coordinate system.
    bool formatSeen = false, systemSeen = false;
    AnswerModal<CShapeExportSelectionDialog>(
        [&systemSeen](CShapeExportSelectionDialog& dialog) {
            auto* formats = qobject_cast<QComboBox*>(dialog.GetDlgItem(CShapeExportSelectionDialog::kFormat));
            ASSERT_NE(formats, nullptr);
            const int row = formats->findText("GeoPackage");
            ASSERT_GE(row, 0);
            formats->setCurrentIndex(row);
            AnswerModal<CShapeChoixProjectionDialog>(
                [](CShapeChoixProjectionDialog& system) {
                    system.OnCommand(platform::MakeCommand(platform::kIdCancel, platform::kNotifyClicked),
                                     nullptr);
                },
                &systemSeen);
            dialog.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
        },
        &formatSeen);
    app.SendFrameCommand(CGisExportPart::kCmdExportShapes);
    EXPECT_TRUE(formatSeen);
    EXPECT_TRUE(systemSeen);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();

    const fs::path job = m_dir / "Rue des Lilas";
    const std::string points = Shell("/usr/bin/ogrinfo -al '" + (job / "Points.gpkg").string() + "'");
    EXPECT_NE(points.find("Feature Count: 6"), std::string::npos) << points;
    for (const char* shown : {"NOM (String) = 1", "CODE (String) = MUR.1", "Z (Real) = 52.137",
                              "CODE (String) = ARBRE", "POINT Z (100 200 52.137)"})
        EXPECT_NE(points.find(shown), std::string::npos) << shown << "\n" << points;
    const std::string lines = Shell("/usr/bin/ogrinfo -al '" + (job / "Lignes.gpkg").string() + "'");
    EXPECT_NE(lines.find("Feature Count: 2"), std::string::npos) << lines;
    EXPECT_NE(lines.find("CODE (String) = MUR"), std::string::npos) << lines;
    EXPECT_NE(lines.find("CODE (String) = BORDURE"), std::string::npos) << lines;
    EXPECT_NE(lines.find("POINTS (String) = 1 2 3"), std::string::npos) << lines;
    app.ExitInstance();
}

} // namespace
