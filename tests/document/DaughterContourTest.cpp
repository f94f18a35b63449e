// A daughter parcel's cadastral contour made from a face of its mother's
// cut: points at the face's corners, a contour on them named by the user.
#include "FakeAppServices.h"
#include "document/CKestDoc.h"
#include "document/XDaughterContour.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XParcelle.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

// Stands in for the user at the numbering prompt: it records the proposed text and leaves it
// unchanged, so confirming accepts the default and confirm = false cancels.
class NumberingApp : public FakeAppServices {
public:
    bool AskText(std::string& value, const std::string&) override {
        proposed.push_back(value);
        return confirm;
    }
    bool confirm = true;
    std::vector<std::string> proposed;
};

// The face is a 10 by 10 square with four vertices, closed by its flag and not by a repeated
// corner. Messages are caught by a handler that holds this fixture's address, which is why the
// destructor must put the previous handler back.
class DaughterContourTest : public ::testing::Test {
protected:
    DaughterContourTest() {
        doc.OnNewDocument();
        fille.m_strSection = "AB";
        fille.m_strNumero = "13";
        for (const auto& p :
             std::initializer_list<std::array<double, 2>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}) {
            auto vertex = std::make_unique<XVertex>();
            vertex->m_x = p[0], vertex->m_y = p[1];
            XPolyline::AddVertex(face, std::move(vertex));
        }
        face.SetClosed(true);
        previous = SetXMessageHandler([this](unsigned, const std::string& text) {
            messages.push_back(text);
            return kIdOk;
        });
    }
    ~DaughterContourTest() override { SetXMessageHandler(previous); }

    // Names come in field book order, so a test sees both which points were added and in what
    // sequence.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const CVisee* v : doc.m_arrVisees.Items())
            names.push_back(v->m_strPoint);
        return names;
    }

    NumberingApp app;
    CKestDoc doc;
    XParcelle fille;
    XPolyline face;
    std::vector<std::string> messages;
    XMessageHandler previous;
};

TEST_F(DaughterContourTest, TheFaceBecomesAContourOnNewPointsNamedAfterTheDaughter) {
    // A point already at one corner is used, not doubled.
    auto known = std::make_unique<CVisee>();
    // The point lies on the face's third corner, (10, 10), so three of the four corners are left
    // to be numbered.
    known->m_strPoint = "M1";
    known->m_dXpt = 10, known->m_dYpt = 10;
    known->m_nFlags |= CVisee::kKnownXY;
    known->UpdateMirror();
    ASSERT_EQ(doc.AddVisee(known, -1, 0, nullptr), 1);

    std::string proposedName;
    std::int16_t proposedColour = 0;
    // Returning true without touching the arguments accepts the proposed name and colour as they
    // are.
    CContour* made = MakeDaughterContour(doc, fille, face, [&](std::string& name, std::int16_t& colour) {
        proposedName = name, proposedColour = colour;
        return true;
    });
    ASSERT_NE(made, nullptr);
    // Built from the daughter's section AB and number 13, followed by "-cad".
    EXPECT_EQ(proposedName, "AB13-cad");
    EXPECT_EQ(proposedColour, 7);
    // The user is asked once, for the first number; C2 and C3 follow from it without another
    // prompt.
    EXPECT_EQ(app.proposed, (std::vector<std::string>{"C1"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"M1", "C1", "C2", "C3"}));
    EXPECT_EQ(made->m_strName, "AB13-cad");
    // The description follows the face from (0, 0): C1, C2 at (10, 0), the existing M1, C3 at (0,
    // 10). C1 is repeated to close the ring, so five names stand for four vertices and four links.
    EXPECT_EQ(made->m_strPointsDescription, " C1 C2 M1 C3 C1");
    EXPECT_EQ(made->GetVertexCount(), 4);
    EXPECT_EQ(made->Links().size(), 4u);
    // The returned pointer is the very contour listed by the document, not a copy of it.
    EXPECT_EQ(doc.GetContours(), (std::vector<CContour*>{made}));
    EXPECT_EQ(doc.FindContour("AB13-cad"), made);
    EXPECT_TRUE(messages.empty());
}

// Runs four dialogues through the same face. The two prompts come in a fixed order, numbering and
// then naming, and a refusal at either one, or a blank name, must return null and leave the
// document without a contour.
TEST_F(DaughterContourTest, TheUsersNameAndColourAreKeptTrimmedAndRefusalsLeaveNoContour) {
    struct Case {
        const char* what;
        bool numbered;
        std::optional<std::string> name; // none: the naming is cancelled
        std::int16_t colour;
        const char* made; // null: no contour
        std::vector<std::string> messages;
    };
    for (const Case& c : {
             Case{"renamed and recoloured", true, "  limite nord ", 3, "limite nord", {}},
             Case{"numbering cancelled", false, "X", 3, nullptr, {}},
             Case{"naming cancelled", true, std::nullopt, 3, nullptr, {}},
             Case{"blank name", true, "   ", 3, nullptr, {"Le nom du contour doit être renseigné"}},
         }) {
        SCOPED_TRACE(c.what);
        // A fresh document for each case keeps points and contours of one from changing the
        // numbering or the counts of the next.
        CKestDoc site;
        site.OnNewDocument();
        messages.clear();
        app.confirm = c.numbered;
        bool asked = false;
        CContour* made = MakeDaughterContour(site, fille, face, [&](std::string& name, std::int16_t& colour) {
            asked = true;
            // An absent name plays the cancelled dialogue, which is silent; the name of three
            // spaces is confirmed, trimmed to nothing and answered with a message.
            if (!c.name) return false;
            name = *c.name, colour = c.colour;
            return true;
        });
        // The numbered flag serves as the expected value: the naming callback must run exactly
        // when the numbering was confirmed.
        EXPECT_EQ(asked, c.numbered) << "no name is asked for once the numbering is cancelled";
        EXPECT_EQ(messages, c.messages);
        if (!c.made) {
            EXPECT_EQ(made, nullptr);
            EXPECT_TRUE(site.GetContours().empty());
            continue;
        }
        ASSERT_NE(made, nullptr);
        // "  limite nord " loses its outer spaces but keeps the one between the words.
        EXPECT_EQ(made->m_strName, c.made);
        EXPECT_EQ(made->m_nColor, c.colour);
    }
}

} // namespace
