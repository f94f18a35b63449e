/*
 * Makes the grid follow a saved column layout: widths, titles, permissions, splits and font are
 * read from m_pLayout, and the user's changes are written back to it. Layout record 0 is the
 * row-title column, grid column -1, so grid column n is record n + 1. The first m_nVisible records
 * are the shown ones; ApplyLayout recounts them and must run after columns are added, hidden or
 * shown. LoadLayout saves a changed layout before letting it go, and the column menu leads to the
 * dialogs that edit it.
 */
#include "grids/ui/XListeViewRsc.h"

#include "grids/XResourceFile.h"
#include "grids/ui/XGridDialogs.h"
#include "platform/gui/Beep.h"
#include "settings/ProgramFolders.h"
#include "ui/XMessageBox.h"
#include "ui/XPopupMenu.h"
#include "ui/controls/XFont.h"

#include <QFontDialog>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

std::string Cut(const std::string& text, std::size_t n) {
    return text.substr(0, n);
}

} // namespace

std::string XListeViewRsc::ContainerPath() {
    return XResourceFile::ProgramContainerPath();
}

// The path is program-wide, not per grid. LoadLayout asks for it each time it builds a layout, so
// a change counts from the next load.
void XListeViewRsc::SetContainerPath(std::string path) {
    XResourceFile::SetProgramContainerPath(std::move(path));
}

// Virtual calls made while this constructor runs, such as OnLayoutApplied from ApplyLayout, reach
// this class's versions and not those of a derived grid, which does not exist yet.
XListeViewRsc::XListeViewRsc(const std::string& layoutName, QWidget* parent) : XListeView(parent) {
    if (!layoutName.empty()) LoadLayout(layoutName);
}

XListeViewRsc::~XListeViewRsc() {
    LoadLayout(std::nullopt);
}

// Without a name it only saves and releases the present layout, which is how the destructor uses
// it. With a name it does the same first, then loads the new layout and applies its font and
// columns.
void XListeViewRsc::LoadLayout(const std::optional<std::string>& name) {
    if (m_pLayout) {
        XWorkSheetRsc& l = *m_pLayout;
        // The live values are narrowed to the layout's 16 bits before the comparison, so like is
        // compared with like. The comparison spares a layout that nobody changed from being marked
        // modified and saved at each close.
        const std::int16_t xs = static_cast<std::int16_t>(m_xs), ys = static_cast<std::int16_t>(m_ys);
        const std::int16_t f0 = static_cast<std::int16_t>(m_firstColumn[0]);
        const std::int16_t f1 = static_cast<std::int16_t>(m_firstColumn[1]);
        if (l.m_nColumnSplit != xs || l.m_nRowSplit != ys || l.m_nFirstColumn[0] != f0 ||
            l.m_nFirstColumn[1] != f1) {
            l.m_nColumnSplit = xs;
            l.m_nRowSplit = ys;
            l.m_nFirstColumn[0] = f0;
            l.m_nFirstColumn[1] = f1;
            l.SetModified();
        }
        if (l.IsModified()) l.Save();
        m_pLayout.reset();
    }
    if (!name) return;
    m_pLayout = std::make_unique<XWorkSheetRsc>(ContainerPath(), *name);
    m_strLoadMessage = m_pLayout->GetLoadError();
    if (!m_strLoadMessage.empty())
        // Told once the grid is up, so that its table view still adds its columns first.
        QTimer::singleShot(0, this, [message = m_strLoadMessage] {
            XMessageBox(kMbIconExclamation, "%s", message.c_str());
        });
    SetGridFontObject(ToQFont(GetGridFont()));
    ApplyLayout();
}

// An empty face name becomes Arial, and a longer one is cut to leave the last byte of lfFaceName
// for the terminator.
QFont XListeViewRsc::ToQFont(const XGridFont& f) {
    XLogFont d;
    d.lfHeight = f.height;
    d.lfWeight = f.weight;
    d.lfItalic = f.italic;
    d.lfUnderline = f.underline;
    d.lfStrikeOut = f.strikeOut;
    const std::string face = f.faceName.empty() ? "Arial" : f.faceName;
    std::memcpy(d.lfFaceName, face.data(), std::min(face.size(), sizeof d.lfFaceName - 1));
    if (d.lfHeight == 0) d.lfHeight = -1;
    return XFont::MakeFont(d);
}

