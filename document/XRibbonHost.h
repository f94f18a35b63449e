// The ribbon as the domain folders change it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CKestDoc;

class XRibbonHost {
public:
    virtual ~XRibbonHost() = default;

    // The ribbon after a link started or stopped.
    virtual void RebuildRibbon(int reason) = 0;
    // The text of a main-panel button found by its id.
    virtual void SetRibbonButtonText(std::uint32_t button, const std::string& text) = 0;
    // The ribbon shows the categories of the document (or none) and of a
    // view's kind and mode; with hideContext the context categories go.
    virtual void UpdateRibbonCategories(CKestDoc* doc, int viewKind, bool hideContext, int viewMode) = 0;
    // The themes of the loaded codification, for the code pickers.
    virtual void SetThemeList(const std::vector<std::string>& themes) = 0;
};
