#include "properties/layers/CLevelRows.h"

#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "entities/XEntity.h"
#include "entities/XEntityLayer.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <numeric>
#include <unordered_set>

using namespace platform::drawing;

namespace {

const std::vector<LevelColumn> kDwgColumns{{"Status", 25}, {"On", 25},      {"Gelé", 25},
                                           {"Lock", 25},   {"Couleur", 35}, {"Nom", 350}};
const std::vector<LevelColumn> kDgnColumns{{"", 25},        {"On", 25}, {"Gelée", 25}, {"Lock", 25},
                                           {"Couleur", 35}, {"N°", 35}, {"Nom", 320}};

// 0x00BBGGRR of the drawing palette to 0x00RRGGBB.
std::uint32_t FromPalette(std::uint32_t bgr) {
    return ((bgr & 0xff) << 16) | (bgr & 0xff00) | ((bgr >> 16) & 0xff);
}

int Flagged(bool first, bool second) {
    return first == second ? 0 : first ? -1 : 1;
}

} // namespace

CLevelRows::CLevelRows(Database* dwg) : m_pDwg(dwg) {}

CLevelRows::CLevelRows(DgnDatabase* dgn, std::vector<DgElementId> levels)
    : m_pDgn(dgn), m_levelTable(std::move(levels)) {}

const std::vector<LevelColumn>& CLevelRows::Columns() const {
    return IsDwgMode() ? kDwgColumns : kDgnColumns;
}

bool CLevelRows::FillList() {
    if (std::exchange(m_bSkipNextFill, false)) return false;
    m_dwgRows.clear();
    m_dgnRows.clear();
    m_bNameCellClicked = false;
    if (m_pDwg) {
        try {
            GenerateUsageData(*m_pDwg);
            m_dwgRows = m_pDwg->Open<SymbolTable>(m_pDwg->LayerTableId())->Records();
        } catch (const DrawingError&) {
            // A drawing without a layer table lists nothing.
        }
    } else if (m_pDgn) {
        for (DgElementId id : m_levelTable.empty() ? m_pDgn->Levels() : m_levelTable)
            if (!id.IsErased() && id.IsValid()) m_dgnRows.push_back(id);
    }
    // The rows of this fill are what they are: a record found missing before
    // asks nothing more.
    m_bRefill = false;
    Sort(NameColumn(), true);
    return true;
}

std::optional<CLevelRows::Flags> CLevelRows::Read(std::size_t row) {
    Flags f;
    try {
        if (m_pDwg) {
            const ObjectId id = m_dwgRows.at(row);
            const auto layer = id.Open<LayerTableRecord>();
            f.current = id == m_pDwg->Clayer();
            f.inUse = layer->IsInUse();
            f.off = layer->IsOff();
            f.frozen = layer->IsFrozen();
            f.locked = layer->IsLocked();
            f.colorIndex = layer->Color();
            static const GsDevice::Palette palette = GsDevice::StandardPalette(0xffffff);
            f.rgb = FromPalette(palette.at(static_cast<std::size_t>(std::clamp<int>(f.colorIndex, 0, 255))));
            f.name = layer->Name();
        } else if (m_pDgn) {
            const DgElementId id = m_dgnRows.at(row);
            const auto level = id.Open<DgLevelTableRecord>();
            f.current = id == m_pDgn->ActiveLevelId();
            f.off = level->m_hidden;
            f.frozen = level->m_frozen;
            f.locked = level->m_readOnly;
            f.number = level->m_number;
            f.colorIndex = static_cast<int>(level->m_color & 0xff);
            f.rgb = m_pDgn->ColorAt(f.colorIndex);
            f.name = level->m_name;
        } else {
            return std::nullopt;
        }
    } catch (const DrawingError&) {
        m_bRefill = true;
        return std::nullopt;
    }
    return f;
}

