// GIF data cut into its frames: the block walk stays inside any bytes, every
// frame's single-frame image lies inside them too, and the control loads
// whatever the walk found without harm.
#include "tests/fuzz/FuzzSupport.h"
#include "ui/controls/CPictureEx.h"

#include <QApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_gif";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    (void)app;
    if (const auto layout = WalkGif(data, size)) {
        if (layout->headerEnd > size && !layout->frames.empty()) std::abort();
        for (const auto& frame : layout->frames) {
            if (frame.begin < layout->headerEnd || frame.end > size || frame.begin >= frame.end) std::abort();
            if (FrameGif(data, *layout, frame).size() != layout->headerEnd + (frame.end - frame.begin) + 1)
                std::abort();
        }
    }
    CPictureEx control;
    if (control.LoadMemory(data, size) && !control.IsAnimated()) control.Draw();
    return 0;
}
