#include "cad/ui/CPageSetupDlg.h"

#include "document/XAppServices.h"
#include "platform/gui/Commands.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <limits>

namespace pp = platform::print;

namespace {

void Fill(QWidget* w, const std::vector<std::string>& items, const std::string& current) {
    auto* combo = qobject_cast<QComboBox*>(w);
    if (!combo) return;
    const QSignalBlocker block(combo);
    combo->clear();
    for (const std::string& s : items)
        combo->addItem(QString::fromStdString(s));
    combo->setCurrentIndex(combo->findText(QString::fromStdString(current)));
}

void Select(QWidget* w, int index) {
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
    }
}

void Check(QWidget* w, bool on, bool enabled = true) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        const QSignalBlocker block(b);
        b->setChecked(on);
        b->setEnabled(enabled);
    }
}

void Text(QWidget* w, const std::string& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const QSignalBlocker block(e);
        e->setText(QString::fromStdString(text));
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(QString::fromStdString(text));
    }
}

std::string Number(double v) { return QString::number(v, 'g', 12).toStdString(); }

bool Checked(QWidget* w) {
    auto* b = qobject_cast<QAbstractButton*>(w);
    return b && b->isChecked();
}

std::string Current(QWidget* w) {
    auto* combo = qobject_cast<QComboBox*>(w);
    return combo ? combo->currentText().toStdString() : std::string();
}

bool ReadNumber(QWidget* w, double& v) {
    auto* e = qobject_cast<QLineEdit*>(w);
    if (!e) return false;
    bool ok = false;
    const double d = e->text().trimmed().replace(',', '.').toDouble(&ok);
    if (!ok || !std::isfinite(d)) {
        if (XAppServices* app = GetAppServices()) app->ShowMessage("Entrez un nombre.", 0x30);
        return false;
    }
    v = d;
    return true;
}

} // namespace

CPageSetupDlg::CPageSetupDlg(XPageSetup& setup, QWidget* parent) : GModalDialog(kTemplate, parent), m_setup(setup) {}

bool CPageSetupDlg::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    Fill(GetDlgItem(kShadeMode), XPageSetup::ShadeModes(), "");
    Fill(GetDlgItem(kResLevel), XPageSetup::ResLevels(), "");
    // Edits apply their value when they lose the focus.
    auto onEdit = [this](int id, auto apply) {
        if (auto* e = qobject_cast<QLineEdit*>(GetDlgItem(id)))
            QObject::connect(e, &QLineEdit::editingFinished, this, [this, apply] {
                if (!m_showing) apply();
            });
    };
    auto scale = [this] {
        double n = 0, d = 0;
        if (ReadNumber(GetDlgItem(kNumerator), n) && ReadNumber(GetDlgItem(kDenominator), d))
            m_setup.OnScaleEdits(n, d);
        Show();
    };
    auto offsets = [this] {
        double x = 0, y = 0;
        if (ReadNumber(GetDlgItem(kX), x) && ReadNumber(GetDlgItem(kY), y)) m_setup.OnOffsets(x, y);
        Show();
    };
    onEdit(kNumerator, scale);
    onEdit(kDenominator, scale);
    onEdit(kX, offsets);
    onEdit(kY, offsets);
    onEdit(kDpi, [this] {
        double dpi = 0;
        if (ReadNumber(GetDlgItem(kDpi), dpi)) m_setup.OnDpi(static_cast<int>(dpi));
        Show();
    });
    Show();
    return result;
}