std::optional<LevelCell> CLevelRows::Cell(std::size_t row, int column) {
    if (row >= RowCount() || column < 0 || column >= ColumnCount()) return std::nullopt;
    const auto f = Read(row);
    if (!f) return std::nullopt;
    LevelCell cell;
    switch (column) {
    case 0:
        if (f->current)
            cell.icon = LevelIcon::Current;
        else if (f->inUse || !IsDwgMode())
            cell.icon = LevelIcon::InUse;
        break;
    case 1:
        cell.icon = f->off ? LevelIcon::Off : LevelIcon::On;
        break;
    case 2:
        cell.icon = f->frozen ? LevelIcon::Frozen : LevelIcon::Thawed;
        break;
    case 3:
        cell.icon = f->locked ? LevelIcon::Locked : LevelIcon::Unlocked;
        break;
    case 4:
        cell.swatch = f->rgb;
        cell.text = std::to_string(f->colorIndex);
        break;
    default:
        cell.text = column == NameColumn() ? f->name : std::to_string(f->number);
        break;
    }
    return cell;
}

void CLevelRows::Sort(int column, bool ascending) {
    const std::size_t n = RowCount();
    // One reading of each record per sort: the keys live only while it runs.
    struct Key {
        std::optional<Flags> flags;
        QCollatorSortKey name;
    };
    QCollator collator{QLocale(QLocale::French, QLocale::France)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<Key> keys;
    keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto f = Read(i);
        QCollatorSortKey key = collator.sortKey(f ? QString::fromStdString(f->name) : QString());
        keys.push_back({std::move(f), std::move(key)});
    }
    const bool dwg = IsDwgMode();
    auto compare = [&](const Key& a, const Key& b) -> int {
        const Flags &x = *a.flags, &y = *b.flags;
        if (column == 0 && dwg) return Flagged(x.inUse, y.inUse);
        if (column == 1) return Flagged(x.off, y.off);
        if (column == 2) return Flagged(x.frozen, y.frozen);
        if (column == 3) return Flagged(x.locked, y.locked);
        if (column == NameColumn()) return a.name.compare(b.name);
        // The highest number first in the ascending order; equal numbers
        // equal, so that the order is one.
        if (column == 5 && !dwg) return x.number == y.number ? 0 : x.number > y.number ? -1 : 1;
        return 0;
    };
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
        const Key &a = keys[i], &b = keys[j];
        if (!a.flags || !b.flags) return a.flags.has_value() && !b.flags.has_value();
        const int c = compare(a, b);
        return ascending ? c < 0 : c > 0;
    });
    if (dwg) {
        std::vector<ObjectId> rows;
        for (std::size_t i : order)
            rows.push_back(m_dwgRows[i]);
        m_dwgRows = std::move(rows);
    } else {
        std::vector<DgElementId> rows;
        for (std::size_t i : order)
            rows.push_back(m_dgnRows[i]);
        m_dgnRows = std::move(rows);
    }
}

bool CLevelRows::Invert(std::size_t row, Toggle toggle) {
    if (row >= RowCount()) return false;
    try {
        if (m_pDwg) {
            auto layer = m_dwgRows[row].Open<LayerTableRecord>(OpenMode::ForWrite);
            if (toggle == Toggle::On) layer->SetIsOff(!layer->IsOff());
            if (toggle == Toggle::Freeze) layer->SetIsFrozen(!layer->IsFrozen());
            if (toggle == Toggle::Lock) layer->SetIsLocked(!layer->IsLocked());
        } else if (m_pDgn) {
            auto level = m_dgnRows[row].Open<DgLevelTableRecord>(DgOpenMode::ForWrite);
            if (toggle == Toggle::On) level->m_hidden = !level->m_hidden;
            if (toggle == Toggle::Freeze) level->m_frozen = !level->m_frozen;
            if (toggle == Toggle::Lock) level->m_readOnly = !level->m_readOnly;
        }
        return true;
    } catch (const DrawingError&) {
        m_bRefill = true;
        return false;
    }
}

void CLevelRows::AfterEdit(bool regenerate) {
    // The document's reading ends with hint 47, which fills the rows again:
    // the rows, their selection and scroll survive the dialog's own edit.
    m_bSkipNextFill = true;
    if (!m_pDoc) return;
    m_pDoc->LoadLayersFromDatabase();
    if (regenerate) m_pDoc->UpdateAllViews(nullptr, 9);
}

