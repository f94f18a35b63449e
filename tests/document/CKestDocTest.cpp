/*
 * Exercises a CKestDoc from construction to destruction: the settings it reads and writes back,
 * its tables of calculations, codes, stations and observations, the search for free point names,
 * and what is reset when it is emptied. Settings are read while the document is built, so a test
 * that needs a stored value writes it first and constructs the document afterwards. Small helpers
 * fill the tables and flatten them into lists of strings, so that one comparison checks both
 * content and order. The fake services stand in for the application and record what the document
 * asks of it.
 */
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "codification/CCode.h"
#include "document/XClipboardFormats.h"
#include "document/XDocumentView.h"
#include "entities/XEntityExtents.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One constant serves both reading and writing, so the test is sure to look at the entry it has
// stored.
const char* const kFlag = ".\\Initialisation\\Generer\\Flag";

// The document is not a member here, unlike the folders and services: each test builds its own,
// after writing any settings it needs, and it is destroyed before the fixture.
class CKestDocTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
};

std::unique_ptr<CCalculVavo> Calcul(const std::string& label) {
    auto c = std::make_unique<CCalculVavo>();
    c->m_strLabel = label;
    return c;
}

std::vector<std::string> Labels(const CKestDoc& doc) {
    std::vector<std::string> out;
    for (CCalculVavo* c : doc.m_arrCalculs.Items())
        out.push_back(c->m_strLabel);
    return out;
}

std::vector<std::string> Codes(const CKestDoc& doc) {
    std::vector<std::string> out;
    for (CCode* c : doc.m_arrCodes.Items())
        out.push_back(c->m_strCode);
    return out;
}

// A change of the open codes reloads the command bar's palette, but while the
// coded objects are rebuilt (the rebuild reloads it once at its end); a
// changed area is repainted in every view of the site.
TEST_F(CKestDocTest, CodeChangesReachTheCommandBarAndEveryView) {
    // Keeps the boxes it is asked to repaint, so the test can count the requests per view as well
    // as check their coordinates.
    struct Repaints : XDocumentView {
        std::vector<XEntityExtents> boxes;
        void OnUpdate(const void*, int, const void*) override {}
        void RepaintExtents(const XEntityExtents& e) override { boxes.push_back(e); }
    } first, second;
    // Declared after the views, which it knows only by address, so it is destroyed before them
    // even if the test ends early.
    CKestDoc doc;
    doc.AddView(&first);
    doc.AddView(&second);
    doc.AddOpenCode(std::make_unique<CCode>("MUR", CCode::kPoint, &doc));
    EXPECT_EQ(app.commandBarReloads, 1);
    // With the flag raised, the second code is added without a reload, so the counter stays at 1.
    doc.m_bRebuildingCodes = true;
    doc.AddOpenCode(std::make_unique<CCode>("ARB", CCode::kPoint, &doc));
    EXPECT_EQ(app.commandBarReloads, 1);
    doc.m_bRebuildingCodes = false;

    doc.InvalidateExtents(XEntityExtents{10, 20, 30, 40, 0, 0});
    for (const Repaints* view : {&first, &second}) {
        ASSERT_EQ(view->boxes.size(), 1u);
        EXPECT_EQ(view->boxes[0].xmin, 10);
        EXPECT_EQ(view->boxes[0].ymax, 40);
    }
    // The views belong to the test, not to the document, and are taken off the list before either
    // goes away.
    doc.RemoveView(&first);
    doc.RemoveView(&second);
}

TEST_F(CKestDocTest, MissingGenerationFlagIsStoredOnce) {
    {
        // Building the document is enough to store the missing entry; the inner scope ends its
        // life before the entry is read back.
        CKestDoc doc;
        EXPECT_EQ(doc.m_nGenererFlags, -21640);
        // The same value seen as 32 bits: 0x10000 - 21640 = 0xAB78, with the upper half filled by
        // the sign. The entry itself is stored as signed decimal text.
        EXPECT_EQ(static_cast<std::uint32_t>(doc.m_nGenererFlags), 0xFFFFAB78u);
    }
    std::string stored;
    ASSERT_TRUE(ReadKeyString(kFlag, stored, 64, ""));
    EXPECT_EQ(stored, "-21640");
    // A stored value is kept as it is.
    WriteKeyString(kFlag, "24");
    CKestDoc doc;
    EXPECT_EQ(doc.m_nGenererFlags, 24);
    ReadKeyString(kFlag, stored, 64, "");
    EXPECT_EQ(stored, "24");
}

