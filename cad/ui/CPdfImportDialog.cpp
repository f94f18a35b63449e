#include "cad/ui/CPdfImportDialog.h"

#include "document/XProgramWait.h"
#include "media/XPdfPages.h"
#include "platform/gui/FileDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdio>

CPdfImportDialog::CPdfImportDialog(const XPdfPages& pages, const std::string& path, QWidget* parent)
    : QDialog(parent), m_pages(pages), m_path(path) {
    setWindowTitle(QStringLiteral("Importer une page PDF"));
    auto* form = new QFormLayout;
    m_page = new QSpinBox(this);
    m_page->setRange(1, std::max(1, pages.PageCount()));
    form->addRow(QStringLiteral("Page :"), m_page);
    m_dpi = new QSpinBox(this);
    m_dpi->setRange(50, 1200);
    m_dpi->setValue(200);
    m_dpi->setSuffix(QStringLiteral(" points par pouce"));
    form->addRow(QStringLiteral("Résolution :"), m_dpi);
    m_scale = new QSpinBox(this);
    m_scale->setRange(1, 1000000);
    m_scale->setValue(500);
    m_scale->setPrefix(QStringLiteral("1/"));
    form->addRow(QStringLiteral("Échelle du plan :"), m_scale);
    m_size = new QLabel(this);
    form->addRow(m_size);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Importer"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    for (QSpinBox* box : {m_page, m_dpi, m_scale})
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this, [this] { ShowSize(); });
    ShowSize();
}

void CPdfImportDialog::ShowSize() {
    const XPdfPageSize size = m_pages.PageSize(m_page->value() - 1);
    const double mmPerPoint = 25.4 / 72;
    const double w = size.widthPt * mmPerPoint, h = size.heightPt * mmPerPoint;
    const double ground = m_scale->value() / 1000.0;
    const double pixels = size.widthPt / 72 * m_dpi->value() * (size.heightPt / 72 * m_dpi->value());
    char text[256];
    std::snprintf(text, sizeof text, "Page de %.0f × %.0f mm, soit %.1f × %.1f m sur le terrain.", w, h,
                  w * ground, h * ground);
    QString shown = QString::fromUtf8(text);
    if (pixels > double(XPdfPages::kMaxPixels))
        shown += QStringLiteral("\nCette résolution est trop élevée pour cette page.");
    m_size->setText(shown);
}

XPdfImportChoice CPdfImportDialog::Choice() const {
    XPdfImportChoice c;
    c.path = m_path;
    c.page = m_page->value() - 1;
    c.dpi = m_dpi->value();
    c.scale = m_scale->value();
    return c;
}

std::optional<XPdfImportChoice> RunPdfImportDialog(QWidget* parent) {
    platform::OpenFileRequest request;
    request.filter = "Fichiers PDF|*.pdf|Tous les fichiers|*||";
    const std::optional<std::string> path = platform::AskOpenFile(parent, request);
    if (!path) return std::nullopt;
    XPdfPages pages;
    std::string error;
    bool opened = false;
    {
        XProgramWait wait("Lecture du document PDF");
        pages.SetKeepWaiting(wait.Callback());
        opened = pages.Open(*path, error);
    }
    pages.SetKeepWaiting({});
    if (!opened) {
        QMessageBox::warning(parent, QStringLiteral("Importer une page PDF"),
                             QString::fromStdString(*path + "\n" + error));
        return std::nullopt;
    }
    CPdfImportDialog dialog(pages, *path, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}
