/*
 * Shows the palette as a list of icons under an optional page button, and runs the row that is
 * clicked. The pages, the current page and the display mode live in the list's model, which the
 * list, the bar and the page dialog all change. Loading and drawing are separate steps:
 * LoadPalette or LoadStack fills the model, then Refill builds the icons and the widget's rows
 * from it. Widget rows and model rows share the same index, which is how a click or a tooltip
 * finds its command. After a change of page or mode the bar needs AdjustLayout, since the button's
 * text and presence come from the model.
 */
#include "properties/ui/CCommandBar.h"

#include "document/DocumentMessages.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "platform/gui/Commands.h"
#include "properties/palette/PaletteIcons.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "ui/XMessageBox.h"
#include "ui/controls/BitmapRegistry.h"

#include <QFont>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolTip>

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QImage BuiltIn(unsigned id, int edge) {
    auto* registry = BitmapRegistry::getInstance();
    QImage image = registry ? registry->getResourceBitmap(id, edge) : QImage();
    // A white square stands in for an absent registry or resource, so callers need not test for a
    // null image.
    if (image.isNull()) {
        image = QImage(edge, edge, QImage::Format_ARGB32);
        image.fill(Qt::white);
    }
    return image;
}

QColor ColourOf(std::uint32_t rgb) {
    // Red is in the low byte: 0x00FF8010 gives red 0x10, green 0x80 and blue 0xFF.
    return QColor(rgb & 0xFF, rgb >> 8 & 0xFF, rgb >> 16 & 0xFF);
}

// The icon file rendered square on the item's colour, white when none;
// a null image when no file is found.
QImage GetIconBitmap(const std::string& icon, const std::uint32_t* colour, int edge,
                     const CKestDoc* document) {
    const auto file = FindPaletteIconFile(icon, GetCodeIconFolders(CodificationOf(document)));
    if (file.empty()) return {};
    const QColor background = colour ? ColourOf(*colour) : QColor(Qt::white);
    if (auto* registry = BitmapRegistry::getInstance())
        return registry->getSvgBitmap(file.string(), QSize(edge, edge), background);
    return {};
}

} // namespace

CCmdListBox::CCmdListBox(QWidget* parent) : QListWidget(parent) {
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    // Icon mode on its own lets the user drag the icons about; Static turns that off and must come
    // after setViewMode.
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(true);
}

void CCmdListBox::SetPaletteMode(int mode) {
    m_model.m_nDisplayMode = mode;
    // Edit mode needs no target view, so it is settled before the target is tested.
    if (mode == CPaletteModel::kEditMode) {
        LoadPalette();
        Refill();
        return;
    }
    if (!m_pTarget) return;
    if (m_bDrawingTarget) {
        // With a drawing view, any mode other than the stack becomes the palette mode, whatever
        // was asked for.
        if (mode != CPaletteModel::kStackMode) m_model.m_nDisplayMode = CPaletteModel::kPaletteMode;
        LoadPalette();
    } else if (m_hidePane) {
        m_hidePane();
    }
    Refill();
}

bool CCmdListBox::KeepTarget(XPaletteTarget* target, bool drawingViewer) {
    // The target is stored for a non-drawing viewer as well; the answer tells the callers whether
    // to go on and load a palette. The list does not own the target.
    m_pTarget = target;
    m_bDrawingTarget = drawingViewer;
    // The palette draws only in a drawing viewer.
    if (!drawingViewer && m_hidePane) m_hidePane();
    return drawingViewer;
}

void CCmdListBox::AttachView(XPaletteTarget* target, bool drawingViewer) {
    // In edit mode the palette is reloaded and the view passed in is not kept.
    if (m_model.m_nDisplayMode == CPaletteModel::kEditMode) {
        LoadPalette();
        return;
    }
    if (!KeepTarget(target, drawingViewer)) return;
    if (m_model.m_nDisplayMode != CPaletteModel::kStackMode)
        m_model.m_nDisplayMode = CPaletteModel::kPaletteMode;
    LoadPalette();
}

void CCmdListBox::SetTargetView(XPaletteTarget* target, bool drawingViewer, bool fieldWork) {
    if (!target) {
        m_model.ClearPages();
        clear();
        if (m_hideContextCategories) m_hideContextCategories();
        return;
    }
    if (!KeepTarget(target, drawingViewer)) return;
    // Field work and the stack of open codes keep what the list shows; otherwise the change of
    // view reloads the palette and refills the list.
    if (m_model.m_nDisplayMode != CPaletteModel::kStackMode && !fieldWork)
        SetPaletteMode(CPaletteModel::kPaletteMode);
}

