/*
 * Shows one page of a temporary PDF in a label that is placed by hand under the combo. A paint
 * calls UpdatePicture, which takes the page from m_cached or from RenderSelected, places the label
 * and sets its pixmap. Since rendering lets the window handle events, the flags m_bInPaint,
 * m_bRenderPending and m_bRendering keep it out of paints and stop a second one from starting
 * inside the first. SetFile owns the PDF on disk and deletes it when another path replaces it.
 */
#include "cad/ui/CExport2PDFPreview.h"

#include "cad/exchange/Pdf2Bmp.h"
#include "document/XProgramWait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

CExport2PDFPreview::CExport2PDFPreview(QWidget* parent) : QDialog(parent) {
    setWindowTitle("PDF Preview");
    setSizeGripEnabled(true);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Layout :"));
    m_pCombo = new QComboBox;
    m_pCombo->setObjectName("1113");
    top->addWidget(m_pCombo, 1);
    m_pSlow = new QCheckBox("Slow update mode");
    m_pSlow->setObjectName("34650");
    top->addWidget(m_pSlow);
    m_pPicture = new QLabel(this);
    m_pPicture->setObjectName("34649");
    m_pPicture->setScaledContents(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addStretch(1);
    // The label is in no layout; UpdatePicture sets its geometry, and the stretch above leaves it
    // the room.
    m_pPicture->move(0, 40);
    resize(500, 600);
    connect(m_pCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        DropBitmap();
        update();
    });
    connect(m_pSlow, &QCheckBox::toggled, this, [this](bool on) {
        m_bSlowUpdate = on;
        update();
    });
}

CExport2PDFPreview::~CExport2PDFPreview() {
    // An empty path differs from that of any file held, so SetFile deletes the file.
    SetFile(std::string());
}

void CExport2PDFPreview::SetFile(const std::string& pdfPath) {
    // Setting the same path again keeps the file and only drops the bitmap, so the page is read
    // anew.
    if (pdfPath != m_strPdf && !m_strPdf.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_strPdf, ec);
    }
    m_strPdf = pdfPath;
    DropBitmap();
}

void CExport2PDFPreview::SetLayouts(const std::vector<std::string>& names) {
    m_layouts = names;
    // Filling the combo would otherwise fire currentIndexChanged midway; the bitmap is dropped
    // once, below, instead.
    const QSignalBlocker block(m_pCombo);
    m_pCombo->clear();
    for (const std::string& n : names)
        m_pCombo->addItem(QString::fromStdString(n));
    m_pCombo->setCurrentIndex(names.empty() ? -1 : 0);
    DropBitmap();
}

void CExport2PDFPreview::SetSlowUpdate(bool on) {
    // Going through the check box keeps it and m_bSlowUpdate in step, as its toggled handler sets
    // the flag.
    m_pSlow->setChecked(on);
}

void CExport2PDFPreview::DropBitmap() {
    // A null image is what tells UpdatePicture to render again.
    m_cached = QImage();
}

QImage CExport2PDFPreview::RenderSelected(int width, int height) {
    if (m_strPdf.empty() || m_pCombo->currentIndex() < 0) return {};
    // Pages count from 1 and are expected in the order of the names given to SetLayouts: combo
    // index 0 is page 1.
    const int page = m_pCombo->currentIndex() + 1;
    Pdf2Bmp bmp(width, height, m_strPdf, std::to_string(page));
    // The window answers while Poppler draws, and a paint it handles then
    // starts no second drawing.
    if (m_bRendering) return {};
    m_bRendering = true;
    {
        XProgramWait wait("Aperçu de la page " + std::to_string(page));
        bmp.SetKeepWaiting(wait.Callback());
        bmp.renderWithModules();
    }
    m_bRendering = false;
    ++m_nRenders;
    m_nLastPage = page;
    if (bmp.Image().isNull()) return {};
    // Kept for PlacePreview, which needs the page's proportions; a failed rendering leaves the
    // former ones in place.
    m_nBitmapWidth = static_cast<int>(bmp.resultWidth());
    m_nBitmapHeight = static_cast<int>(bmp.resultHeight());
    return bmp.Image();
}

QRect CExport2PDFPreview::PictureGeometry() const {
    return m_pPicture->geometry();
}

void CExport2PDFPreview::UpdatePicture() {
    if (m_bMovingOrSizing || m_bRendering) return;
    // A page is not drawn inside a paint: the window goes on answering while
    // Poppler draws, which a paint under way cannot allow. The drawing comes
    // right after it.
    if (m_bInPaint && (m_bSlowUpdate || m_cached.isNull())) {
        // Several paints before the timer fires share one drawing. The flag is cleared before the
        // drawing starts, so a later paint can ask for another.
        if (!m_bRenderPending) {
            m_bRenderPending = true;
            QTimer::singleShot(0, this, [this] {
                m_bRenderPending = false;
                UpdatePicture();
            });
        }
        return;
    }
    if (!m_bSlowUpdate && m_cached.isNull()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize desktop = screen ? screen->size() : QSize(1920, 1080);
        m_cached = RenderSelected(desktop.width(), desktop.height());
    }
    const int top = m_pCombo->geometry().bottom() + 8;
    const XPreviewPlacement at = PlacePreview(width(), height(), top, m_nBitmapWidth, m_nBitmapHeight);
    m_pPicture->setGeometry(at.left, at.top, at.width, at.height);
    QImage content = m_bSlowUpdate ? RenderSelected(at.width, at.height) : m_cached;
    if (!content.isNull() && content.size() != QSize(at.width, at.height))
        content = content.scaled(at.width, at.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_pPicture->setPixmap(content.isNull() ? QPixmap() : QPixmap::fromImage(content));
}

void CExport2PDFPreview::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    m_bInPaint = true;
    UpdatePicture();
    m_bInPaint = false;
}

// By default a resize only stretches the cached page to the new size; in slow update mode the page
// is rendered again.
void CExport2PDFPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    update();
}
