/*
 * A table of the document's satellites, one row each, coloured by satellite system. The rows are
 * not copied: an adapter exposes the document's own vector to the base view. Painting, sorting and
 * row colours therefore take the document's GNSS lock, and code that runs inside a paint must use
 * the variant that expects the lock to be held already.
 */
#include "compute/ui/CSatelliteView.h"

#include "document/CSatellite.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"

#include <QPainter>

#include <mutex>

namespace {

// The document's satellites, owned by its vector of unique pointers.
class XSatelliteRows : public XRowArray {
public:
    // Keeps a reference to the list, which must outlive this adapter.
    explicit XSatelliteRows(std::vector<std::unique_ptr<CSatellite>>& list) : m_list(list) {}
    std::size_t GetCount() const override { return m_list.size(); }
    // An index past the end or an empty slot returns false and selects nothing.
    bool SelectRowObject(XDico& dico, const std::string& category, std::size_t index) override {
        return index < m_list.size() && m_list[index] &&
               dico.SetCategory(category.c_str(), m_list[index].get());
    }
    // The order must name each index exactly once, since the pointers are moved out as it is read.
    // For three rows, 2, 0, 1 puts the third satellite first.
    void Reorder(const std::vector<std::size_t>& order) override {
        std::vector<std::unique_ptr<CSatellite>> reordered;
        for (std::size_t i : order)
            if (i < m_list.size()) reordered.push_back(std::move(m_list[i]));
        if (reordered.size() == m_list.size()) m_list = std::move(reordered);
    }
    // Removing and moving rows do nothing here; the view cannot change the list that way.
    void RemoveRow(std::size_t) override {}
    void MoveRow(std::size_t, std::size_t) override {}

private:
    std::vector<std::unique_ptr<CSatellite>>& m_list;
};

struct Column {
    const char* title;
    const char* variable;
    int options;
};

const Column kColumns[] = {{"Prn", "PRN", 9},    {"Az", "AZ", 1},      {"Elv", "ELEV", 1},   {"Ca", "CA", 1},
                           {"Ca/L1", "CAL1", 1}, {"Ca/L2", "CAL2", 1}, {"Stat", "STATUS", 1}};

// Red is in the low byte: 0x0000FF gives pure red and 0xFF0000 pure blue.
QColor FromColourRef(std::uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

} // namespace

CSatelliteView::CSatelliteView(CKestDoc* doc, QWidget* parent)
    : KestArrayView(kViewKind, "SATELLITE", &m_dico, parent), m_pKestDoc(doc), m_pFieldBook(FieldBookOf(doc)),
      m_pLinks(LinksOf(doc)) {
    XDocLinks* links = LinksOf(doc);
    SetViewClassName("CSatelliteView");
    SetCategory("SATELLITE");
    SetDocument(FieldBookOf(doc));
    BuildColumns();
    // Without links there is no vector to show, so the view keeps its columns but gets no rows.
    if (links) {
        m_pSatelliteRows = std::make_unique<XSatelliteRows>(links->m_arSatellites);
        OnInitialUpdate();
    }
}

CSatelliteView::~CSatelliteView() = default;

int CSatelliteView::BuildColumns() {
    int added = 0;
    for (const Column& c : kColumns)
        if (AddColumn(c.title, c.variable, "0", "", 51, c.options)) ++added;
    if (added > 0) ApplyLayout();
    return added;
}

void CSatelliteView::OnInitialUpdate() {
    // The array is set only when it is not already the current one, so a repeated call does not
    // attach it again.
    if (m_pSatelliteRows && GetArray() != m_pSatelliteRows.get()) SetArray(m_pSatelliteRows.get());
    KestArrayView::OnInitialUpdate();
}

// Takes the lock itself, so it must not be called from the drawing code, where paintEvent already
// holds it.
std::uint32_t CSatelliteView::GetRowColor(int record) const {
    if (!m_pKestDoc) return 0xFFFFFF;
    std::lock_guard lock(m_pLinks->m_gnssLock);
    return RowColorLocked(record);
}

// The caller must hold the GNSS lock. A record out of range or an empty slot gives white.
std::uint32_t CSatelliteView::RowColorLocked(int record) const {
    if (!m_pKestDoc || !GetArray() || record < 0 ||
        static_cast<std::size_t>(record) >= m_pLinks->m_arSatellites.size())
        return 0xFFFFFF;
    const CSatellite* s = m_pLinks->m_arSatellites[static_cast<std::size_t>(record)].get();
    if (!s) return 0xFFFFFF;
    // System 1 is red, system 2 blue and any other green.
    return s->m_nSysteme == 1 ? 0x0000FF : s->m_nSysteme == 2 ? 0xFF0000 : 0x00FF00;
}

void CSatelliteView::BeginDrawRow(QPainter& dc, int pane, int row) {
    KestArrayView::BeginDrawRow(dc, pane, row);
    // row counts from the first record of the pane: with first record 10, row 3 is record 13.
    // Panes below 2 use the position of pane 0, the others that of pane 2.
    dc.setBackground(FromColourRef(RowColorLocked(m_rows.GetFirstRecord(pane >= 2 ? 2 : 0) + row)));
}

void CSatelliteView::paintEvent(QPaintEvent* event) {
    if (!m_pKestDoc) {
        KestArrayView::paintEvent(event);
        return;
    }
    // Held for the whole paint, so the satellites cannot change between two rows for code that
    // takes the same lock.
    std::lock_guard lock(m_pLinks->m_gnssLock);
    KestArrayView::paintEvent(event);
}

bool CSatelliteView::Sort() {
    if (!m_pKestDoc) return KestArrayView::Sort();
    std::lock_guard lock(m_pLinks->m_gnssLock);
    return KestArrayView::Sort();
}

// Setting marks both the document and its data as modified; clearing resets only the data mark and
// leaves the document's flag as it is.
void CSatelliteView::SetDocumentModified(bool modified) {
    if (!m_pKestDoc) return;
    if (modified) m_pFieldBook->SetModifiedFlag(true);
    m_pFieldBook->m_bDataModified = modified;
}