CLevelRows::ClickResult CLevelRows::Click(std::size_t row, int column) {
    if (row >= RowCount() || column < 0 || column >= ColumnCount()) return ClickResult::Nothing;
    // A record that no longer opens takes no edit and keeps the flag as
    // a click that hits nothing does.
    if (!Read(row)) return ClickResult::Nothing;
    m_bNameCellClicked = false;
    if (column == NameColumn()) {
        m_bNameCellClicked = true;
        return ClickResult::NameCell;
    }
    if (column < 1 || column > 3) return ClickResult::Nothing;
    const Toggle toggle = column == 1 ? Toggle::On : column == 2 ? Toggle::Freeze : Toggle::Lock;
    if (!Invert(row, toggle)) return ClickResult::Nothing;
    AfterEdit(toggle != Toggle::Lock);
    return toggle == Toggle::On       ? ClickResult::ToggledOn
           : toggle == Toggle::Freeze ? ClickResult::ToggledFreeze
                                      : ClickResult::ToggledLock;
}

bool CLevelRows::DoubleClick(std::size_t row) {
    return m_bNameCellClicked && OnSetCurrent(row);
}

void CLevelRows::ToggleRows(const std::vector<std::size_t>& rows, Toggle toggle) {
    for (std::size_t row : rows)
        Invert(row, toggle);
    AfterEdit(toggle != Toggle::Lock);
}

bool CLevelRows::OnSetCurrent(std::size_t row) {
    if (row >= RowCount() || !Read(row)) return false;
    XEntityLayer* layer = nullptr;
    try {
        if (m_pDwg) {
            m_pDwg->SetClayer(m_dwgRows[row]);
            if (m_pDoc) layer = m_pDoc->FindLayerById(m_dwgRows[row]);
        } else if (m_pDgn) {
            m_pDgn->SetActiveLevelId(m_dgnRows[row]);
            if (m_pDoc) layer = m_pDoc->FindLayerByDgnLevel(m_dgnRows[row]);
        }
    } catch (const DrawingError&) {
        m_bRefill = true;
        return false;
    }
    if (auto* docLayer = dynamic_cast<XLayer*>(layer); docLayer && m_pDoc) m_pDoc->SetCurrentLayer(docLayer);
    return true;
}

std::string CLevelRows::UpdateTitle() {
    std::string title = std::to_string(RowCount()) + (RowCount() > 1 ? " niveaux" : " niveau");
    try {
        if (m_pDwg) {
            std::string name;
            if (auto* record = dynamic_cast<SymbolTableRecord*>(m_pDwg->Lookup(m_pDwg->Clayer().GetHandle())))
                name = record->Name();
            title += " - Plan courant : " + name;
        } else if (m_pDgn) {
            const auto level = m_pDgn->Open<DgLevelTableRecord>(m_pDgn->ActiveLevelId());
            title += " - Plan courant : " + std::to_string(level->m_number) + ":" + level->m_name;
        }
    } catch (const DrawingError&) {
        // No active level: the count alone.
    }
    return title;
}

std::vector<std::size_t> CLevelRows::RowsOfSelection(const std::vector<XEntity*>& selection) const {
    std::vector<std::size_t> rows;
    if (selection.empty()) return rows;
    // One set of the layers picked, then one look per row.
    std::unordered_set<Handle> dwgLayers;
    std::unordered_set<DgElementId> dgnLevels;
    for (const XEntity* e : selection) {
        if (!e || !e->m_pLayer) continue;
        if (m_pDwg)
            dwgLayers.insert(e->m_pLayer->GetDwgLayerId().GetHandle());
        else
            dgnLevels.insert(e->m_pLayer->GetDgnLevelId());
    }
    for (std::size_t i = 0; i < RowCount(); ++i)
        if (m_pDwg ? dwgLayers.count(m_dwgRows[i].GetHandle()) != 0 : dgnLevels.count(m_dgnRows[i]) != 0)
            rows.push_back(i);
    return rows;
}
