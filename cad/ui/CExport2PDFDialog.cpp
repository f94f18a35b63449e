/*
 * Gathers the choices for a PDF export and hands them to the source, either for the chosen file or
 * for a temporary one to look at. Request reads the widgets into one XPdfExportRequest, and both
 * OnPreview and Export start from it, so a preview uses the same paper, layouts and line weights
 * as the final file. OK goes through accept, which closes the dialog only when Export has
 * succeeded. The preview window is made on first use and kept until the dialog is destroyed.
 */
#include "cad/ui/CExport2PDFDialog.h"

#include "cad/ui/CExport2PDFPreview.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <filesystem>

CExport2PDFDialog::CExport2PDFDialog(const XPdfExportSource& source, QWidget* parent)
    : QDialog(parent), m_source(source) {
    setWindowTitle("Export PDF");
    auto* form = new QFormLayout;
    m_pFile = new QLineEdit;
    auto* browse = new QPushButton("...");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_pFile, 1);
    fileRow->addWidget(browse);
    form->addRow("Fichier :", fileRow);
    m_pWidth = new QDoubleSpinBox;
    m_pHeight = new QDoubleSpinBox;
    for (QDoubleSpinBox* s : {m_pWidth, m_pHeight}) {
        // The range must be set before the value: a QDoubleSpinBox starts with a maximum of 99.99
        // and would cut 297 down to it. A preset beyond the range is clamped, so 6000 becomes
        // 5000.
        s->setRange(10, 5000);
        s->setDecimals(1);
        s->setSuffix(" mm");
    }
    // The paper the window gives, when both values are positive.
    m_pWidth->setValue(source.paperWidthMm > 0 && source.paperHeightMm > 0 ? source.paperWidthMm : 297);
    // Both sizes come from the source or neither does: a source giving 0 x 420 yields 297 x 210,
    // not 297 x 420.
    m_pHeight->setValue(source.paperWidthMm > 0 && source.paperHeightMm > 0 ? source.paperHeightMm : 210);
    form->addRow("Largeur du papier :", m_pWidth);
    form->addRow("Hauteur du papier :", m_pHeight);
    m_pLayouts = new QListWidget;
    for (const std::string& name : source.layouts) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), m_pLayouts);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    form->addRow(source.dwg ? "Présentations :" : "Modèles :", m_pLayouts);
    m_pWeights = new QCheckBox("Épaisseurs de ligne");
    m_pWeights->setChecked(true);
    form->addRow(QString(), m_pWeights);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // ActionRole makes the button neither accept nor reject, so a preview leaves the dialog open.
    auto* preview = buttons->addButton("&Aperçu", QDialogButtonBox::ActionRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(preview, &QPushButton::clicked, this, [this] { OnPreview(); });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen =
            QFileDialog::getSaveFileName(this, "Export PDF", m_pFile->text(), "PDF (*.pdf)");
        if (!chosen.isEmpty()) m_pFile->setText(chosen);
    });
}

CExport2PDFDialog::~CExport2PDFDialog() {
    // The preview has no Qt parent, so nothing else deletes it. Its destructor also removes the
    // temporary PDF it holds.
    delete m_pPreview;
}

void CExport2PDFDialog::SetFile(const std::string& path) {
    m_pFile->setText(QString::fromStdString(path));
}

XPdfExportRequest CExport2PDFDialog::Request() const {
    XPdfExportRequest r;
    r.path = m_pFile->text().toStdString();
    r.paperWidthMm = m_pWidth->value();
    r.paperHeightMm = m_pHeight->value();
    r.lineWeights = m_pWeights->isChecked();
    // Checked names keep the list's order, and the preview counts pages by that order: with A, B
    // and C listed and B unchecked, C is second and is looked up as page 2.
    for (int i = 0; i < m_pLayouts->count(); ++i)
        if (m_pLayouts->item(i)->checkState() == Qt::Checked)
            r.layouts.push_back(m_pLayouts->item(i)->text().toStdString());
    return r;
}

void CExport2PDFDialog::OnPreview() {
    XPdfExportRequest request = Request();
    if (request.layouts.empty()) return;
    // A unique name made in the temporary folder, as it stands.
    QTemporaryFile temporary(QDir::temp().filePath("kestrane-XXXXXX.pdf"));
    // The file has to outlive this local object, which would otherwise delete it on return; from
    // SetFile on, the preview window is in charge of removing it.
    temporary.setAutoRemove(false);
    if (!temporary.open()) return;
    request.path = temporary.fileName().toStdString();
    // Closed before the export, which writes to the file by its name.
    temporary.close();
    if (!m_pPreview) m_pPreview = new CExport2PDFPreview(nullptr);
    if (!m_source.Export(request, &m_strLastError)) {
        // The preview has not been given this file yet, so it is removed here; an earlier preview
        // keeps its own file and pages.
        std::error_code ec;
        std::filesystem::remove(request.path, ec);
        return;
    }
    m_pPreview->SetFile(request.path);
    m_pPreview->SetLayouts(request.layouts);
    m_pPreview->show();
}

bool CExport2PDFDialog::Export() {
    const XPdfExportRequest request = Request();
    // With no path or no checked layout the source is not asked at all.
    if (request.path.empty() || request.layouts.empty()) return false;
    if (!m_source.Export(request, &m_strLastError)) {
        QMessageBox::information(this, "Export PDF",
                                 QString::fromStdString("Impossible d'écrire le fichier " + request.path +
                                                        " : " + m_strLastError));
        return false;
    }
    return true;
}

void CExport2PDFDialog::accept() {
    // The OK button is connected to QDialog::accept, which is virtual and so arrives here. After a
    // failed export the dialog stays open with its entries, ready for another try.
    if (Export()) QDialog::accept();
}

void RunExport2PDFDialog(const XPdfExportSource& source, QWidget* parent) {
    CExport2PDFDialog dialog(source, parent);
    dialog.exec();
}
