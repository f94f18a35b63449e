// The wizard "Extraction de points": what to extract (point entities, an
// attributed block or a symbol), from which layers, how the points are
// numbered and where their altitudes come from. It writes the extraction's
// parameters on OK; the page-0 buttons are the only way past page 0.
#pragma once

#include "grids/ui/GAssistant.h"
#include "surfaces/ui/PointExtraction.h"

class CKestDoc;

class CDessinExtractionPointDialog : public GAssistant {
public:
    static constexpr unsigned kTemplateId = 8526, kFirstPage = 8527;
    static constexpr unsigned kTitle = 25171;
    static constexpr int kExtractPoints = 11220, kExtractAttributed = 34801, kExtractSymbol = 4743;
    static constexpr int kAttributedList = 11221, kSymbolList = 2452, kLayerList = 11222;
    static constexpr int kFirstNumber = 1104, kByCounter = 1431, kByText = 1457, kByAttribute = 3379;
    static constexpr int kNumberLayer = 1422, kNumberTag = 3514;
    static constexpr int kZOfEntity = 11223, kZByText = 3280, kZByAttribute = 3378;
    static constexpr int kAltitudeLayer = 3281, kAltitudeTag = 3653;
    static constexpr int kAttributedPreview = 3073, kSymbolPreview = 3074;

    CDessinExtractionPointDialog(CKestDoc& doc, XPointExtraction& parameters, const XExtractionGroups& groups,
                                 QWidget* parent = nullptr);

    bool ShowPage(int page) override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillLayerList();
    // Modes 2 and 3: the layers of the chosen block's references, and for
    // mode 2 the tags of its attribute definitions.
    void ChooseBlock(std::int16_t mode, int listId);
    // The block of the list's entry in its preview, when the preview is there.
    void ShowBlockPreview(int listId, int previewId);

    CKestDoc& m_doc;
    XPointExtraction& m_params;
    const XExtractionGroups& m_groups;
    std::vector<CObjectByLayer> m_textLayers;
};