void CPageSetupDlg::Show() {
    m_showing = true;
    const XPageSetupControls& c = m_setup.Controls();
    Fill(GetDlgItem(kDevice), c.devices, c.device);
    Fill(GetDlgItem(kPaper), c.papers, c.paper);
    if (QWidget* w = GetDlgItem(kAddMedia)) w->setVisible(c.addMediaShown);
    Fill(GetDlgItem(kStyleSheet), c.styleSheets, "");
    Select(GetDlgItem(kStyleSheet), c.styleSheet);
    if (QWidget* w = GetDlgItem(kEditStyle)) w->setEnabled(c.editStyleEnabled);
    Check(GetDlgItem(kShowStyles), c.showPlotStyles, c.showPlotStylesEnabled);
    Select(GetDlgItem(kShadeMode), c.shadeMode);
    Select(GetDlgItem(kResLevel), c.resLevel);
    if (QWidget* w = GetDlgItem(kShadeMode)) w->setEnabled(c.shadeModeEnabled);
    if (QWidget* w = GetDlgItem(kResLevel)) w->setEnabled(c.resLevelEnabled);
    Text(GetDlgItem(kDpi), c.dpiShown ? std::to_string(c.dpi) : std::string());
    if (QWidget* w = GetDlgItem(kDpi)) w->setEnabled(c.dpiEnabled);
    Fill(GetDlgItem(kArea), c.areaKinds, c.areaKind);
    Fill(GetDlgItem(kViews), c.views, c.view);
    if (QWidget* w = GetDlgItem(kViews)) {
        w->setVisible(c.viewsShown);
        w->setEnabled(c.viewsEnabled);
    }
    if (QWidget* w = GetDlgItem(kWindow)) w->setVisible(c.windowShown);
    Check(GetDlgItem(kFit), c.fit, c.fitEnabled);
    Fill(GetDlgItem(kScale), c.scales, "");
    Select(GetDlgItem(kScale), c.scale);
    for (int id : {kScale, kNumerator, kDenominator})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(c.scaleEnabled);
    Text(GetDlgItem(kNumerator), Number(c.numerator));
    Text(GetDlgItem(kDenominator), Number(c.denominator));
    Fill(GetDlgItem(kUnits), c.units, c.unit);
    if (QWidget* w = GetDlgItem(kUnits)) w->setEnabled(c.unitsEnabled);
    Text(GetDlgItem(kUnitLabel), c.denominatorLabel);
    Check(GetDlgItem(kScaleLineweights), c.scaleLineweights, c.scaleLineweightsEnabled);
    Check(GetDlgItem(kPortrait), !c.landscape);
    Check(GetDlgItem(kLandscape), c.landscape);
    Check(GetDlgItem(kUpsideDown), c.upsideDown);
    Text(GetDlgItem(kX), Number(c.x));
    Text(GetDlgItem(kY), Number(c.y));
    Text(GetDlgItem(kXUnit), c.xUnit);
    Text(GetDlgItem(kYUnit), c.yUnit);
    for (int id : {kX, kY})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(c.offsetsEnabled);
    Check(GetDlgItem(kCentred), c.centred, c.centredEnabled);
    Check(GetDlgItem(kPrintLineweights), c.printLineweights);
    Check(GetDlgItem(kPlotStyles), c.plotStyles);
    Check(GetDlgItem(kTransparency), c.transparency);
    Check(GetDlgItem(kViewportsFirst), c.viewportsFirst, c.viewportsFirstEnabled);
    Check(GetDlgItem(kHidden), c.hidden, c.hiddenEnabled);
    for (int i = 0; i < 4; ++i) {
        Text(GetDlgItem(kMarginLeft + i), c.margins[static_cast<std::size_t>(i)]);
        Text(GetDlgItem(kWindowMinX + i), c.window[static_cast<std::size_t>(i)]);
    }
    Text(GetDlgItem(kImageOriginX), c.imageOrigin[0]);
    Text(GetDlgItem(kImageOriginX + 1), c.imageOrigin[1]);
    Text(GetDlgItem(kPaperName), c.canonicalPaper);
    m_showing = false;
}

void CPageSetupDlg::Options() {
    m_setup.OnOptions(Checked(GetDlgItem(kPrintLineweights)), Checked(GetDlgItem(kPlotStyles)),
                      Checked(GetDlgItem(kViewportsFirst)), Checked(GetDlgItem(kHidden)));
}

void CPageSetupDlg::AddUserPaper() {
    pp::UserPaperInfo paper;
    CCustomMediaDlg dialog(paper, this);
    if (dialog.Run() != platform::kIdOk) return;
    // A refused paper is said, not passed over.
    if (!m_setup.AddUserPaper(paper))
        if (XAppServices* app = GetAppServices())
            app->ShowMessage("Le papier « " + paper.displayName +
                                 " » est refusé : son nom est vide, un côté est inférieur à 0,001 "
                                 "ou ses marges dépassent le papier.",
                             0x30);
}

