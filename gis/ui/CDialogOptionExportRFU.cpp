/*
 * Fills a dialog from the stored export settings and writes them back when either action button is
 * pressed. The constructor reads the settings into the members, OnInitDialog copies the members to
 * the controls, and Confirm takes the reverse path before it ends the dialog with OK. The two
 * buttons differ only in the m_nMode they leave for the caller, which is not among the values
 * stored.
 */
#include "gis/ui/CDialogOptionExportRFU.h"

#include "platform/text/Text.h"
#include "settings/DrawingGenerationSections.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

const char* const kProjections[] = {"RGF93CC42", "RGF93CC43",    "RGF93CC44",    "RGF93CC45", "RGF93CC46",
                                    "RGF93CC47", "RGF93CC48",    "RGF93CC49",    "RGF93CC50", "RGFG95UTM22N",
                                    "RGFG95UTM21N", "RRAFUTM20N", "RGR92UTM40S", "RGM04UTM38S"};

} // namespace

CDialogOptionExportRFU::CDialogOptionExportRFU(std::vector<std::string> layers, QWidget* parent)
    : GDialog(kTemplateId, parent), m_layers(std::move(layers)) {
    // The members' initial values are already in place here, so whatever the read leaves alone
    // keeps its default.
    ReadKeyRFU(m_strLayer, m_nColour, m_dWidth, m_strProjection, m_strSurveyor);
}

bool CDialogOptionExportRFU::OnInitDialog() {
    if (auto* layer = qobject_cast<QComboBox*>(GetDlgItem(kLayer))) {
        for (const auto& name : m_layers)
            layer->addItem(QString::fromStdString(name));
        layer->setEditable(true);
        layer->setCurrentText(QString::fromStdString(m_strLayer));
    }
    if (auto* projection = qobject_cast<QComboBox*>(GetDlgItem(kProjection))) {
        for (const char* name : kProjections)
            projection->addItem(QString::fromUtf8(name));
        // A stored name that is not in the list gives index -1, which leaves the box without a
        // selection.
        projection->setCurrentIndex(projection->findText(QString::fromStdString(m_strProjection)));
    }
    if (auto* colour = qobject_cast<QLineEdit*>(GetDlgItem(kColour))) colour->setText(QString::number(m_nColour));
    if (auto* width = qobject_cast<QLineEdit*>(GetDlgItem(kWidth)))
        width->setText(QString::fromStdString(platform::text::Format("%.2lf", m_dWidth)));
    if (auto* surveyor = qobject_cast<QLineEdit*>(GetDlgItem(kSurveyor)))
        surveyor->setText(QString::fromStdString(m_strSurveyor));
    return GDialog::OnInitDialog();
}

// A control that is missing leaves its member as it was, so the stored value is written back
// unchanged.
void CDialogOptionExportRFU::Confirm(int mode) {
    m_nMode = mode;
    if (auto* layer = qobject_cast<QComboBox*>(GetDlgItem(kLayer))) m_strLayer = layer->currentText().toStdString();
    if (auto* projection = qobject_cast<QComboBox*>(GetDlgItem(kProjection)))
        m_strProjection = projection->currentText().toStdString();
    if (auto* colour = qobject_cast<QLineEdit*>(GetDlgItem(kColour))) m_nColour = colour->text().toInt();
    // A comma is taken as the decimal sign, so "0,25" gives 0.25; text that is no number gives 0.
    if (auto* width = qobject_cast<QLineEdit*>(GetDlgItem(kWidth)))
        m_dWidth = QString(width->text()).replace(',', '.').toDouble();
    if (auto* surveyor = qobject_cast<QLineEdit*>(GetDlgItem(kSurveyor)))
        m_strSurveyor = surveyor->text().toStdString();
    WriteKeyRFU(m_strLayer, m_nColour, m_dWidth, m_strProjection, m_strSurveyor);
    EndDialog(platform::kIdOk);
}

void CDialogOptionExportRFU::OnPreview() {
    Confirm(kModePreview);
}

void CDialogOptionExportRFU::OnGenerateGml() {
    Confirm(kModeGml);
}

bool CDialogOptionExportRFU::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        const auto id = static_cast<int>(platform::CommandId(wParam));
        if (id == kPreview) {
            OnPreview();
            return true;
        }
        if (id == kGenerateGml) {
            OnGenerateGml();
            return true;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}
