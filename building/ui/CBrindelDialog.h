// The choice of one of the document's sketch networks by name (dialog 402).
#pragma once

#include "building/ui/BuildingAsks.h"
#include "ui/GDialog.h"

class CKestDoc;
class CReseau;
class XDocSketch;

class CBrindelDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 402;
    static constexpr int kListe = 1173;

    explicit CBrindelDialog(QWidget* parent = nullptr) : GDialog(kTemplateId, parent) {}

    // In: the network shown selected, or none; out: the one chosen. Set
    // with the document before DoModal.
    CReseau** m_ppReseau = nullptr;
    XDocSketch* m_pDoc = nullptr;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};
