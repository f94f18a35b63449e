// Drawings for the base-map checks, built through the DGN database, and a
// host that records what a run reports and asks.
#pragma once

#include "checker/lorvex/CVerificateurFondDePlan.h"
#include "platform/drawing/DgnDatabase.h"

#include <memory>
#include <string>
#include <vector>

namespace lorvex_test {

using namespace platform::drawing;

// Every question gets the same preset answer, while texts pile up in call order. An empty report
// at the end therefore means that nothing was reported. The database is a plain pointer that the
// host does not own: the test sets it before a run and keeps the drawing alive during it.
struct RecordingHost : XFondDePlanHost {
    DgnDatabase* db = nullptr;
    bool answer = true;
    std::string report;
    std::vector<std::string> questions, informations;
    int errorLists = 0;
    std::size_t errorsShown = 0;
    DgnDatabase* Database() override { return db; }
    void Report(const std::string& text) override { report += text; }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }
    void Inform(const std::string& text) override { informations.push_back(text); }
    void ShowErrors(CVerificateurFondDePlan& checker) override {
        ++errorLists;
        // Overwritten at each call, so it holds the size of the last list shown, while errorLists
        // counts the calls.
        errorsShown = checker.Erreurs().size();
    }
};

// Tests fill this by position, so the member order matters: {6, 4} means level 6 and colour 4,
// with weight and style left at 0.
struct Symbology {
    std::uint32_t level = 1;
    std::uint32_t colour = 0;
    std::uint32_t weight = 0;
    std::int32_t style = 0;
};

class Drawing {
public:
    Drawing() : db(std::make_unique<DgnDatabase>(false)) {}

    // Reuses the level when the number is already there, so elements can share it without a second
    // record. A new level is named after its number: 5 becomes "5".
    DgElementId Level(std::uint32_t number) {
        DgElementId id = db->LevelByNumber(number);
        if (id.IsNull()) id = db->AddLevel(number, std::to_string(number));
        return id;
    }

    // Creates the level as a side effect if need be. The element belongs to the caller until it is
    // moved into the database.
    template <class T> std::unique_ptr<T> Make(const Symbology& s) {
        auto e = std::make_unique<T>();
        e->SetHeaderRaw(Level(s.level).GetNumber(), s.colour, s.weight, s.style, 0, 0);
        return e;
    }

    DgElementId Line(const Symbology& s, double styleScale = 0, DgElementId owner = {}) {
        auto l = Make<DgLine2d>(s);
        // Added before the line is moved into the database, since l is empty afterwards.
        if (styleScale != 0) l->LinkagesRaw().push_back(MakeLineStyleScaleLinkage(styleScale));
        const DgElementId id =
            owner.IsNull() ? db->AddElement(Model(), std::move(l)) : db->AddComponent(owner, std::move(l));
        // The end point is set by reopening the line through its id, because the database owns it
        // by now.
        db->Open<DgLine2d>(id, DgOpenMode::ForWrite)->SetEndPoint({1, 1, 0});
        return id;
    }

    DgElementId Text(const Symbology& s, std::uint32_t font, double height, double width) {
        auto t = Make<DgText2d>(s);
        DgTextProperties p;
        p.font = font;
        p.height = height;
        p.length = width;
        const DgElementId id = db->AddElement(Model(), std::move(t));
        auto w = db->Open<DgText2d>(id, DgOpenMode::ForWrite);
        w->SetText("Rue");
        w->SetTextProperties(p);
        return id;
    }

    // A cell whose components are lines of the given symbology.
    DgElementId Cell(const std::string& name, const std::array<double, 9>& m, std::vector<Symbology> parts,
                     DgElementId model = {}) {
        const DgElementId id = db->AddElement(model.IsNull() ? Model() : model, Make<DgCellHeader2d>({}));
        {
            // The block ends the write access to the header before Line adds components to the
            // same cell.
            auto w = db->Open<DgCellHeader2d>(id, DgOpenMode::ForWrite);
            w->SetName(name);
            w->SetTransformation(m);
        }
        for (const Symbology& s : parts)
            Line(s, 0, id);
        return id;
    }

    DgElementId Model() const { return db->DefaultModelId(); }

    // Public so that a test can put a drawing read from a file in its place.
    std::unique_ptr<DgnDatabase> db;
};

// A diagonal matrix whose third axis stays 1: Scaled(2, 2) gives {2,0,0, 0,2,0, 0,0,1}.
inline std::array<double, 9> Scaled(double x, double y) {
    return {x, 0, 0, 0, y, 0, 0, 0, 1};
}

} // namespace lorvex_test
