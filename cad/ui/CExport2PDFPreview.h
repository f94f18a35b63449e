// "PDF Preview": the pages of the exported PDF, one layout at a time (combo
// 1113 "Layout :", picture 34649, check box 34650 "Slow update mode"). By
// default the page is rendered once at the desktop's size and stretched to
// the picture; in slow update mode it is rendered again at the picture's
// size on every paint. The window deletes its temporary PDF when the file
// changes and when it goes.
#pragma once

#include <QDialog>
#include <QImage>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;

class CExport2PDFPreview : public QDialog {
public:
    explicit CExport2PDFPreview(QWidget* parent = nullptr);
    ~CExport2PDFPreview() override;

    // A new path deletes the current file (when there is one) first.
    void SetFile(const std::string& pdfPath);
    void SetLayouts(const std::vector<std::string>& names);
    const std::string& File() const { return m_strPdf; }
    int BitmapWidth() const { return m_nBitmapWidth; }
    int BitmapHeight() const { return m_nBitmapHeight; }
    // How many pages were rendered, the page last rendered (from 1), and
    // where the picture was placed at the last paint.
    int m_nRenders = 0;
    int m_nLastPage = 0;
    QRect PictureGeometry() const;
    void SetSlowUpdate(bool on);
    // The work of a paint, callable without a screen.
    void UpdatePicture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage RenderSelected(int width, int height);
    void DropBitmap();

    std::vector<std::string> m_layouts;
    std::string m_strPdf;
    QImage m_cached;
    int m_nBitmapWidth = 210, m_nBitmapHeight = 297;
    bool m_bSlowUpdate = false;
    bool m_bMovingOrSizing = false;
    bool m_bRendering = false;     // Poppler draws a page now
    bool m_bInPaint = false;       // within paintEvent
    bool m_bRenderPending = false; // a drawing asked for by a paint, to come
    QComboBox* m_pCombo = nullptr;
    QLabel* m_pPicture = nullptr;
    QCheckBox* m_pSlow = nullptr;
};
