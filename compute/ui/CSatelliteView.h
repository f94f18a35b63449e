// The satellites the connected GNSS receiver reports, one row per satellite,
// coloured by its type; read only. The field workflow's satellite dialog
// embeds it through AttachToControl; the GNSS links fill and empty the
// document's array.
#pragma once

#include "grids/XRowArray.h"
#include "grids/ui/KestArrayView.h"
#include "settings/XDico.h"

#include <cstdint>
#include <memory>

class CKestDoc;
class XDocFieldBook;
class XDocLinks;

struct XSatelliteViewDico {
    XDico m_dico;
};

class CSatelliteView : private XSatelliteViewDico, public KestArrayView {
public:
    static constexpr int kViewKind = 547;

    explicit CSatelliteView(CKestDoc* doc, QWidget* parent = nullptr);
    ~CSatelliteView() override;

    int BuildColumns();
    void OnInitialUpdate() override;
    void BeginDrawRow(QPainter& dc, int pane, int row) override;
    // Red for type 1, blue for 2, green for any other; white without a satellite.
    std::uint32_t GetRowColor(int record) const;
    bool InsertRowAt(int) override { return false; }
    void SetDocumentModified(bool modified) override;
    bool Sort() override;

protected:
    // The receiver threads empty and refill the document's satellites under
    // m_gnssLock; painting and sorting them hold it too.
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint32_t RowColorLocked(int record) const;

    CKestDoc* m_pKestDoc;
    XDocFieldBook* m_pFieldBook = nullptr;
    XDocLinks* m_pLinks = nullptr;
    std::unique_ptr<XRowArray> m_pSatelliteRows;
};
