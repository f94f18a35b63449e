// The context category a tool asks the main window's ribbon to show: its
// name, caption and context id, and its panels of buttons (by command; the
// label only where the tool builds it at run time, the profile's otherwise).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct XRibbonContext {
    struct Button {
        Button(std::uint32_t c = 0, std::string l = {}, std::vector<Button> s = {})
            : command(c), label(std::move(l)), subItems(std::move(s)) {}
        std::uint32_t command = 0;
        std::string label; // empty: the profile's
        std::vector<Button> subItems;
        // Above 0: an edit box of that width in pixels, captioned by the
        // label, in place of a button.
        int editWidth = 0;
        // Above 0: a list of that width in pixels in place of a button,
        // listing the sub-items' labels, the label's item chosen.
        int comboWidth = 0;
        // A check box captioned by the label, ticked by the view's state.
        bool check = false;
    };
    struct Panel {
        Panel(std::int32_t n = 0, std::vector<Button> b = {}, std::string t = {})
            : nameId(n), buttons(std::move(b)), text(std::move(t)) {}
        std::int32_t nameId = 0;
        std::vector<Button> buttons;
        std::string text; // an information label, when the panel shows one
    };
    // The user profile's category that holds the buttons' texts and images;
    // without it in the profile no context shows.
    std::int32_t profileId = 0;
    std::int32_t categoryId = 0;
    // When set, the name the category shows in place of its id's text (a
    // category named after the entity it stands for).
    std::string categoryName;
    std::int32_t captionId = 0;
    std::uint32_t contextId = 0;
    bool activate = false;
    // The caption of the shared editing commands shown beside the category
    // in its context group; 0 for none.
    std::int32_t commandsCaptionId = 0;
    std::vector<Panel> panels;

    const Panel* FindPanel(std::int32_t nameId) const {
        for (const Panel& p : panels)
            if (p.nameId == nameId) return &p;
        return nullptr;
    }
};
