/*
 * Registers a plain control under the symbol buttons' template class, and fills such a button from
 * a code, trying the code's own picture before the drawing block of its first deport.
 */
#include "codification/ui/XSymbolButton.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "document/XDocDrawing.h"
#include "platform/gui/Controls.h"

void RegisterSymbolButtonPlaceholder() {
    // The static initialiser runs once, so later calls register nothing more.
    static const bool once = platform::RegisterControlClass(
        kSymbolButtonClass, [](const platform::ControlTemplate& item, QWidget* parent) {
            platform::ControlTemplate plain = item;
            plain.className = "VexaButton";
            return platform::CreateControl(plain, parent);
        });
    (void)once;
}

void ShowSymbolCode(XSymbolButton& button, const XDocDrawing& document, const CCode* code, bool turnLeft) {
    button.SetCode(code);
    if (!code) {
        button.SetBlock(nullptr, false);
        return;
    }
    // With a picture, the layer and block stay as they were.
    if (button.LoadIcon(code->m_strCode)) return;
    const CDeport* main = code->GetDeport(0);
    button.SetLayer(main ? document.FindLayerByName(main->m_strPlan) : nullptr);
    button.SetBlock(main ? document.FindBlock(main->m_strBlock) : nullptr, turnLeft && code->m_nSens == 2);
}