// A Qt font sized in points has no pixel size, so the size is converted at 96 dpi: 10 points give
// 13.33, rounded to 13 and stored as -13, the negative sign meaning character height. Weight is
// reduced to two steps, so a demi-bold font comes back as 400.
XGridFont XListeViewRsc::FromQFont(const QFont& font) {
    XGridFont f;
    const int pixels =
        font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(font.pointSizeF() * 96 / 72 + 0.5);
    f.height = static_cast<std::int16_t>(-pixels);
    f.weight = static_cast<std::int16_t>(font.weight() >= QFont::Bold ? 700 : 400);
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikeOut = font.strikeOut();
    f.faceName = font.family().toStdString().substr(0, 31);
    return f;
}

XGridFont XListeViewRsc::GetGridFont() {
    return m_pLayout ? m_pLayout->GetGridFont() : XGridFont{};
}

// Changes the layout only. The grid goes on drawing with its old font until SetGridFontObject is
// called, as the font command of the column menu does.
void XListeViewRsc::SetGridFont(const XGridFont& font) {
    if (m_pLayout) m_pLayout->SetGridFont(font);
}

// The new column does not count as shown until ApplyLayout has refreshed m_nVisible, so a caller
// can add several and apply once. False means that there is no layout or that AppendColumn refused
// the column.
bool XListeViewRsc::AddColumn(const std::string& title, const std::string& variable,
                              const std::string& format, const std::string& picture, int width,
                              std::uint32_t flags) {
    if (!m_pLayout) return false;
    XWorkSheetColumn c{Cut(title, 39),
                       Cut(variable, 39),
                       Cut(format, 79),
                       Cut(picture, 39),
                       static_cast<std::int16_t>(width),
                       flags};
    return m_pLayout->AppendColumn(c, false);
}

// Turns a record index into a grid column: record 3 gives 2, and record 0 gives -1, the row-title
// column. Without a layout the answer is -2, which no grid column uses.
int XListeViewRsc::FindColumn(const std::string& variable) const {
    return m_pLayout ? m_pLayout->FindColumn(variable) - 1 : -2;
}

// Accepts -1 and hidden columns too: five records allow -1 to 3. The pointer leads into the
// layout, so it must not be kept across LoadLayout.
const XWorkSheetColumn* XListeViewRsc::GetColumn(int column) const {
    if (!m_pLayout || column < -1 || column + 1 >= static_cast<int>(m_pLayout->GetColumnCount()))
        return nullptr;
    return &m_pLayout->Column(static_cast<std::size_t>(column + 1));
}

// Gives 0 for the row-title column and for hidden ones. That refuses what a flag grants, such as
// sorting, but would allow what a flag forbids, such as moving; callers testing a forbidding flag
// must check the range themselves.
std::uint32_t XListeViewRsc::ColumnFlags(int column) const {
    if (column < 0 || column + 1 >= m_nVisible) return 0;
    const XWorkSheetColumn* c = GetColumn(column);
    return c ? c->flags : 0;
}

int XListeViewRsc::GetColumnWidth(int column) {
    if (column + 1 >= m_nVisible || column < -1) return 0;
    const XWorkSheetColumn* c = GetColumn(column);
    return c ? c->width : 0;
}

bool XListeViewRsc::IsColumnResizable(int column) {
    return column >= 0 && column + 1 < m_nVisible && !(ColumnFlags(column) & kColWidthFixed);
}
bool XListeViewRsc::IsColumnMovable(int column) {
    return column >= 0 && column + 1 < m_nVisible && !(ColumnFlags(column) & kColNotMovable);
}
bool XListeViewRsc::IsColumnSortable(int column) {
    return ColumnFlags(column) & kColSortable;
}
bool XListeViewRsc::IsColumnFilterable(int column) {
    return ColumnFlags(column) & kColFilterable;
}
bool XListeViewRsc::IsColumnSearchable(int column) {
    return ColumnFlags(column) & kColSearchable;
}

// The header flags are prohibitions, so a grid without a layout, taken as 0, permits both splits.
void XListeViewRsc::GetSplitPermissions(bool& rowSplit, bool& columnSplit) {
    const std::uint32_t f = m_pLayout ? m_pLayout->m_nFlags : 0;
    rowSplit = !(f & kHdrNoRowSplit);
    columnSplit = !(f & kHdrNoColumnSplit);
}

void XListeViewRsc::GetScrollBarPermissions(bool& horizontal, bool& vertical) {
    const std::uint32_t f = m_pLayout ? m_pLayout->m_nFlags : 0;
    horizontal = !(f & kHdrNoHorizontalBars);
    vertical = !(f & kHdrNoVerticalBars);
}

// Unlike the title, the width of the row-title column (-1) can be set. Nothing is repainted here;
// that is left to the caller.
void XListeViewRsc::SetColumnWidth(int column, int width) {
    if (column + 1 >= m_nVisible || column < -1 || !m_pLayout) return;
    m_pLayout->Column(static_cast<std::size_t>(column + 1)).width = static_cast<std::int16_t>(width);
    m_pLayout->SetModified();
}

