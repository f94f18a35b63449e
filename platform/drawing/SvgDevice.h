// A device that writes what a GsDevice shows as a Scalable Vector Graphics
// file: lines and texts as vectors, each raster beside the file as a PNG
// picture that the SVG names through "ImageUrl".
//
// Its properties are set by name, as a graphics module's are:
// "Output" (the file), "LineWeightScale", "Precision" (decimals of the
// coordinates), "ImageBase" (the folder of the pictures), "ImageUrl" (what
// their names begin with in the file), "DefaultImageExt" (".png"),
// "BackGround" (0x00BBGGRR) and "ExplodeShxTexts" (kept: texts are drawn
// with the system's fonts, there is no shape font to explode).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace platform::drawing {

class GsDevice;

class SvgDevice {
public:
    using Value = std::variant<bool, double, std::string>;

    // False for a name the device does not have, or a value of another kind.
    bool SetProperty(const std::string& name, const Value& value);
    const Value* Property(const std::string& name) const;

    // The output rectangle in device units, y downwards.
    void SetOutputRect(int left, int top, int right, int bottom);
    int Width() const { return m_right - m_left; }
    int Height() const { return m_bottom - m_top; }

    // Paints the device's views into the file named by "Output" (written
    // beside it and renamed over it); the pictures go to "ImageBase". False,
    // with the cause in error, when nothing could be written.
    bool Update(GsDevice& device, std::string* error = nullptr);
    // The pictures the last update wrote, as the file names them.
    const std::vector<std::string>& ImagesWritten() const { return m_images; }

private:
    std::map<std::string, Value> m_properties{
        {"Output", std::string()},    {"LineWeightScale", 1.0},    {"Precision", 6.0},
        {"ImageBase", std::string()}, {"ImageUrl", std::string()}, {"DefaultImageExt", std::string(".png")},
        {"BackGround", 0.0},          {"ExplodeShxTexts", false},
    };
    int m_left = 0, m_top = 0, m_right = 1024, m_bottom = 768;
    std::vector<std::string> m_images;
};

} // namespace platform::drawing
