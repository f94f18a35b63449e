// What the drawing display and the prints read of the printer.
#pragma once

class XPrinterFacts {
public:
    virtual ~XPrinterFacts() = default;

    // Default line weight of the drawing display, hundredths of a millimetre.
    virtual void SetDefaultLineWeight(int weight) = 0;
    // Paper size of the default printer in millimetres; false when there is
    // no default printer.
    virtual bool GetDefaultPaperSize(int& widthMm, int& heightMm) const = 0;
};
