#include "ui/XBlockPreview.h"

#include "platform/gui/Controls.h"

void RegisterBlockPreviewPlaceholder() {
    static const bool once = platform::RegisterControlClass(
        kBlockPreviewClass, [](const platform::ControlTemplate& item, QWidget* parent) {
            platform::ControlTemplate plain = item;
            plain.className = "STATIC";
            return platform::CreateControl(plain, parent);
        });
    (void)once;
}