TEST_F(CKestDocTest, ClipboardFormatsRegisteredOncePerProcess) {
    CKestDoc first;
    // Taken after the first document exists, so the registration is already done and a second
    // document must leave both the count and the ids unchanged.
    int count = XClipboardFormats::RegisteredCount();
    std::uint16_t visee = XClipboardFormats::GetId(XClipboardFormats::Visee);
    EXPECT_NE(visee, 0);
    EXPECT_EQ(XClipboardFormats::GetFormatName(visee), "Kestrane: visée");
    EXPECT_EQ(XClipboardFormats::GetFormatName(XClipboardFormats::GetId(XClipboardFormats::Code)),
              "Kestrane: code");
    EXPECT_EQ(XClipboardFormats::GetFormatName(XClipboardFormats::GetId(XClipboardFormats::ShapeData)),
              "Kestrane: shapeData");
    CKestDoc second;
    EXPECT_EQ(XClipboardFormats::RegisteredCount(), count);
    EXPECT_EQ(XClipboardFormats::GetId(XClipboardFormats::Visee), visee);
    // Nine distinct ids.
    std::set<std::uint16_t> ids;
    for (int f = 0; f < XClipboardFormats::kCount; ++f)
        ids.insert(XClipboardFormats::GetId(static_cast<XClipboardFormats::Format>(f)));
    EXPECT_EQ(ids.size(), 9u);
}

TEST_F(CKestDocTest, LinksGetTheirEventsAndTheDocumentItsCancelSignal) {
    CKestDoc doc;
    EXPECT_EQ(doc.m_linkInstrument.CountEvents(), 21);
    EXPECT_EQ(doc.m_linkGpsAntenne.CountEvents(), 21);
    EXPECT_EQ(doc.m_linkDetecteur.CountEvents(), 15);
    // The nine events are all driver events: index 0 and indices 3 to 10 make 1 + 8. The other
    // slots stay null, so code that walks the driver events of this link has to test each pointer.
    EXPECT_EQ(doc.m_linkDisto.CountEvents(), 9);
    // The distance meter uses the first and the fourth to the eleventh.
    for (int i = 0; i < CRecepThreadInfo::kDriverEventCount; ++i)
        EXPECT_EQ(doc.m_linkDisto.GetDriverEvent(i) != nullptr, i == 0 || (i >= 3 && i <= 10)) << i;
    EXPECT_EQ(doc.m_linkDisto.GetNtripEvent(0), nullptr);
    EXPECT_FALSE(doc.m_hCancelEvent.IsSet());
    doc.m_linkInstrument.GetDriverEvent(14)->Set();
    // A zero timeout makes Wait report the state at once instead of blocking the test.
    EXPECT_TRUE(doc.m_linkInstrument.GetDriverEvent(14)->Wait(std::chrono::milliseconds(0)));
}

TEST_F(CKestDocTest, ConstructionDefaults) {
    CKestDoc doc;
    EXPECT_EQ(doc.m_nAnonymousBlock, 1);
    EXPECT_EQ(doc.m_nDwgSaveVersion, 33);
    EXPECT_EQ(doc.m_nEchelleReference, 200);
    EXPECT_EQ(doc.m_nPaperWidth, 210);
    EXPECT_EQ(doc.m_header.m_nVersion, 57);
    EXPECT_EQ(doc.m_header.m_nPrecision, CHeader::kHaute);
    // Without a stored "Contrain" entry the styles start from the defaults
    // and are marked for writing back.
    EXPECT_TRUE(doc.m_bContrainteDirty);
    EXPECT_EQ(doc.m_lfContrainte[7].lfFaceName, "Courier New");
    EXPECT_EQ(doc.m_lfContrainte[0].lfHeight, 11);
    EXPECT_EQ(doc.m_lfContrainte[0].lfWeight, 400);
    EXPECT_EQ(doc.m_crContrainte[0], 0x0000FFu);
    EXPECT_EQ(doc.m_crContrainte[6], 0xFFFF00u);
}