void XListeViewRsc::SetColumnTitle(int column, const std::string& text) {
    if (column + 1 >= m_nVisible || column < 0 || !m_pLayout) return;
    m_pLayout->Column(static_cast<std::size_t>(column + 1)).title = Cut(text, 39);
    m_pLayout->SetModified();
}

// Both ends must be shown columns, so neither the row-title record nor a hidden one can be moved
// or displaced by a target beyond the shown columns.
bool XListeViewRsc::MoveColumn(int from, int to) {
    if (!m_pLayout || from < 0 || to < 0 || from + 1 >= m_nVisible || to + 1 >= m_nVisible) return false;
    return m_pLayout->MoveColumn(static_cast<std::size_t>(from + 1), static_cast<std::size_t>(to + 1));
}

std::string XListeViewRsc::GetColumnTitle(int column) {
    if (column + 1 >= m_nVisible || column < 0) return {};
    const XWorkSheetColumn* c = GetColumn(column);
    return c ? c->title : std::string();
}

bool XListeViewRsc::HasGridLines() {
    return !(m_pLayout && (m_pLayout->m_nFlags & kHdrNoGridLines));
}

// Handles direction 0, the horizontal bars 100 and 101, and ignores the rest. With m_nVisible 6
// the columns are 0 to 4, hence the range 0..4.
void XListeViewRsc::UpdateScrollBar(int direction) {
    if (direction != 0) return;
    for (int side = 0; side < 2; ++side)
        if (QScrollBar* bar = ScrollBar(100 + side)) {
            // Without the blocker, setRange and setValue would emit signals as if the user had
            // moved the bar.
            const QSignalBlocker block(bar);
            bar->setRange(0, std::max(m_nVisible - 2, 0));
            bar->setPageStep(1);
            bar->setValue(m_firstColumn[side]);
        }
}

// m_nVisible comes first because the width, title and flag lookups use it as their bound. Split
// positions and first columns are taken from the layout over the live ones, while the first rows
// stay. Without a layout only the row-title column remains.
void XListeViewRsc::ApplyLayout() {
    m_nVisible = m_pLayout ? static_cast<int>(m_pLayout->CountVisibleColumns()) : 1;
    if (m_pLayout) {
        m_xs = m_pLayout->m_nColumnSplit;
        m_ys = m_pLayout->m_nRowSplit;
        const int last = std::max(m_nVisible - 1, 0);
        ScrollTo(0, std::min<int>(m_pLayout->m_nFirstColumn[0], last), m_firstRow[0]);
        ScrollTo(1, std::min<int>(m_pLayout->m_nFirstColumn[1], last), m_firstRow[1]);
    }
    OnLayoutApplied();
    RecalcLayout();
    RedrawPane(-1, true, true);
}

void XListeViewRsc::OnHScroll(int side, int code, int position) {
    setFocus();
    const int pane = side == 0 ? 0 : 1;
    const int last = std::max(m_nVisible - 2, 0);
    int column = m_firstColumn[pane];
    switch (code) {
    case 0:
        --column;
        break;
    case 1:
        ++column;
        break;
    case 2:
    // A page is the pane's width in pixels, which ScrollByPixels turns into a new column through
    // its reference argument. The row is a dummy, as the vertical distance is 0.
    case 3: {
        XGridRect r;
        GetPaneRect(pane, r, false, false);
        int row = 0;
        ScrollByPixels(column, row, code == 3 ? r.Width() : -r.Width(), 0);
        break;
    }
    case 4:
    case 5:
        column = position;
        break;
    case 6:
        column = 0;
        break;
    case 7:
        column = last;
        break;
    default:
        return;
    }
    // The steps above may overshoot, and this clamp brings them back: with m_nVisible 6, a step
    // right from column 4 gives 5 and ends at 4. Updating the bar afterwards puts its thumb on the
    // column really reached.
    ScrollTo(pane, std::clamp(column, 0, last), m_firstRow[pane]);
    UpdateScrollBar(0);
}

// Ctrl is required in either case. For the environment variable only its presence counts, so even
// an empty value turns the mode on.
bool XListeViewRsc::IsMaintainerMode(Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ControlModifier)) return false;
    return IsDeveloperMode() || std::getenv("KESTRANE_MAINTENANCE") != nullptr;
}

