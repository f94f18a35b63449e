/*
 * Cuts a picture out of the view around a clicked point and stores it as the icon of the codes
 * drawn nearby. A click with the right keys goes from TakeCaptureClick to CaptureCodeIcon, which
 * has Capture paint the view off screen and then writes the same image once for each code found.
 * The click also sets a flag that TakeCaptureRelease reads and clears, so the button release that
 * follows can be told from an ordinary one.
 */
#include "view/CCadView.h"

#include "codification/CCode.h"
#include "codification/objects/XCode.h"
#include "document/CodeIconFolder.h"
#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "instruments/StatusMessages.h"
#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace {

// A code's name makes the icon's file name only when it names no other
// folder nor climbs out of the icon folder.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Both separators are refused on every platform, and a null character too, as it would cut the
    // path short where a C string is expected.
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

// The search starts at the entity itself and climbs to the nearest coded object. The limit of 64
// steps ends it even if the parents form a loop.
const XCode* CodedObjectOf(const XEntity* e) {
    for (int depth = 0; e && depth < 64; ++depth, e = e->m_pParent)
        if (const auto* code = dynamic_cast<const XCode*>(e)) return code;
    return nullptr;
}

// Zero inside the box or on its edge. For a box from 0 to 10 on both axes, the point (13, 14)
// gives dx 3 and dy 4, so 5.
double DistanceToBox(const XEntityExtents& b, double x, double y) {
    const double dx = std::max({b.xmin - x, 0.0, x - b.xmax}), dy = std::max({b.ymin - y, 0.0, y - b.ymax});
    return std::hypot(dx, dy);
}

} // namespace

QImage CCadView::Capture(XDevicePoint centre, int width, int height) {
    const XDeviceRect c = ClientRect();
    QImage whole(std::max(1, c.right - c.left), std::max(1, c.bottom - c.top), QImage::Format_RGB32);
    whole.fill(Qt::white);
    {
        // The inner block ends the painter before the image is copied.
        QPainter painter(&whole);
        OnPaint(painter);
    }
    // The centre is in the middle of the cut: at x 100 a width of 48 starts at 76. Qt fills
    // whatever lies outside the view with zero pixels, black in this format.
    return whole.copy(centre.x - width / 2, centre.y - height / 2, width, height);
}

int CCadView::CaptureCodeIcon(XDevicePoint p, bool smallIcon) {
    if (!m_pDocument) return 0;
    XAppServices* app = GetAppServices();
    const int side =
        app && app->GetOptions().m_wPaletteTailleIcone > 0 ? app->GetOptions().m_wPaletteTailleIcone : 48;
    const int width = smallIcon ? side : 115, height = smallIcon ? side : 95;
    std::string folder;
    const bool known = smallIcon ? GetCodeIconFolder(*CodificationOf(m_pDocument), folder, false, true)
                                 : GetCodeIconFolder115x95(*CodificationOf(m_pDocument), folder, false, true);
    if (!known) return 0;
    // Taken once, before any question box opens, and shared by all the files written below.
    const QImage image = Capture(p, width, height);

    double at[3] = {0, 0, 0};
    m_transform.ScreenToWorld(at, p);
    // The icon's full width converted to drawing units: 48 pixels at a scale of 0.05 reach 2.4
    // around the point.
    const double radius = width * m_transform.GetScaleX();
    std::set<const CCode*> done;
    int saved = 0;
    for (const XEntity* e : DrawingOf(m_pDocument)->GetEntityList().Items()) {
        const XCode* object = CodedObjectOf(e);
        if (!object || DistanceToBox(e->GetExtents(), at[0], at[1]) > radius) continue;
        const CCode* code = CodificationOf(m_pDocument)->FindCode(object->GetCodedName());
        // The large picture is for symbol codes only. The insertion comes last, so a code enters
        // the set once it qualifies, and its other objects neither write the file nor ask the
        // question again.
        if (!code || (!smallIcon && code->m_nType != CCode::kSymbol) || !done.insert(code).second) continue;
        if (!IsPlainFileName(code->m_strCode)) continue;
        const std::string file = folder + code->m_strCode + ".bmp";
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) {
            const std::string question =
                platform::text::Format("Le fichier %s existe déjà, voulez-vous le remplacer?", file.c_str());
            if (XShowMessage(kMbIconQuestion | kMbYesNo, question) != kIdYes) continue;
        }
        // The picture is encoded in memory first, so a failed encoding leaves an existing file
        // untouched.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        try {
            if (!image.save(&buffer, "BMP")) throw std::runtime_error("format BMP indisponible");
            platform::ReplaceFileContents(
                file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        } catch (const std::exception& error) {
            XShowMessage(kMbIconError, platform::text::Format("L'image %s n'a pas pu être enregistrée : %s",
                                                              file.c_str(), error.what()));
            continue;
        }
        SlatevMsg("Image %s enregistrée", file.c_str());
        ++saved;
    }
    return saved;
}

// Control is required, with Shift or Alt. Shift asks for the small icon, even with Alt held too;
// Control and Alt alone give the large one.
bool CCadView::TakeCaptureClick(unsigned flags, XDevicePoint p) {
    constexpr unsigned kShift = 0x4, kControl = 0x8, kAlt = 0x20;
    if (!(flags & kControl) || !(flags & (kShift | kAlt))) return false;
    // Set before the capture, which may stop on a question box.
    m_bCaptureRelease = true;
    CaptureCodeIcon(p, (flags & kShift) != 0);
    return true;
}

bool CCadView::TakeCaptureRelease() {
    const bool taken = m_bCaptureRelease;
    m_bCaptureRelease = false;
    return taken;
}