TEST_F(CKestDocTest, DisplayFontsReadAtBuild) {
    {
        // Built before anything is written, this document shows the plain defaults that the second
        // one is compared with.
        CKestDoc doc;
        EXPECT_EQ(doc.m_lfVisees, XLogicalFont::Regular(16, "Arial"));
        EXPECT_EQ(doc.m_lfTooltips, XLogicalFont::Regular(20, "Arial"));
    }
    // Each font property is read on its own: a stored face name leaves the height at 16, and a
    // stored height leaves the face at Arial. The minus sign of the height is kept.
    WriteKeyString(".\\Initialisation\\police\\lfFaceName", "DejaVu Sans");
    WriteKeyString(".\\Initialisation\\tooltips\\police\\lfHeight", "-14");
    CKestDoc doc;
    EXPECT_EQ(doc.m_lfVisees, XLogicalFont::Regular(16, "DejaVu Sans"));
    EXPECT_EQ(doc.m_lfTooltips, XLogicalFont::Regular(-14, "Arial"));
}

// The factor is the scale divided by the reference scale, 500 / 200 = 2.5. If either of them is 0
// the factor is 1.0, so sizes stay as they are and nothing is divided by zero.
TEST_F(CKestDocTest, ScaleFactor) {
    CKestDoc doc;
    const struct {
        int scale, reference;
        double factor;
    } cases[] = {{500, 200, 2.5}, {0, 200, 1.0}, {500, 0, 1.0}, {1000, 500, 2.0}};
    for (auto c : cases) {
        doc.m_nEchelle = c.scale;
        doc.m_nEchelleReference = static_cast<std::uint16_t>(c.reference);
        EXPECT_DOUBLE_EQ(doc.GetScaleFactor(), c.factor) << c.scale << "/" << c.reference;
    }
}