// Items of the derived grid come first. Insert is offered when hidden columns exist, for instance
// 8 records with 6 shown; a maintainer gets it regardless, like Hide and Format. If none of these
// three applies, the menu comes back empty, as the font item alone does not justify one.
XPopupMenu XListeViewRsc::BuildColumnMenu(int column, bool maintainer) {
    XPopupMenu menu;
    if (!m_pLayout) return menu;
    AddColumnMenuItems(menu, column);
    const int record = column + 1;
    const bool shown = record < m_nVisible;
    const std::uint32_t flags = record < static_cast<int>(m_pLayout->GetColumnCount())
                                    ? m_pLayout->Column(static_cast<std::size_t>(record)).flags
                                    : 0;
    bool any = false;
    if (static_cast<int>(m_pLayout->GetColumnCount()) > m_nVisible || maintainer) {
        menu.AppendItem(100, "&Insérer...");
        any = true;
    }
    if ((shown && m_nVisible > 1 && !(flags & kColNotHideable)) || maintainer) {
        menu.AppendItem(101, "&Masquer");
        any = true;
    }
    if ((shown && !(flags & kColFormatFixed)) || maintainer) {
        menu.AppendItem(102, "&Format...");
        any = true;
    }
    if (!any && !maintainer) return XPopupMenu{};
    menu.AppendSeparator();
    menu.AppendItem(104, "&Fonte");
    if (maintainer) {
        menu.AppendSeparator();
        menu.AppendItem(103, "&Configuration");
    }
    return menu;
}

// The column menu opens on a title or its border. A layout with kHdrConfigForbidden closes it
// except to a maintainer, while HasColumnMenu returning false closes it to everyone; such clicks
// go to OnGridRightClick like those on the cells.
void XListeViewRsc::OnRightButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) {
    int pane = 0, column = 0, row = 0;
    const int hit = HitTest({point.x(), point.y()}, pane, column, row);
    const bool maintainer = IsMaintainerMode(modifiers);
    const bool onTitle = (hit & (kHitColumnTitle | kHitColumnBorder)) || (row == -1 && column >= 0);
    if (!onTitle || (m_pLayout && (m_pLayout->m_nFlags & kHdrConfigForbidden) && !maintainer) ||
        !HasColumnMenu()) {
        OnGridRightClick(modifiers, point);
        return;
    }
    const XPopupMenu menu = BuildColumnMenu(column, maintainer);
    const int command = menu.TrackCommand(this, mapToGlobal(point));
    if (command) RunColumnMenuCommand(command, column + 1, pane, column);
}

bool XListeViewRsc::RunInsertDialog(std::optional<int> position) {
    if (!m_pLayout) return false;
    XInsertWSheet dialog(*m_pLayout, position, this);
    return dialog.DoModal() == platform::kIdOk;
}

// Here record is the layout index and column the grid number, one lower. Commands that may change
// which columns are shown end in ApplyLayout; format and font only repaint.
void XListeViewRsc::RunColumnMenuCommand(int command, int record, int pane, int column) {
    if (!m_pLayout) return;
    switch (command) {
    case 100:
        if (RunInsertDialog(record)) ApplyLayout();
        break;
    case 101:
        // Record 0 holds the row titles and can't be hidden, but a maintainer's menu offers Hide
        // there too, hence the beep.
        if (record >= 1) {
            m_pLayout->SetColumnVisible(static_cast<std::size_t>(record), false, -1);
            ApplyLayout();
        } else {
            platform::Beep();
        }
        break;
    case 102: {
        // The lower bound is applied before the cast, since -1 as std::size_t would become a huge
        // index.
        XFormatWSheet dialog(*m_pLayout, static_cast<std::size_t>(std::max(record, 0)), this);
        if (dialog.DoModal() == platform::kIdOk) {
            m_pLayout->SetModified();
            RedrawPane(-1, true, true);
        }
        break;
    }
    // The dialog's result is not consulted: however it closes, the layout is marked modified and
    // applied again.
    case 103: {
        XConfigWSheet dialog(*m_pLayout, this);
        dialog.DoModal();
        m_pLayout->SetModified();
        ApplyLayout();
        break;
    }
    case 104: {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, ToQFont(GetGridFont()), this);
        if (ok) {
            SetGridFont(FromQFont(font));
            // The font is read back from the layout instead of using the chosen one directly, so
            // the grid shows at once what the stored form will give at the next load.
            SetGridFontObject(ToQFont(GetGridFont()));
            RedrawPane(-1, true, true);
        }
        break;
    }
    // Other numbers belong to items a derived grid added. It receives the column's variable name,
    // which holds even if columns change places, or an empty string when the record doesn't exist.
    default: {
        const XWorkSheetColumn* c = record >= 0 && record < static_cast<int>(m_pLayout->GetColumnCount())
                                        ? GetColumn(record - 1)
                                        : nullptr;
        OnColumnMenuCommand(command, c ? c->variable : std::string());
        break;
    }
    }
}
