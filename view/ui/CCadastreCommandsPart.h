// The drawing view's cadastral commands: the parcel contours of the site
// (6195) and its cadastral modification documents (7149), each opening its
// list dialog over the view's document.
#pragma once

#include "view/CCadView.h"

#include <string>

class CKestDoc;
class QWidget;

class CCadastreCommandsPart : public XViewPart {
public:
    static constexpr const char* kCommandScope = "CadastreCommands";
    static constexpr int kCmdContours = 6195;
    static constexpr int kCmdDMPC = 7149;

    CCadastreCommandsPart(CKestDoc& doc, QWidget* window);

    bool OnViewCommand(int command) override;
    std::string CommandScope() const override { return kCommandScope; }

private:
    CKestDoc& m_doc;
    QWidget* m_pWindow;
};