void CCmdListBox::LoadPalette() {
    // The widget stays empty until Refill runs. If the model returns no font, the present one is
    // kept.
    clear();
    if (const auto font =
            m_model.LoadPalette(m_pDocument, kst::document::DocumentOptions().m_bPaletteAvecTexte != 0))
        SetItemFont(font->face, font->height, font->bold != 0);
}

void CCmdListBox::SetItemFont(const std::string& face, int height, bool bold) {
    // An empty face leaves the whole font as it is, height and weight included. Otherwise at most
    // 31 bytes of the name are used, a height of 0 or less keeps Qt's default size, and the hint
    // picks a sans serif when the face is not installed.
    if (face.empty()) return;
    QFont font(Q(face.substr(0, 31)));
    if (height > 0) font.setPixelSize(height);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
}

void CCmdListBox::Refill() {
    setUpdatesEnabled(false);
    clear();
    const auto& options = kst::document::DocumentOptions();
    // The size from the options is held between 16 and 96 pixels: 8 becomes 16 and 200 becomes 96.
    const int edge = std::clamp<int>(options.m_wPaletteTailleIcone, 16, 96);
    const bool labels = options.m_bPaletteAvecTexte != 0;
    std::vector<QIcon> icons;
    // Index 0 is the default icon, so the items of the page are numbered from 1: three items get
    // 1, 2 and 3. A row's m_nImage is an index into this vector, and at() throws if it is out of
    // range.
    icons.emplace_back(QPixmap::fromImage(BuiltIn(kPaletteDefaultIcon, edge)));
    if (!m_model.m_arrPages.empty()) {
        for (auto& item : m_model.GetCurrentItems()) {
            const std::uint32_t* colour = item->m_nColour != kNoPaletteColour ? &item->m_nColour : nullptr;
            QImage image = GetIconBitmap(item->m_strIcon, colour, edge, m_pDocument);
            if (image.isNull())
                image = BuiltIn(BuiltInPaletteIcon(CodificationOf(m_pDocument), item->m_strName), edge);
            item->m_nImage = static_cast<std::int32_t>(icons.size());
            icons.emplace_back(QPixmap::fromImage(image));
        }
    }
    // Runs after the items have their image numbers and before the widget rows are made from the
    // model's rows.
    m_model.RebuildRows();
    setIconSize(QSize(edge, edge));
    if (!m_model.m_arrPages.empty()) {
        for (const auto& row : m_model.CurrentPage().m_arrRows) {
            // Given the list as parent, the item appends itself and is owned by the list, which
            // deletes it on clear().
            new QListWidgetItem(icons.at(static_cast<std::size_t>(row->m_nImage)),
                                Q(m_model.RowLabel(*row, labels)), this);
        }
    }
    setUpdatesEnabled(true);
}

void CCmdListBox::AddCodeItem(const std::string& code) {
    // The code "AR1" becomes the item "AR1:AR1.svg" with an empty macro, at the end of the current
    // page. If the file cannot be saved the user gets the message, but the item stays in the
    // palette in memory.
    m_model.CurrentPage().m_arrItems.push_back(
        std::make_unique<CMacroItem>(code + ":" + code + ".svg", "", CodificationOf(m_pDocument)));
    Refill();
    SavePaletteFile();
}

bool CCmdListBox::SavePaletteFile() {
    if (m_model.SavePaletteFile(m_pDocument)) return true;
    XMessageBoxId(kMbIconExclamation, 53296, DocumentPaletteFile(m_pDocument).string().c_str());
    return false;
}

const CCmdMenuItem* CCmdListBox::RowAt(int index) {
    // Covers an empty palette and the -1 Qt gives for no row. The result points into the current
    // page's rows, so it must not be kept across a refill.
    if (m_model.m_arrPages.empty() || index < 0) return nullptr;
    const auto& rows = m_model.CurrentPage().m_arrRows;
    return static_cast<std::size_t>(index) < rows.size() ? rows[static_cast<std::size_t>(index)].get()
                                                         : nullptr;
}

std::string CCmdListBox::ToolTipAt(const QPoint& point) {
    if (!kst::document::DocumentOptions().m_bPaletteInfoBulles) return {};
    QListWidgetItem* hit = itemAt(point);
    // The qualified call is needed because the local variable named row hides the member function.
    const CCmdMenuItem* row = hit ? RowAt(this->row(hit)) : nullptr;
    if (!row) return {};
    std::string text;
    // Each tab becomes four spaces. Going byte by byte is fine for UTF-8, where a tab never occurs
    // inside a longer character.
    for (char c : row->m_strTooltip)
        text += c == '\t' ? std::string(4, ' ') : std::string(1, c);
    return text;
}

