// The station picker (739): the document's stations in their order, so
// that the row chosen is an index in the document's station array.
#pragma once

#include "ui/XPickListDialog.h"

class CStationDocument;
class CStationVavo;

class CListeStationDialog : public XPickListDialog {
public:
    static constexpr unsigned kTemplateId = 739;

    // Without a document the current one is listed.
    CListeStationDialog(int* index, QWidget* parent = nullptr, const CStationDocument* document = nullptr);

    // The line of one station: its name and plane coordinates.
    static std::string Line(const CStationVavo& station);

protected:
    std::vector<std::string> Lines() const override;

private:
    const CStationDocument* m_pDocument;
};
