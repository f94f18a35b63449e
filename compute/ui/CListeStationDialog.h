// The station picker (739): the station list embedded in a dialog, so that
// the row chosen is an index in the document's station array. OK needs a
// current row (a beep otherwise, and the dialog stays).
#pragma once

#include "ui/GModalDialog.h"

class CStationDocument;
class CStationView;

class CListeStationDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 739;
    static constexpr int kList = 1173;

    // Without a document the current one is listed.
    CListeStationDialog(int* index, QWidget* parent = nullptr, const CStationDocument* document = nullptr);
    ~CListeStationDialog() override;

    CStationView* List() const { return m_pView; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int* m_pIndex;
    const CStationDocument* m_pDocument;
    CStationView* m_pView = nullptr;
};
