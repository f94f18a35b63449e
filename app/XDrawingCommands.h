// The drawing commands the program adds to the command stack: ZOOM of the
// DGN view, and SELECT, ERASE, FORCEERASE and VIEW of the DWG view.
//
// They act on the view of the command context through XDrawingView; a
// command that needs a view and finds none is cancelled.
#pragma once

#include "app/XCommandServices.h"

class XDrawingView {
public:
    virtual ~XDrawingView() = default;
    virtual void ZoomBy(double factor) = 0;
    // Nothing when the active model is empty.
    virtual void ZoomExtents() = 0;
    // The selection with the view's working set as the starting set; false
    // when the user gave up.
    virtual bool SelectObjects() { return false; }
    // The named-views dialog; true on OK.
    virtual bool ShowNamedViews() { return false; }
    // "Page Setup" over the active layout; true on OK.
    virtual bool SetUpPage() { return false; }
};

class Cmd_ZOOM : public XCommand {
public:
    static constexpr const char* kPrompt =
        "Spécifiez le coin de la fenêtre, entrez un facteur d'échelle (nX ou nXP), ou\n"
        "[Tout/Centre/DYnamique/ETendu/Précédent/Echelle/Fenêtre/Objet] <temps réel>:";
    static constexpr const char* kKeywords = "Tout Centre DYnamique ETendu Précédent Echelle Fenêtre Objet";
    static constexpr const char* kBadInput = "Requiert une distance, nX, ou une option.";

    std::string GlobalName() const override { return "ZOOM"; }
    std::string GroupName() const override { return "ZOOM"; }
    void Execute(XCommandContext& ctx) override;

    // The factor of a typed answer: a number alone or followed by "X" (any
    // case). False for no number or anything else after it ("2xp", "2y").
    static bool ParseFactor(const std::string& text, double& factor);
};

// SELECT: the view's choice of objects; in a document's run, the words
// "single" (one choice, then the command ends) and "all" (every object of
// model space on a layer that is not frozen) choose without the view.
class Cmd_SELECT : public XCommand {
public:
    std::string GlobalName() const override { return "SELECT"; }
    std::string GroupName() const override { return "ODAMFCAPP"; }
    void Execute(XCommandContext& ctx) override;
};

// ERASE: the objects of the pick-first set leave the drawing, but those on
// locked layers; FORCEERASE takes those too. Nothing without a pick-first set.
class Cmd_ERASE : public XCommand {
public:
    explicit Cmd_ERASE(bool force = false) : m_bForce(force) {}
    std::string GlobalName() const override { return m_bForce ? "FORCEERASE" : "ERASE"; }
    std::string GroupName() const override { return "ODAMFCAPP"; }
    void Execute(XCommandContext& ctx) override;

private:
    bool m_bForce;
};

class Cmd_VIEW : public XCommand {
public:
    std::string GlobalName() const override { return "VIEW"; }
    std::string GroupName() const override { return "ODAMFCAPP"; }
    void Execute(XCommandContext& ctx) override;
};

// PageSetup: the page set-up of the active layout; Cancel puts its plot
// settings back as they were.
class Cmd_PageSetup : public XCommand {
public:
    std::string GlobalName() const override { return "PageSetup"; }
    std::string GroupName() const override { return "PageSetup"; }
    void Execute(XCommandContext& ctx) override;
};