bool CPageSetupDlg::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const std::uint32_t code = platform::CommandCode(wParam);
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (m_showing) return true;
    bool handled = true;
    if (code == platform::kNotifySelChange) {
        auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id));
        const int index = combo ? combo->currentIndex() : -1;
        switch (id) {
        case kDevice: m_setup.OnDevice(Current(GetDlgItem(kDevice))); break;
        case kPaper: m_setup.OnPaper(Current(GetDlgItem(kPaper))); break;
        case kUnits: m_setup.OnUnits(Current(GetDlgItem(kUnits))); break;
        case kScale: m_setup.OnScaleList(index); break;
        case kArea: {
            const std::string kind = Current(GetDlgItem(kArea));
            if (kind == "Fenêtre") hide();
            m_setup.OnAreaKind(kind);
            if (kind == "Fenêtre") show();
            break;
        }
        case kViews: m_setup.OnView(Current(GetDlgItem(kViews))); break;
        case kStyleSheet: m_setup.OnStyleSheet(index); break;
        case kShadeMode: m_setup.OnShadeMode(index); break;
        case kResLevel: m_setup.OnResLevel(index); break;
        default: handled = false; break;
        }
    } else if (code == platform::kNotifyClicked) {
        switch (id) {
        case kAddMedia: AddUserPaper(); break;
        case kWindow:
            hide();
            m_setup.PickWindow();
            show();
            break;
        case kFit: m_setup.OnFit(Checked(GetDlgItem(kFit))); break;
        case kCentred: m_setup.OnCentred(Checked(GetDlgItem(kCentred))); break;
        case kScaleLineweights: m_setup.OnScaleLineweights(Checked(GetDlgItem(kScaleLineweights))); break;
        case kPortrait:
        case kLandscape:
        case kUpsideDown:
            m_setup.OnOrientation(Checked(GetDlgItem(kLandscape)), Checked(GetDlgItem(kUpsideDown)));
            break;
        case kShowStyles: m_setup.OnShowPlotStyles(Checked(GetDlgItem(kShowStyles))); break;
        case kPrintLineweights:
        case kPlotStyles:
        case kViewportsFirst:
        case kHidden: Options(); break;
        case kTransparency: m_setup.OnTransparency(Checked(GetDlgItem(kTransparency))); break;
        default: handled = false; break;
        }
    } else {
        handled = false;
    }
    if (!handled) return GModalDialog::OnCommand(wParam, sender);
    // A device the validator refused is told, not passed over.
    if (!m_setup.FallbackNote().empty())
        if (XAppServices* app = GetAppServices()) app->SetStatusText(m_setup.FallbackNote());
    Show();
    return true;
}

CCustomMediaDlg::CCustomMediaDlg(pp::UserPaperInfo& paper, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_paper(paper) {}

bool CCustomMediaDlg::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    Fill(GetDlgItem(kUnits), {"Pouces", "Millimetres", "Pixels"}, "Millimetres");
    return result;
}

void CCustomMediaDlg::OnOK() {
    double v[6] = {0, 0, 0, 0, 0, 0};
    const int ids[6] = {kWidth, kHeight, kTop, kBottom, kLeft, kRight};
    for (int i = 0; i < 6; ++i)
        if (!ReadNumber(GetDlgItem(ids[i]), v[i])) return;
    auto* name = qobject_cast<QLineEdit*>(GetDlgItem(kName));
    pp::NameUserPaper(name ? name->text().toStdString() : std::string(), m_paper);
    m_paper.width = v[0];
    m_paper.height = v[1];
    m_paper.top = v[2];
    m_paper.bottom = v[3];
    m_paper.left = v[4];
    m_paper.right = v[5];
    auto* units = qobject_cast<QComboBox*>(GetDlgItem(kUnits));
    m_paper.units = units ? std::max(0, units->currentIndex()) : pp::kUnitsMillimetres;
    GModalDialog::OnOK();
}

void CCustomMediaDlg::OnCancel() {
    m_paper = pp::UserPaperInfo();
    m_paper.left = m_paper.top = m_paper.right = m_paper.bottom = -std::numeric_limits<double>::infinity();
    GModalDialog::OnCancel();
}
