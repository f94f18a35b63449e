// A vector device for the tests: it draws nothing, keeps what its pens and
// fonts were made of, and gives back the handle a selection replaces. The
// tests' own devices record the operations they watch.
#pragma once

#include "entities/AdaptedDC.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kst::test {

// Keeps the arguments a pen was created with, so that a test can read them back through Recorded.
struct RecordedPen : AdaptedPen {
    RecordedPen(int s, float w, std::uint32_t c, std::vector<double> d = {})
        : style(s), width(w), color(c), dashes(std::move(d)) {}
    int style;
    float width;
    std::uint32_t color;
    std::vector<double> dashes; // empty for a plain pen
};

// The font counterpart of RecordedPen, filled in field by field by CreateTextFont.
struct RecordedFont : AdaptedFont {
    std::string face;
    float height = 0;
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
};

// What a pen handle was made of (a default pen for a foreign or no handle).
inline const RecordedPen& Recorded(const std::shared_ptr<AdaptedPen>& pen) {
    // Static, so that the reference returned for it stays valid. A null handle needs no test of
    // its own, as dynamic_cast of a null pointer gives null; a recorded pen's reference lasts only
    // as long as the pen.
    static const RecordedPen none(0, 0, 0);
    const auto* recorded = dynamic_cast<const RecordedPen*>(pen.get());
    return recorded ? *recorded : none;
}

class RecordingDevice : public AdaptedDC {
public:
    explicit RecordingDevice(float unitsPerPixel = 0.5f) : m_fUnitsPerPixel(unitsPerPixel) {}

    float GetUnitsPerPixel() const override { return m_fUnitsPerPixel; }
    std::shared_ptr<AdaptedPen> GetPen() const override { return pen; }
    std::shared_ptr<AdaptedPen> SelectPen(std::shared_ptr<AdaptedPen> p) override {
        // Returns the pen selected until now, so a caller can put it back by selecting it again.
        return std::exchange(pen, std::move(p));
    }
    std::shared_ptr<AdaptedPen> CreatePen(int style, float width, std::uint32_t color) override {
        // Makes a new handle at each call and does not select it.
        return std::make_shared<RecordedPen>(style, width, color);
    }
    std::shared_ptr<AdaptedPen> CreateDashedPen(const std::vector<double>& pattern, float width,
                                                std::uint32_t color) override {
        // The style is recorded as 0, as for a plain pen of that style; a pattern that is not
        // empty tells the two apart.
        return std::make_shared<RecordedPen>(0, width, color, pattern);
    }
    std::shared_ptr<AdaptedFont> GetFont() const override { return font; }
    std::shared_ptr<AdaptedFont> SelectFont(std::shared_ptr<AdaptedFont> f) override {
        // The first selection returns null, since the device starts without a font.
        return std::exchange(font, std::move(f));
    }
    std::shared_ptr<AdaptedFont> CreateTextFont(const std::string& face, float height, int weight,
                                                bool italic, bool underline, bool strikeOut) override {
        auto f = std::make_shared<RecordedFont>();
        f->face = face, f->height = height, f->weight = weight;
        f->italic = italic, f->underline = underline, f->strikeOut = strikeOut;
        return f;
    }
    int SetBackgroundMode(int mode) override { return std::exchange(backgroundMode, mode); }
    // The drawing calls do nothing; a derived device overrides those it wants to watch.
    void DrawLine(const double[3], const double[3]) override {}
    void DrawPoint(const double[3]) override {}
    void FillPolygon(const std::vector<std::array<double, 3>>&, std::uint32_t) override {}
    void DrawPolyline(const std::vector<std::array<double, 3>>&) override {}
    void FillRect(const double[4], std::uint32_t) override {}
    void DrawRect(const double[4]) override {}
    void DrawEllipse(const double[3], double, double) override {}
    // Both results are set, so the caller never reads unset values, but text has no size on this
    // device.
    void GetTextExtent(const std::string&, double& width, double& height) override { width = height = 0; }
    void DrawTextAt(const double[3], const std::string&, float) override {}

    // Public for tests to look at directly. Unlike the font, a pen is there from the start.
    std::shared_ptr<AdaptedPen> pen = std::make_shared<RecordedPen>(0, 0, 0);
    std::shared_ptr<AdaptedFont> font;
    int backgroundMode = 0;

private:
    float m_fUnitsPerPixel;
};

} // namespace kst::test
