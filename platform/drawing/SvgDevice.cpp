/*
 * Paints a GsDevice into an SVG held in memory, then rewrites that text before saving it. Update
 * reads its settings from the property map, replaces the size in the svg tag, moves each embedded
 * picture out to a file of its own and puts a reference in its place. The pictures are written
 * first and the SVG last, so a failure on a picture leaves the output file as it was, though
 * pictures already written remain.
 */
#include "platform/drawing/SvgDevice.h"

#include "platform/drawing/GsDevice.h"
#include "platform/system/FileReplace.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>
#include <filesystem>

namespace platform::drawing {

namespace {

// Gives the fallback when the name is missing or its value is of another type.
template <class T>
T Get(const std::map<std::string, SvgDevice::Value>& props, const std::string& name, T fallback) {
    auto it = props.find(name);
    if (it == props.end()) return fallback;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
}

} // namespace

bool SvgDevice::SetProperty(const std::string& name, const Value& value) {
    auto it = m_properties.find(name);
    // The initial map fixes both the names and the kind of each value: "BackGround" holds a
    // double, so a string for it is refused and the old value stays.
    if (it == m_properties.end() || it->second.index() != value.index()) return false;
    it->second = value;
    return true;
}

const SvgDevice::Value* SvgDevice::Property(const std::string& name) const {
    auto it = m_properties.find(name);
    return it == m_properties.end() ? nullptr : &it->second;
}

void SvgDevice::SetOutputRect(int left, int top, int right, int bottom) {
    m_left = left, m_top = top, m_right = right, m_bottom = bottom;
}

bool SvgDevice::Update(GsDevice& device, std::string* error) {
    // Emptied before any check, so after a failure the list holds just the pictures written by
    // this call.
    m_images.clear();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const std::string output = Get<std::string>(m_properties, "Output", {});
    if (output.empty()) return fail("aucun fichier de sortie");
    // A rectangle given upside down or mirrored still has a size: top 768 and bottom 0 give a
    // height of 768.
    const int width = std::abs(Width()), height = std::abs(Height());
    if (width < 1 || height < 1) return fail("rectangle de sortie vide");

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(width, height));
        svg.setViewBox(QRect(0, 0, width, height));
        svg.setResolution(96);
        svg.setTitle(QString::fromStdString(std::filesystem::path(output).filename().string()));
        QPainter painter;
        if (!painter.begin(&svg)) return fail("impossible de créer le dessin SVG");
        // Red is in the low byte and blue in the third: 0x00FF0000 paints pure blue.
        const auto back = static_cast<std::uint32_t>(Get<double>(m_properties, "BackGround", 0));
        painter.fillRect(QRect(0, 0, width, height),
                         QColor(back & 0xFF, (back >> 8) & 0xFF, (back >> 16) & 0xFF));
        device.SetBackgroundColor(back);
        // Hundredths of a millimetre at the SVG's 96 pixels an inch.
        device.SetLineWeightScale(Get<double>(m_properties, "LineWeightScale", 1.0) * 96 / 2540.0);
        // By the scale above, a line weight of 25 (0.25 mm) comes to about 0.94 pixels when
        // LineWeightScale is 1.
        device.SetOutputRect(0, 0, width, height);
        device.UpdateRect(painter, QRect(0, 0, width, height));
        // The painter has to end before the buffer is read, since the generator completes the
        // document at that point.
        painter.end();
    }
    QByteArray text = buffer.data();
    // The generator gives the size in millimetres: the file says its units.
    if (const int svg = text.indexOf("<svg"); svg >= 0) {
        const int w = text.indexOf(" width=\"", svg), close = text.indexOf('>', svg);
        const int h = text.indexOf(" height=\"", svg);
        // Both attributes must lie inside the svg tag itself; otherwise a width or height of some
        // later element would be changed.
        if (w > 0 && h > 0 && w < close && h < close) {
            // Height is replaced before width because it comes later in the tag: its change of
            // length leaves the offset w valid. For 768 pixels, 203.2 mm becomes a plain 768.
            const int hEnd = text.indexOf('"', h + 9);
            text.replace(h, hEnd + 1 - h, " height=\"" + QByteArray::number(height) + "\"");
            const int wEnd = text.indexOf('"', w + 8);
            text.replace(w, wEnd + 1 - w, " width=\"" + QByteArray::number(width) + "\"");
        }
    }

    // The pictures are written beside the file and named from it.
    const std::filesystem::path base(Get<std::string>(m_properties, "ImageBase", {}));
    const std::string url = Get<std::string>(m_properties, "ImageUrl", {});
    std::string ext = Get<std::string>(m_properties, "DefaultImageExt", ".png");
    if (ext.empty() || ext.front() != '.') ext = "." + ext;
    // An output of plan.svg names its pictures plan_1.png, plan_2.png and so on with the default
    // extension.
    const std::string stem = std::filesystem::path(output).stem().string();
    static const QByteArray kHref = "xlink:href=\"data:image/";
    int from = 0;
    QByteArray out;
    // Each turn copies the text before an embedded picture, then the new reference, and goes on
    // after the closing quote. An entry without a comma or closing quote ends the loop and is kept
    // as it stands.
    for (;;) {
        const int at = text.indexOf(kHref, from);
        if (at < 0) break;
        const int comma = text.indexOf(',', at);
        const int end = comma < 0 ? -1 : text.indexOf('"', comma);
        if (end < 0) break;
        const QImage image = QImage::fromData(QByteArray::fromBase64(text.mid(comma + 1, end - comma - 1)));
        const std::string name = stem + "_" + std::to_string(m_images.size() + 1) + ext;
        QByteArray bytes;
        {
            QBuffer png(&bytes);
            png.open(QIODevice::WriteOnly);
            if (image.isNull() || !image.save(&png, "PNG")) return fail("image illisible dans le dessin");
        }
        try {
            platform::ReplaceFileContents(base / name, std::string_view(bytes.constData(), bytes.size()));
        } catch (const std::exception& e) {
            return fail(e.what());
        }
        // Added only after the file is written; the size of this list also numbers the next
        // picture.
        m_images.push_back(url + name);
        out += text.mid(from, at - from);
        out += "xlink:href=\"" + QByteArray::fromStdString(url + name) + "\"";
        from = end + 1;
    }
    // The rest after the last picture, or the whole text when there was none.
    out += text.mid(from);
    try {
        platform::ReplaceFileContents(output, std::string_view(out.constData(), out.size()));
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return true;
}

} // namespace platform::drawing