// Only an index from 0 to count - 1 inserts; all others append, negative ones included, whereas
// new observations and stations clamp a negative index to the front. The list grows as a; a b; c a
// b; c a b d; c e a b d. The returned value is the final position, 1 for "e".
TEST_F(CKestDocTest, InsertCalculInsideElseAppends) {
    CKestDoc doc;
    doc.InsertCalcul(Calcul("a"), 0); // empty: appended
    doc.InsertCalcul(Calcul("b"), 1); // index == count: appended
    doc.InsertCalcul(Calcul("c"), 0);
    doc.InsertCalcul(Calcul("d"), -3);
    EXPECT_EQ(doc.InsertCalcul(Calcul("e"), 1), 1);
    EXPECT_EQ(Labels(doc), (std::vector<std::string>{"c", "e", "a", "b", "d"}));
    EXPECT_TRUE(doc.m_bDataModified);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(CKestDocTest, DuplicateCodeAsksAndInsertsAfterTheIndex) {
    CKestDoc doc;
    int asked = 0;
    int answer = 7;
    // Stands in for the message box. The answer is captured by reference, so changing the variable
    // later changes the reply: 7 is the standard "No" button and 6 is "Yes".
    doc.m_duplicateCodeDialog = [&](CCode&, CKestDoc&) {
        ++asked;
        return answer;
    };
    // None of these names is taken yet, so the dialog is not consulted, and the index 99, far past
    // the end, appends.
    for (const char* name : {"A", "B", "C"})
        EXPECT_EQ(doc.ResolveDuplicateCode(std::make_unique<CCode>(name), 99), 1);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(doc.m_bCodificationModified);

    EXPECT_EQ(doc.ResolveDuplicateCode(std::make_unique<CCode>("B"), 0), 7); // "Non": not inserted
    EXPECT_EQ(Codes(doc), (std::vector<std::string>{"A", "B", "C"}));
    answer = 6;
    // Accepted duplicates go after the given index: 0 puts the second "B" at position 1, ahead of
    // the existing one.
    EXPECT_EQ(doc.ResolveDuplicateCode(std::make_unique<CCode>("B"), 0), 1);
    EXPECT_EQ(Codes(doc), (std::vector<std::string>{"A", "B", "B", "C"}));
    EXPECT_EQ(asked, 2);
    // count - 1 appends.
    doc.ResolveDuplicateCode(std::make_unique<CCode>("D"), 3);
    EXPECT_EQ(Codes(doc).back(), "D");
}

// Names are compared with their case, so "Reseau" and "reseau" are two entries. Adding a name
// again replaces its values in place, without merging them: "TEL" takes the position of "EU" and
// "EP". The GIS defaults live in a table of their own, where the same name does not collide.
TEST_F(CKestDocTest, AttributeDefaultsByExactName) {
    CKestDoc doc;
    doc.AddAttributDefault("Reseau", {"EU", "EP"});
    doc.AddAttributDefault("reseau", {"GAZ"});
    doc.AddAttributDefault("Reseau", {"TEL"});
    ASSERT_EQ(doc.m_arrAttributDefaults.GetCount(), 2);
    EXPECT_EQ(doc.m_arrAttributDefaults[0]->m_arrValues, (std::vector<std::string>{"TEL"}));
    EXPECT_EQ(doc.m_arrAttributDefaults[1]->m_arrValues, (std::vector<std::string>{"GAZ"}));
    doc.AddGisAttributDefault("Reseau", {"X"});
    EXPECT_EQ(doc.m_arrGisAttributDefaults.GetCount(), 1);
    EXPECT_EQ(doc.m_arrAttributDefaults.GetCount(), 2);
}

TEST_F(CKestDocTest, ModifiedFlagStampsTheUsageRecordEitherWay) {
    CKestDoc doc;
    doc.SetModifiedFlag(false); // no record: nothing to stamp
    auto* rec = doc.m_arrStatistiques.Add(std::make_unique<CStatistiqueUser>());
    // The table owns the record; this pointer only marks which one gets the time stamps.
    doc.m_pCurStatistique = rec;
    EXPECT_EQ(rec->m_dtFirstChange.m_status, platform::DateTime::Null);
    // Clearing the flag stamps the record just as setting it does.
    doc.SetModifiedFlag(false);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(rec->m_dtFirstChange.m_status, platform::DateTime::Valid);
    EXPECT_EQ(rec->m_dtLastChange.m_status, platform::DateTime::Valid);
    platform::DateTime first = rec->m_dtFirstChange;
    // Emptied so that the next stamp can be recognised; two calls this close together might
    // otherwise carry the same time.
    rec->m_dtLastChange = {};
    doc.SetModifiedFlag(true);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(rec->m_dtFirstChange, first); // the first change stays
    EXPECT_GT(rec->m_dtLastChange.m_dt, 0.0);
}

TEST_F(CKestDocTest, DeleteContentsEmptiesEveryTable) {
    CKestDoc doc;
    doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, "0"));
    // A borrowed pointer into the layer table. It has to become null when the table is emptied, as
    // does the current usage record below.
    doc.SetCurrentLayer(doc.m_arrLayers[0]);
    doc.m_arrLineTypes.Add(std::make_unique<XLineType>("Continuous"));
    doc.m_arrStyles.Add(std::make_unique<XStyle>("STANDARD"));
    doc.m_arrHatchPatterns.Add(std::make_unique<CMotifHachure>("ANSI31"));
    doc.InsertCalcul(Calcul("a"), 0);
    doc.ResolveDuplicateCode(std::make_unique<CCode>("A"), 0);
    doc.m_nCodificationState = 1;
    doc.AddAttributDefault("R", {"x"});
    doc.m_pCurStatistique = doc.m_arrStatistiques.Add(std::make_unique<CStatistiqueUser>());
    // Writes its number to the log when asked to drop its constraints, which shows both that each
    // network was asked and in which order. It keeps a reference to the log, so the log has to
    // exist for as long as the networks are called.
    struct Network : CReseau {
        explicit Network(std::vector<int>& log, int id) : log(log), id(id) {}
        void RemoveConstraints() override { log.push_back(id); }
        std::vector<int>& log;
        int id;
    };
    std::vector<int> log;
    doc.m_arrReseaux.Add(std::make_unique<Network>(log, 1));
    doc.m_arrReseaux.Add(std::make_unique<Network>(log, 2));

    // Networks are undone from the end of the table, and each is told to remove its constraints
    // before it disappears.
    doc.DeleteContents();
    EXPECT_EQ(log, (std::vector<int>{2, 1})); // last first
    EXPECT_TRUE(doc.m_arrReseaux.IsEmpty());
    EXPECT_TRUE(doc.m_arrLayers.IsEmpty());
    EXPECT_EQ(doc.GetCurrentLayer(), nullptr);
    EXPECT_TRUE(doc.m_arrLineTypes.IsEmpty());
    EXPECT_TRUE(doc.m_arrStyles.IsEmpty());
    EXPECT_TRUE(doc.m_arrHatchPatterns.IsEmpty());
    EXPECT_TRUE(doc.m_arrCalculs.IsEmpty());
    EXPECT_TRUE(doc.m_arrCodes.IsEmpty());
    EXPECT_EQ(doc.m_nCodificationState, 0);
    EXPECT_TRUE(doc.m_arrAttributDefaults.IsEmpty());
    EXPECT_TRUE(doc.m_arrStatistiques.IsEmpty());
    EXPECT_EQ(doc.m_pCurStatistique, nullptr);
    // Emptying twice is harmless, and the document is reused.
    doc.DeleteContents();
    doc.InsertCalcul(Calcul("b"), 0);
    EXPECT_EQ(doc.m_arrCalculs.GetCount(), 1);
}

} // namespace