bool CCmdListBox::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QListWidget::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const std::string text = ToolTipAt(help->pos());
    if (text.empty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QListWidgetItem* hit = itemAt(help->pos());
        // The row's rectangle lets Qt hide the tip once the mouse leaves that row. The event is
        // reported as handled in both cases, so the base class never shows a tip of its own.
        QToolTip::showText(help->globalPos(), Q(text), viewport(), hit ? visualItemRect(hit) : QRect());
    }
    return true;
}

void CCmdListBox::mousePressEvent(QMouseEvent* event) {
    // The base class goes first, so that the selection it makes can be cleared below.
    QListWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    QListWidgetItem* hit = itemAt(event->pos());
    if (!hit) return;
    const CCmdMenuItem* row = RowAt(this->row(hit));
    // Deselected so that the same row can be clicked again.
    clearSelection();
    setCurrentItem(nullptr);
    if (!row || !m_pTarget) return;
    // The click may refill the list (a page switch): run a copy of the row.
    const CCmdMenuItem copy = *row;
    RunPaletteRow(m_model, copy, *m_pTarget, m_pDocument);
}

CCommandBar::CCommandBar(QWidget* parent)
    : QWidget(parent), m_pList(new CCmdListBox(this)), m_pButton(new QPushButton(Q(GetString(33550)), this)) {
    m_pList->setObjectName("1");
    m_pButton->setObjectName(QString::number(kPageButton));
    connect(m_pButton, &QPushButton::clicked, this, [this] { OnPageButton(); });
    AdjustLayout();
}

void CCommandBar::LoadPaletteIni() {
    m_pList->clear();
    if (const auto font = m_pList->Model().LoadStack(m_pList->Document()))
        m_pList->SetItemFont(font->face, font->height, font->bold != 0);
    // Comes after the font is set and also when no stack was loaded, so the widget always matches
    // the model.
    m_pList->Refill();
}

void CCommandBar::AdjustLayout() {
    auto& model = m_pList->Model();
    const QRect area = rect();
    if (!model.PageButtonShown()) {
        m_pButton->hide();
        m_pList->setGeometry(area);
        return;
    }
    m_pButton->setText(Q(model.PageButtonText()));
    // The button takes a strip of 38 pixels at the top: in a bar of 200 by 300 the list gets 200
    // by 262, starting at 38.
    m_pButton->setGeometry(area.left(), area.top(), area.width(), 38);
    m_pButton->show();
    m_pList->setGeometry(area.adjusted(0, 38, 0, 0));
}

void CCommandBar::OnPageButton() {
    auto& model = m_pList->Model();
    // The button has three uses: in stack mode it toggles m_bLocate, with a page pending it goes
    // to that page, and otherwise it opens the page list. A pending page is cleared even when it
    // is no longer valid, so the next click opens the list.
    if (model.m_nDisplayMode == CPaletteModel::kStackMode) {
        model.m_bLocate = !model.m_bLocate;
    } else if (model.m_nPendingPage >= 0) {
        if (model.IsValidPage(model.m_nPendingPage)) model.m_nCurrentPage = model.m_nPendingPage;
        model.m_nPendingPage = -1;
        PageChanged();
    } else {
        CListePaletteDialog dialog(*this, this);
        // The dialog sets the page and calls PageChanged itself, so its result is not needed here.
        dialog.Run();
        model.m_nPendingPage = -1;
    }
    AdjustLayout();
}

void CCommandBar::PageChanged() {
    auto& options = kst::document::DocumentOptions();
    // Callers set the model's current page first; it is read from there, stored in the options and
    // written out at once.
    options.m_wPaletteCurMacroList = m_pList->Model().m_nCurrentPage;
    WriteKeyOptions(options);
    // The views refill both palettes on the hint; without them the pane does it.
    if (m_pageChanged)
        m_pageChanged(m_pList->Model().m_nCurrentPage);
    else
        m_pList->Refill();
    AdjustLayout();
}

void CCommandBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    AdjustLayout();
}

CListePaletteDialog::CListePaletteDialog(CCommandBar& bar, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_bar(bar) {}

bool CListePaletteDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList))) {
        // Without the blocker, a selection change during filling could reach OnCommand, which
        // would take it for the user's choice and close the dialog.
        const QSignalBlocker quiet(list);
        for (const auto& page : m_bar.List()->Model().m_arrPages)
            list->addItem(Q(page->m_strName));
    }
    return result;
}

bool CListePaletteDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandId(wParam) == kList &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
        auto& model = m_bar.List()->Model();
        const int row = list ? list->currentRow() : -1;
        // An invalid row leaves the current page as it was, but the page change is still announced
        // and the dialog still closes. The range is tested before the number is narrowed to 16
        // bits.
        if (model.IsValidPage(row)) model.m_nCurrentPage = static_cast<std::int16_t>(row);
        m_bar.PageChanged();
        EndDialog(platform::kIdOk);
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}
