// Filing a measurement while a detector is connected: the last detection
// point takes the new position when the surveyor agrees (or the delay's
// timer said so), and a gas detector's selected measure goes with it.
#include "document/DetectionMerge.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "instruments/CLinkThread.h"
#include "instruments/LinkKinds.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

namespace {

const char* const kAsk = "Voulez-vous mettre à jour la dernière position de détection?";

class DetectionMerge : public ::testing::Test {
protected:
    void SetUp() override {
        app.currentDoc = &doc;
        doc.m_linkDetecteur.FormatFichier = links::kFamilyDetection;
        doc.m_pThreadDetecteur = std::make_unique<CLinkThread>(idle);
    }
    void TearDown() override {
        doc.m_pThreadDetecteur.reset();
        SetGasReadingSource({});
        SetCodeToolPlacingSource({});
    }
    // The last detection: a locator's point without position.
    CVisee* Detection(const char* detector) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = "D1";
        CDetectionData d;
        d.m_strDetecteur = detector;
        d.m_dProfondeur = 1.35;
        v->SetDetection(d);
        v->m_nDetectionBits = ISPROFONDEUR;
        CVisee* raw = v.get();
        doc.AddVisee(v, -1, 0, nullptr);
        return raw;
    }
    int File(double x, double y, CVisee** kept = nullptr) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = "P";
        v->m_dXpt = x;
        v->m_dYpt = y;
        return doc.AddVisee(v, -1, 0, kept);
    }

    CRecepThreadInfo idle;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(DetectionMerge, TheLastDetectionTakesThePositionOnlyWhenAgreed) {
    CVisee* d1 = Detection("RD8K");
    app.messages.clear();
    app.answer = 7;
    EXPECT_EQ(File(10, 20), 1);
    EXPECT_EQ(app.messages, std::vector<std::string>{kAsk});
    EXPECT_EQ(doc.GetViseeCount(), 2u);

    d1 = Detection("RD8K");
    app.answer = 6;
    CVisee* kept = nullptr;
    EXPECT_EQ(File(30, 40, &kept), 0);
    EXPECT_EQ(kept, d1);
    EXPECT_EQ(d1->m_dXpt, 30);
    EXPECT_EQ(d1->m_strPoint, "D1");
    EXPECT_DOUBLE_EQ(d1->GetDetection().m_dProfondeur, 1.35);
    EXPECT_EQ(d1->m_nDetectionBits, ISPROFONDEUR);
    EXPECT_EQ(doc.GetViseeCount(), 3u);

    // The delay's timer says yes once, without the question.
    Detection("RD8K");
    app.messages.clear();
    doc.m_bAux18 = true;
    EXPECT_EQ(File(50, 60), 0);
    EXPECT_TRUE(app.messages.empty());
    EXPECT_FALSE(doc.m_bAux18);
}

TEST_F(DetectionMerge, WhoIsNeverMerged) {
    struct Case {
        const char* lastDetector;
        std::uint16_t family;
        bool codeToolPlacing;
        bool running;
        bool asked;
    };
    const Case cases[] = {
        {"", links::kFamilyDetection, false, true, true},        // the last point is no detection
        {"Sondeur", links::kFamilyDetection, false, true, true}, // a sounding keeps its own position
        {"RD8K", links::kFamilyDetection, true, true, true},     // the code tool is placing nodes
        {"RD8K", links::kFamilyGasTracker, false, true, false},
        {"RD8K", links::kFamilyDetection, false, false, false}, // no detector link
    };
    app.answer = 6;
    for (const Case& c : cases) {
        doc.m_linkDetecteur.FormatFichier = c.family;
        if (!c.running) doc.m_pThreadDetecteur.reset();
        SetCodeToolPlacingSource([&c] { return c.codeToolPlacing; });
        Detection(c.lastDetector);
        // Only a candidate already carrying code nodes is refused: a node
        // is looked at for its presence only, never followed.
        CVisee* last = doc.GetViseeAt(doc.GetViseeCount() - 1);
        auto* node = reinterpret_cast<XViseeCodeNode*>(&idle);
        if (c.codeToolPlacing) last->AddCodeVertex(node);
        app.messages.clear();
        const std::size_t before = doc.GetViseeCount();
        const int filed = File(1, 2);
        if (c.codeToolPlacing) last->RemoveCodeVertex(node);
        SCOPED_TRACE(c.lastDetector);
        EXPECT_EQ(!app.messages.empty() && app.messages[0] == kAsk, c.asked);
        if (c.codeToolPlacing)
            EXPECT_EQ(app.messages.back().rfind("Le point sera ajouté sans éléments de détection", 0), 0u);
        EXPECT_EQ(filed, 1);
        EXPECT_EQ(doc.GetViseeCount(), before + 1);
        if (!c.running) doc.m_pThreadDetecteur = std::make_unique<CLinkThread>(idle);
    }
}

TEST_F(DetectionMerge, AGasMeasureGoesWithTheObservation) {
    doc.m_linkDetecteur.FormatFichier = links::kFamilyGasTracker;
    File(1, 1);
    EXPECT_EQ(doc.GetViseeAt(0)->GetDetection().m_strDetecteur, "");
    SetGasReadingSource([]() -> std::optional<XGasReading> {
        return XGasReading{20, 42, 64, 15, 3, "GAIN=20 CO=42% S/B=64% SAT=15%"};
    });
    File(2, 2);
    const CVisee& v = *doc.GetViseeAt(1);
    EXPECT_EQ(v.GetDetection().m_strDetecteur, "Gastracker");
    EXPECT_EQ(v.GetDetection().m_dGain, 20);
    EXPECT_EQ(v.GetDetection().m_dIntensite, 42);
    EXPECT_EQ(v.GetDetection().m_dSignal, 64);
    EXPECT_EQ(v.GetDetection().m_dSignalStrength, 15);
    EXPECT_EQ(v.GetDetection().m_nMode, 3);
    EXPECT_EQ(v.m_strAttrib[6], "GAIN=20 CO=42% S/B=64% SAT=15%");
}

} // namespace
