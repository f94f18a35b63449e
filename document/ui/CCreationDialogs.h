// The dialogs that complete a new layer or text style before it enters the
// drawing. Each edits the object it is given; OK means the object is
// complete, with a name the document does not hold yet unless the object was
// already the document's.
#pragma once

#include "ui/GDialog.h"

class XCadDoc;
class XLayer;
class XStyle;

class CCreationPlanDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 414;
    static constexpr int kName = 1393, kColour = 1392, kLineType = 1390, kActive = 1144;

    CCreationPlanDialog(XLayer& layer, XCadDoc& doc, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XLayer& m_layer;
    XCadDoc& m_doc;
    bool m_bExisting;
};

class CCreationStyleDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 557;
    static constexpr int kName = 1145, kFont = 1147, kBigFont = 1148, kHeight = 1151, kWidth = 1150,
                         kOblique = 1152, kMirrorH = 1149, kMirrorV = 3817, kVertical = 1154;

    CCreationStyleDialog(XStyle& style, XCadDoc& doc, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XStyle& m_style;
    XCadDoc& m_doc;
    bool m_bExisting;
};

// Installs both dialogs as the document's creation dialogs, over parent.
void InstallCreationDialogs(XCadDoc& doc, QWidget* parent);
