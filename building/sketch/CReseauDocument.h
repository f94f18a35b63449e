// What a floor-plan sketch asks of the survey document that owns it.
//
// The survey document lives above the building survey, so a network reaches
// it through this interface, which the document implements beside its
// entity and observation interfaces (a network finds it by casting its
// entity document). Every answer has a neutral default, so that a network
// in a document without it (a test, a temporary) solves quietly with the
// default threshold and tells no view.
#pragma once

#include <cstdint>
#include <string>

class CReseau;
struct XFontRecord;

class CReseauDocument {
public:
    virtual ~CReseauDocument() = default;

    // The network that new sketch entities join, and that the archive fills
    // while one is being read.
    virtual CReseau* GetCurReseau() const { return nullptr; }
    virtual void SetCurReseau(CReseau*) {}
    // The convergence threshold of a solve (".\Initialisation\Contrainte\SeuilCalcul").
    virtual double GetSeuilCalcul() const { return 0.0025; }
    // The document modified and its drawing changed.
    virtual void MarkSketchModified() {}
    // Every view of the document updated with a hint (12 after a solve).
    virtual void UpdateSketchViews(int hint) {}
    // Pane 0 of the main window's status bar.
    virtual void SetSketchStatus(const std::string& text) {}
    // The progress of a solve: started with the text pane sized to a text,
    // stepped with a percentage and a text, closed at the end.
    virtual void BeginSketchProgress(const std::string& sizing) {}
    virtual void StepSketchProgress(int percent, const std::string& text) {}
    virtual void EndSketchProgress() {}
    // Escape held and the user agreed to stop the processing.
    virtual bool AskStopSketch() { return false; }
    // What the constraints' labels show: the flag bits (0x01 the value of
    // kinds 0, 7 and 8, 0x02 kind 1, 0x04 kind 2, 0x08 kind 5 and others,
    // 0x10 kind 4, 0x20 kind 3, 0x40 the error always, 0x80 the error beyond
    // its tolerance), the tolerances, and whether angles show in degrees
    // (else grads).
    struct ContrainteLabels {
        std::int32_t flags = 255;
        double ecartDistance = 0.05;
        double ecartAngle = 0.1;
        bool degrees = false;
    };
    virtual ContrainteLabels GetContrainteLabels() const { return {}; }
    // The font of a group of labels (0 kinds 0, 7 and 8, 1 to 4 kinds 1 to
    // 4, 5 the other kinds, 6 and 7 the errors within and beyond their
    // tolerance); false leaves the screen font.
    virtual bool GetContrainteFont(int group, XFontRecord& font) const { return false; }
    // The colour of the error labels (cyan).
    virtual std::uint32_t GetContrainteErrorColor() const { return 0xFFFF00; }
    // The colour of a constraint kind (0x00BBGGRR).
    virtual std::uint32_t GetContrainteColor(std::uint32_t kind) const {
        return DefaultContrainteColor(kind);
    }
    // Red for the distances and dimensions, green for links, arcs and
    // intermediate points, blue for parallels, yellow for perpendicular
    // distances, magenta for alignments and angles.
    static std::uint32_t DefaultContrainteColor(std::uint32_t kind) {
        constexpr std::uint32_t red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000, yellow = 0x00FFFF,
                                magenta = 0xFF00FF;
        switch (kind) {
        case 0:
        case 8:
            return red;
        case 2:
        case 4:
            return magenta;
        case 3:
            return yellow;
        case 5:
            return blue;
        default:
            return green;
        }
    }
};