namespace {

std::vector<std::string> Points(const CKestDoc& doc) {
    std::vector<std::string> out;
    for (CVisee* v : doc.m_arrVisees.Items())
        out.push_back(v->m_strPoint);
    return out;
}

// Appends an observation, which is what the index -1 asks for. The raw pointer is taken before the
// call because AddVisee receives the unique_ptr itself and may empty it. The document owns the
// result, so the pointer is valid only while the observation stays in the table.
CVisee* File(CKestDoc& doc, const std::string& station, const std::string& point, double hp = 0) {
    auto v = std::make_unique<CVisee>();
    v->m_strStation = station;
    v->m_strPoint = point;
    v->m_dHp = hp;
    CVisee* raw = v.get();
    doc.AddVisee(v, -1);
    return raw;
}

// A new observation takes the station and the height of the one before it, and the next free name
// after that one's point. With no predecessor it stays blank.
TEST_F(CKestDocTest, InsertNewViseeFollowsThePreviousOne) {
    CKestDoc doc;
    CVisee* first = doc.InsertNewVisee(0);
    EXPECT_EQ(first->m_strStation, "");
    EXPECT_EQ(first->m_strPoint, "");
    EXPECT_EQ(first->GetDocument(), &doc);
    // The observation made above goes with the table, so its pointer must not be used from here
    // on.
    doc.DeleteContents();

    File(doc, "S1", "P9", 1.6);
    File(doc, "S1", "P10");
    CVisee* front = doc.InsertNewVisee(-4); // clamped to the front: no predecessor
    EXPECT_EQ(doc.m_arrVisees[0], front);
    EXPECT_EQ(front->m_strPoint, "");
    CVisee* second = doc.InsertNewVisee(2); // after P9: P10 is taken
    EXPECT_EQ(second->m_strStation, "S1");
    EXPECT_DOUBLE_EQ(second->m_dHp, 1.6);
    EXPECT_EQ(second->m_strPoint, "P11");
    // The predecessor is now "P10"; "P11" was given out by the previous insertion, which leaves
    // "P12".
    CVisee* last = doc.InsertNewVisee(99); // appended after P10
    EXPECT_EQ(last->m_strPoint, "P12");
    EXPECT_EQ(Points(doc), (std::vector<std::string>{"", "P9", "P11", "P10", "P12"}));
    // Every observation knows its place in the field book.
    for (std::ptrdiff_t i = 0; i < doc.m_arrVisees.GetCount(); ++i)
        EXPECT_EQ(doc.m_arrVisees[i]->GetIdentity(), i);
    EXPECT_TRUE(doc.m_bDataModified);
}

TEST_F(CKestDocTest, RemoveViseeAtChecksTheIndex) {
    CKestDoc doc;
    File(doc, "S1", "1");
    File(doc, "S1", "2");
    // With two entries the valid indices are 0 and 1. The check comes before any change, so a
    // refused call leaves the table whole.
    EXPECT_THROW(doc.RemoveViseeAt(2), XInvalidArgument);
    EXPECT_THROW(doc.RemoveViseeAt(-1), XInvalidArgument);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 2);
    // Ownership passes to the caller, and the observation that moves up is renumbered from 1 to 0.
    std::unique_ptr<CVisee> out = doc.RemoveViseeAt(0);
    EXPECT_EQ(out->m_strPoint, "1");
    EXPECT_EQ(doc.m_arrVisees[0]->GetIdentity(), 0);
}

