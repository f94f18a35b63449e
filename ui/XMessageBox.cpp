#include "ui/XMessageBox.h"

#include "ui/DialogScaling.h"
#include "ui/controls/CustomControls.h"
#include "ui/controls/VexaBitmap.h"

#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "platform/text/SystemError.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include <cstring>

namespace {

bool g_batchMode = false;

XMessageBoxResponder& Responder() {
    static XMessageBoxResponder responder;
    return responder;
}

constexpr unsigned kMaxText = 1022;

// Drops the bytes of a character that a byte limit cut in two.
std::string WholeCharacters(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + len <= text.size();
        for (size_t k = 1; ok && k < len; ++k)
            ok = (static_cast<unsigned char>(text[i + k]) >> 6) == 2;
        if (ok) out.append(text, i, len);
        i += ok ? len : 1;
    }
    return out;
}

int Show(unsigned style, const std::string& text) {
    int result;
    {
        XMessageBoxDialog box(text, style, QApplication::activeWindow());
        if (!box.Create()) {
            result = -1;
        } else if (Responder()) {
            box.show();
            result = Responder()(box);
        } else {
            result = box.exec();
        }
    }
    if (result == -1) {
        // The program's box could not be built: the toolkit's own serves.
        const unsigned type = style & 0x07;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        if (type == 1) buttons = QMessageBox::Ok | QMessageBox::Cancel;
        if (type == 3) buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        if (type == 4) buttons = QMessageBox::Yes | QMessageBox::No;
        const auto answer =
            QMessageBox::information(nullptr, "Message", QString::fromStdString(text), buttons);
        result = answer == QMessageBox::Yes      ? platform::kIdYes
                 : answer == QMessageBox::No     ? platform::kIdNo
                 : answer == QMessageBox::Cancel ? platform::kIdCancel
                                                 : platform::kIdOk;
    }
    return result;
}

} // namespace

bool IsXMessageBoxBatchMode() {
    return g_batchMode;
}

void SetXMessageBoxBatchMode(bool on) {
    g_batchMode = on;
}

void SetXMessageBoxResponder(XMessageBoxResponder responder) {
    Responder() = std::move(responder);
}

int XMessageBoxV(unsigned style, const char* format, va_list args) {
    std::string fmt = format ? format : "";
    for (size_t pos = 0; (pos = fmt.find('%', pos)) != std::string::npos;) {
        if (pos + 1 < fmt.size() && fmt[pos + 1] == '%') {
            pos += 2; // a percent sign
        } else if (pos + 1 < fmt.size() && fmt[pos + 1] == 's') {
            fmt.replace(pos, 2, "%.512s");
            pos += 6;
        } else {
            ++pos;
        }
    }
    std::string text = WholeCharacters(platform::text::FormatV(fmt.c_str(), args));
    text = CutToChars(text, kMaxText);
    const int result = Show(style, text);
    if (result == platform::kIdCancel && g_batchMode) throw XMessageBoxCancel();
    return result;
}

int XMessageBox(unsigned style, const char* format, ...) {
    va_list args;
    va_start(args, format);
    try {
        const int result = XMessageBoxV(style, format, args);
        va_end(args);
        return result;
    } catch (...) {
        va_end(args);
        throw;
    }
}

int XMessageBoxId(unsigned style, unsigned stringId, ...) {
    const std::string text = CutToChars(GetFormatString(stringId), 126);
    if (text.empty()) return XMessageBox(style, "Erreur n°%u", stringId);
    va_list args;
    va_start(args, stringId);
    try {
        const int result = XMessageBoxV(style, text.c_str(), args);
        va_end(args);
        return result;
    } catch (...) {
        va_end(args);
        throw;
    }
}

int XMessageBoxSystemError(int errorCode, const char* context) {
    return XMessageBox(kMbIconInformation, "%s: %s", context ? context : "",
                       platform::text::SystemErrorText(errorCode).c_str());
}

void XMessageBeep(unsigned) {
    platform::Beep();
}

void XMessageBeep(unsigned soundType, const char*, ...) {
    XMessageBeep(soundType);
}

void InstallXMessageBox() {
    SetXMessageHandler(
        [](unsigned style, const std::string& text) { return XMessageBox(style, "%s", text.c_str()); });
}

XMessageBoxDialog::XMessageBoxDialog(const std::string& text, unsigned style, QWidget* parent)
    : GDialog((style & kMbTopBanner) ? 8570 : 8567, parent), m_savedScaling(IsDialogScalingEnabled()),
      m_banner(style & kMbTopBanner), m_text(text), m_style(style & ~kMbTopBanner) {
    if (m_banner) SetDialogScalingEnabled(false);
}

unsigned XMessageBoxDialog::ImageFor(unsigned style) {
    switch (style & 0xFFF0) {
    case 0x10:
        return 959;
    case 0x20:
        return 961;
    case 0x40:
        return 960;
    default:
        return 958;
    }
}

bool XMessageBoxDialog::OnInitDialog() {
    AddField(503, m_text, 0);
    GDialog::OnInitDialog();
    if (auto* picture = dynamic_cast<VexaBitmap*>(GetDlgItem(4561)))
        picture->SetPicture(static_cast<int>(ImageFor(m_style)));
    const unsigned type = m_style & 0x0F;
    const bool ok = type == 0 || type == 1, cancel = type == 1 || type == 3, yesNo = type == 3 || type == 4;
    const std::pair<int, bool> buttons[] = {
        {962, yesNo}, {963, yesNo}, {platform::kIdOk, ok}, {platform::kIdCancel, cancel}};
    std::vector<QWidget*> shown;
    for (auto [id, visible] : buttons)
        if (QWidget* b = GetDlgItem(id)) {
            b->setVisible(visible);
            if (visible) shown.push_back(b);
        }
    SetControlTextLayout(GetDlgItem(962), QString::fromStdString(GetString(57466)), 6, 3);
    SetControlTextLayout(GetDlgItem(963), QString::fromStdString(GetString(57467)), 6, 3);
    // The buttons shown stand centred under the text.
    if (!shown.empty()) {
        const int gap = shown.size() > 1 ? shown[1]->x() - shown[0]->x() - shown[0]->width() : 0;
        int total = -gap;
        for (QWidget* b : shown)
            total += b->width() + gap;
        int x = (width() - total) / 2;
        for (QWidget* b : shown) {
            b->move(x, b->y());
            x += b->width() + gap;
        }
        shown.front()->setFocus();
    }
    SetDialogScalingEnabled(m_savedScaling);
    if (m_banner) {
        const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect over = main ? main->frameGeometry() : screen ? screen->geometry() : QRect();
        move(over.center().x() - width() / 2, screen ? screen->geometry().top() : 0);
    }
    return true;
}

bool XMessageBoxDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        if (platform::CommandId(wParam) == 962) {
            EndDialog(platform::kIdYes);
            return true;
        }
        if (platform::CommandId(wParam) == 963) {
            EndDialog(platform::kIdNo);
            return true;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}
