/*
 * Gives the template factory a creating function for each control class, and lets callers
 * configure the finished controls through a plain QWidget pointer. The measure-button and state
 * setters cast that pointer to the class they serve and do nothing when the cast fails, null
 * included. A button's label layout travels inside its text: SetControlTextLayout appends it and
 * SplitControlText takes it apart, so both must keep the same format. The tick source and the
 * measuring mode are shared by the whole process.
 */
#include "ui/controls/CustomControls.h"

#include "ui/XMessageBox.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/BtnMesure.h"
#include "ui/controls/BubbleCtrl.h"
#include "ui/controls/VexaBitmap.h"
#include "ui/controls/VexaButton.h"
#include "ui/controls/VexaGroup.h"
#include "ui/controls/VexaLookup.h"

#include "settings/XMessageHook.h"

#include "platform/gui/Controls.h"
#include "platform/text/Text.h"

#include <QElapsedTimer>

#include <cmath>

namespace {

// The static is built at first use, so a source can be set even while other files' globals are
// being initialised. It starts empty, which makes ControlTickCount use its own timer.
std::function<std::int64_t()>& TickSource() {
    static std::function<std::int64_t()> source;
    return source;
}

int g_measuringMode = 1;

// A control whose only behaviour is to be there (and, for the grid, to want arrows).
class PlainControl : public platform::TextWidget {
public:
    PlainControl(QWidget* parent, bool wantsArrows) : TextWidget(parent) {
        if (wantsArrows) setFocusPolicy(Qt::StrongFocus);
    }
};

template <class T>
bool Register(const char* name, std::function<void(T*, const platform::ControlTemplate&)> setup) {
    // The name is captured as a bare pointer and read at each creation, so it must outlive the
    // registration, as a string literal does.
    return platform::RegisterControlClass(
        name, [name, setup](const platform::ControlTemplate& item, QWidget* parent) {
            auto* w = new T(parent);
            // The picture loads need the id before the first size arrives.
            platform::SetControlIdentity(w, item.id, name, item.style);
            // Setup runs last, on a control that already has its id and style; a null setup is
            // skipped.
            if (setup) setup(w, item);
            return static_cast<QWidget*>(w);
        });
}

} // namespace

void RegisterCustomControls() {
    static bool done = false;
    if (done) return;
    done = true;
    BitmapRegistry::InitResources();
    // The first class stands for all: only its failure is told.
    if (!Register<VexaGroup>("VexaGroup", [](VexaGroup* g, const platform::ControlTemplate&) { g->lower(); }))
        XMessageBox(kMbIconInformation, "Impossible d'enregistrer la classe de fenêtre");
    // Registered directly because PlainControl's constructor takes a second argument, which the
    // Register template does not pass.
    platform::RegisterControlClass("VexaGrid", [](const platform::ControlTemplate&, QWidget* parent) {
        return static_cast<QWidget*>(new PlainControl(parent, true));
    });
    Register<VexaButton>("VexaButton", [](VexaButton* b, const platform::ControlTemplate& t) {
        b->SetPicture(static_cast<unsigned>(t.id));
    });
    Register<BtnMesure>("BtnMesure", [](BtnMesure* b, const platform::ControlTemplate& t) {
        b->SetPicture(static_cast<unsigned>(t.id));
    });
    Register<BubbleCtrl>("BubbleCtrl", [](BubbleCtrl* b, const platform::ControlTemplate& t) {
        b->SetPicture(static_cast<unsigned>(t.id));
    });
    Register<VexaBitmap>("VexaBitmap",
                         [](VexaBitmap* b, const platform::ControlTemplate& t) { b->SetPicture(t.id); });
    platform::RegisterControlClass("VexaStopper", [](const platform::ControlTemplate&, QWidget* parent) {
        return static_cast<QWidget*>(new PlainControl(parent, false));
    });
    Register<VexaLookup>("VexaLookup", nullptr);
}

// Without firstBar the second bar, if there is one, ends the label, so a label may hold one bar
// itself: "A|B|25,4" gives label "A|B", format 0x25 and margin 4. A text without a bar is all
// label and leaves hasLayout false.
ControlTextLayout SplitControlText(const QString& text, bool firstBar) {
    ControlTextLayout out;
    const int first = static_cast<int>(text.indexOf('|'));
    if (first < 0) {
        out.label = text;
        return out;
    }
    const int second = firstBar ? -1 : static_cast<int>(text.indexOf('|', first + 1));
    const int bar = second >= 0 ? second : first;
    out.label = text.left(bar);
    const QString layout = text.mid(bar + 1);
    const int comma = static_cast<int>(layout.indexOf(','));
    QString format = (comma < 0 ? layout : layout.left(comma)).trimmed();
    if (format.startsWith("0x", Qt::CaseInsensitive)) format.remove(0, 2);
    bool ok = false;
    out.format = format.toUInt(&ok, 16);
    // A format that is not hexadecimal counts as 0, yet hasLayout is still set, since it records
    // the bar and not a valid layout.
    if (!ok) out.format = 0;
    out.margin = comma < 0 ? 0 : layout.mid(comma + 1).trimmed().toInt();
    out.hasLayout = true;
    return out;
}

void SetControlTextLayout(QWidget* control, const QString& label, unsigned format, int margin) {
    if (!control) return;
    // The format is written in hexadecimal and the margin in decimal, as SplitControlText reads
    // them: 37 and 4 append "|25,4".
    platform::SetControlText(control, label + QStringLiteral("|%1,%2").arg(format, 0, 16).arg(margin));
    control->repaint();
}

void SetMesureButtonValues(QWidget* control, double first, double second, int state) {
    if (auto* b = dynamic_cast<BtnMesure*>(control)) {
        // Values are kept as whole hundredths, cut toward zero: 1.239 becomes 123 and -1.239
        // becomes -123.
        b->m_first = static_cast<long>(std::trunc(first * 100));
        b->m_second = static_cast<long>(std::trunc(second * 100));
        b->m_state = state;
    }
}

void SetMesureButtonLimits(QWidget* control, double lengthFactor, double tolerance) {
    if (auto* b = dynamic_cast<BtnMesure*>(control)) {
        // Limits are kept in thousandths, ten times finer than the values above, so a comparison
        // between them has to scale one side.
        b->m_lengthFactor = static_cast<long>(std::trunc(lengthFactor * 1000));
        b->m_tolerance = static_cast<long>(std::trunc(tolerance * 1000));
    }
}

void SetCustomControlState(QWidget* control, std::uint8_t state) {
    if (auto* b = dynamic_cast<VexaButton*>(control)) b->m_userData = state;
}

bool IsLongPressButton(const QWidget* control) {
    auto* b = dynamic_cast<const VexaButton*>(control);
    return b && b->m_userData == 1;
}

// An empty function brings the built-in timer back.
void SetControlTickSource(std::function<std::int64_t()> source) {
    TickSource() = std::move(source);
}

std::int64_t ControlTickCount() {
    if (TickSource()) return TickSource()();
    // Started by the first call that finds no source set, so the count is relative to that moment
    // and only differences between ticks mean anything.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

void SetMeasuringModeValue(int value) {
    g_measuringMode = value;
}
int MeasuringModeValue() {
    return g_measuringMode;
}