TEST_F(CKestDocTest, NextFreePointName) {
    CKestDoc doc;
    std::string name;
    doc.GetNextFreePointName(name, true);
    EXPECT_EQ(name, "1"); // empty field book: from "0"
    File(doc, "S1", "12");
    File(doc, "S1", "15");
    File(doc, "S1", "ST3");
    File(doc, "S1", "PI4");
    // When next is true the search starts at the successor of the name; when false the name itself
    // is tried first. That is why "12" gives "13" either way, while "13" with false stays as it
    // is.
    struct Case {
        std::string from;
        bool next;
        std::vector<std::string> exclusions;
        std::string expected;
    };
    const Case cases[] = {
        {"12", true, {"13", "14"}, "16"}, // 15 is an observation
        {"12", true, {}, "13"},
        {"12", false, {}, "13"}, // the name itself is taken
        {"13", false, {}, "13"},
        {"ABC", true, {}, "ABC1"},
        {"P9", true, {}, "P10"},
        {"", true, {}, "16"}, // from the last point that is no station and holds no "I"
    };
    for (const Case& c : cases) {
        // The name is both input and result, so the search works on a copy and the table of cases
        // stays untouched.
        std::string n = c.from;
        doc.GetNextFreePointName(n, c.next, &c.exclusions);
        EXPECT_EQ(n, c.expected) << c.from;
    }
}

// During a run of position look-ups the free names come from numbers kept for
// the run: each step must name what a fresh walk of the field book names, as
// names are filed into taken runs, stations appear and observations go.
TEST_F(CKestDocTest, FreeNamesDuringARunMatchTheWalk) {
    // Both documents get the same content, but only the second starts a run; the first gives the
    // reference answer at each step.
    CKestDoc walked, run;
    for (CKestDoc* doc : {&walked, &run})
        for (const char* point : {"1", "2", "3", "5", "012", "P1", "P2", "ST7", "20"})
            File(*doc, "S1", point);
    run.BeginPositionLookups();
    struct Step {
        std::string from;
        bool next;
        bool file; // the name found is filed before the next step
    };
    const Step steps[] = {
        {"1", true, true},   // 4
        {"1", true, true},   // 6: the run 1 to 5 crossed
        {"2", false, true},  // 7
        {"0", true, false},  // 8, "012" holds no number
        {"P", true, true},   // P3
        {"P1", false, true}, // P4
        {"19", true, true},  // 21
        {"", true, false},   // from the last point filed
        {"ST6", true, false},
    };
    for (const Step& step : steps) {
        std::string a = step.from, b = step.from;
        walked.GetNextFreePointName(a, step.next);
        run.GetNextFreePointName(b, step.next);
        EXPECT_EQ(b, a) << step.from;
        // The reference name is filed in both documents, so their contents stay equal and one
        // wrong answer does not spoil the steps that follow.
        if (step.file)
            for (CKestDoc* doc : {&walked, &run})
                File(*doc, "S1", a);
    }
    // A new station's name and an observation removed are seen at once.
    for (CKestDoc* doc : {&walked, &run}) {
        File(*doc, "8", "9");
        doc->RemoveViseeAt(2); // "3"
    }
    // From "1" and "2" the search comes to 3, free again after the removal. From "7" it meets the
    // new station's 8 and then the point 9.
    for (const char* from : {"1", "7", "2"}) {
        std::string a = from, b = from;
        walked.GetNextFreePointName(a, true);
        run.GetNextFreePointName(b, true);
        EXPECT_EQ(b, a) << from;
    }
    // Closes the run opened above, once the last name has been compared.
    run.EndPositionLookups();
}

} // namespace

