/*
 * Edits the title drawn on the camera picture: its text, position, size and colour. The
 * constructor reads the stored values into members, OnInitDialog shows them, and OnOK collects and
 * writes them, so cancelling leaves the stored ones alone. The colour button is a class private to
 * this code, reached from outside through functions that take a plain QWidget pointer.
 */
#include "media/ui/CCameraTitreDialog.h"

#include "settings/ExportSections.h"
#include "ui/controls/CustomControls.h"

#include "platform/gui/Controls.h"

#include <QColorDialog>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {

// A button whose click opens a menu of six colours and a free choice. It announces no change: the
// dialog asks for the colour when it is confirmed.
class ColourButton : public QToolButton {
public:
    explicit ColourButton(QWidget* parent) : QToolButton(parent) {
        setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(this);
        const struct {
            const char* name;
            QColor colour;
        } palette[] = {{"Blanc", Qt::white}, {"Noir", Qt::black}, {"Rouge", Qt::red},
                       {"Vert", Qt::green},  {"Bleu", Qt::blue},  {"Jaune", Qt::yellow}};
        for (const auto& p : palette) {
            QPixmap swatch(12, 12);
            swatch.fill(p.colour);
            // The action outlives the local palette, so it captures its own copy of the colour.
            const QColor colour = p.colour;
            menu->addAction(QIcon(swatch), QString::fromUtf8(p.name), this,
                            [this, colour] { SetColour(colour); });
        }
        menu->addSeparator();
        m_other = menu->addAction(QStringLiteral("Autre..."), this, [this] {
            const QColor chosen = QColorDialog::getColor(m_colour, this, QStringLiteral("Couleur"));
            // Cancelling the colour dialog gives an invalid colour, and the present one is kept.
            if (chosen.isValid()) SetColour(chosen);
        });
        setMenu(menu);
    }
    QColor Colour() const { return m_colour; }
    void SetColour(const QColor& colour) {
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        // The base class paints first, or it would cover the swatch. On a 60x20 button the swatch
        // fill is 42x12, starting at 4,4.
        QToolButton::paintEvent(event);
        QPainter p(this);
        p.fillRect(rect().adjusted(4, 4, -14, -4), m_colour);
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(4, 4, -14, -4));
    }

private:
    QColor m_colour = Qt::white;
    QAction* m_other = nullptr;
};

// Red is in the low byte: 0x0080FF gives red 255, green 128, blue 0. The top byte is ignored.
QColor FromColorRef(std::uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The reverse of FromColorRef; transparency is dropped.
std::uint32_t ToColorRef(const QColor& c) {
    return std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 | std::uint32_t(c.blue()) << 16;
}

const char* const kPresets[] = {
    "=VISEE.DATE[jj/mm/aa HH:MM:SS]",
    "=MULTIMEDIA.OBJDATE[jj/mm/aa HH:MM:SS]",
    "=VISEE.LONGITUDE[\\ \\L\\o\\n\\ ddmmss.ssss\\ ]=VISEE.LATITUDE[\\L\\a\\t\\ ddmmss.ssss\\ "
    "]=VISEE.DATE[jj/mm/aa "
    "HH:MM:SS]",
};

} // namespace

void RegisterColourButtonControl() {
    if (platform::IsControlClassRegistered("KstColourButton")) return;
    platform::RegisterControlClass("KstColourButton", [](const platform::ControlTemplate&, QWidget* parent) {
        return static_cast<QWidget*>(new ColourButton(parent));
    });
}

// An invalid colour means that the widget is null or not a colour button, which OnOK tests for.
QColor ColourButtonColour(QWidget* button) {
    auto* b = dynamic_cast<ColourButton*>(button);
    return b ? b->Colour() : QColor();
}

void SetColourButtonColour(QWidget* button, const QColor& colour) {
    if (auto* b = dynamic_cast<ColourButton*>(button)) b->SetColour(colour);
}

CCameraTitreDialog::CCameraTitreDialog(QWidget* parent) : GDialog(kTemplateId, parent) {
    RegisterCustomControls();
    RegisterColourButtonControl();
    ReadKeyCamera(m_strTitre, m_nX, m_nY, m_nSize, m_colour);
}

bool CCameraTitreDialog::OnInitDialog() {
    AddField(kX, &m_nX);
    AddField(kY, &m_nY);
    AddField(kSize, &m_nSize);
    const bool result = GDialog::OnInitDialog();
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kTitleList))) {
        list->setEditText(QString::fromStdString(m_strTitre));
        for (const char* preset : kPresets)
            list->addItem(QString::fromUtf8(preset));
        // The first preset added becomes the current item and replaces the edit text, so the
        // stored title is put back.
        list->setEditText(QString::fromStdString(m_strTitre));
    }
    SetColourButtonColour(GetDlgItem(kColour), FromColorRef(m_colour));
    return result;
}

void CCameraTitreDialog::OnOK() {
    // With an invalid field nothing is written and the dialog stays open.
    if (GetFirstInvalidField() != 0) return;
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kTitleList)))
        m_strTitre = list->currentText().toStdString();
    const QColor colour = ColourButtonColour(GetDlgItem(kColour));
    // Without a usable colour button, the colour read at the start is written back.
    if (colour.isValid()) m_colour = ToColorRef(colour);
    WriteKeyCamera(m_strTitre, m_nX, m_nY, m_nSize, m_colour);
    GDialog::OnOK();
}