namespace {

TEST_F(CKestDocTest, StyleSizesScaleWithTheCurrentDocument) {
    XStyle style("T");
    style.m_dHauteur = 2.0;
    style.m_dLargeur = 1.5;
    EXPECT_DOUBLE_EQ(style.GetScaledHeight(), 2.0); // no current document
    CKestDoc doc;
    app.currentDoc = &doc;
    doc.m_nEchelle = 500;
    EXPECT_DOUBLE_EQ(style.GetScaledHeight(), 5.0);
    EXPECT_DOUBLE_EQ(style.GetScaledWidth(), 3.75);
    doc.m_nEchelle = 0;
    EXPECT_DOUBLE_EQ(style.GetScaledHeight(), 2.0);
    EXPECT_DOUBLE_EQ(style.GetScaledWidth(), 2.0);
    // The fake services outlive the local document, so the pointer is cleared before the document
    // goes out of scope.
    app.currentDoc = nullptr;
}

} // namespace

namespace {

TEST_F(CKestDocTest, SnapSettingsReadAtBuildAndWrittenWhenEmptied) {
    WriteKeyString(".\\Initialisation\\Accrochage\\type", "7");
    WriteKeyString(".\\Initialisation\\Accrochage\\exclusif", "3");
    CKestDoc doc;
    EXPECT_EQ(doc.m_nSnapType, 7);
    // The stored "3" is read as 1: this setting works as a yes/no flag, while the type above keeps
    // its number.
    EXPECT_EQ(doc.m_nSnapExclusif, 1);
    doc.m_nSnapType = 0x210;
    // Emptying the document is what writes the snap type back, as decimal text: 0x210 = 512 + 16 =
    // 528.
    doc.DeleteContents();
    std::string stored;
    ReadKeyString(".\\Initialisation\\Accrochage\\type", stored, 64, "");
    EXPECT_EQ(stored, "528");
}

} // namespace

namespace {

// An index below zero goes to the front and one past the end goes to the back. Each station is
// named right after its insertion, through the position where it should be, so the final order
// proves where it landed.
TEST_F(CKestDocTest, InsertNewStationClampsTheIndex) {
    CKestDoc doc;
    EXPECT_EQ(doc.InsertNewStation(0), 1);
    doc.m_arrStations[0]->m_strNumSt = "S1";
    doc.InsertNewStation(-5);
    doc.m_arrStations[0]->m_strNumSt = "front";
    doc.InsertNewStation(doc.m_arrStations.GetCount() + 3);
    doc.m_arrStations.GetLast()->m_strNumSt = "back";
    ASSERT_EQ(doc.m_arrStations.GetCount(), 3);
    EXPECT_EQ(doc.m_arrStations[0]->m_strNumSt, "front");
    EXPECT_EQ(doc.m_arrStations[1]->m_strNumSt, "S1");
    EXPECT_EQ(doc.m_arrStations[2]->m_strNumSt, "back");
    for (CStationVavo* s : doc.m_arrStations.Items())
        EXPECT_EQ(s->GetDocument(), &doc);
    EXPECT_EQ(doc.FindStation("S1"), doc.m_arrStations[1]);
    EXPECT_TRUE(doc.m_bDataModified);
    doc.DeleteContents();
    EXPECT_TRUE(doc.m_arrStations.IsEmpty());
}

// No observation is called "13", yet the name counts as taken because a station bears it, so the
// search from "12" goes on to "14".
TEST_F(CKestDocTest, StationNamesAreNotFreePointNames) {
    CKestDoc doc;
    doc.InsertNewStation(0);
    doc.m_arrStations[0]->m_strNumSt = "13";
    File(doc, "S1", "12");
    std::string name = "12";
    doc.GetNextFreePointName(name, true);
    EXPECT_EQ(name, "14");
}

} // namespace

namespace {

// The two base classes each keep their own current pointer. The destructor has to clear both, or
// one would go on pointing at a document that no longer exists.
TEST_F(CKestDocTest, ADestroyedDocumentIsNoLongerCurrent) {
    {
        CKestDoc doc;
        CViseeDocument::SetCurrent(&doc);
        XEntityDocument::SetCurrent(&doc);
    }
    EXPECT_EQ(CViseeDocument::GetCurrent(), nullptr);
    EXPECT_EQ(XEntityDocument::GetCurrent(), nullptr);
}

} // namespace
