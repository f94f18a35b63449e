// What the document and the domain folders need of the application object.
//
// The application lives above every domain folder, so they reach it through
// this interface, which the application object implements and registers for
// the lifetime of the process. Its concerns have interfaces of their own (the
// prompts, the command side, the progress, the program's store, the views,
// the ribbon, the printer), so that a folder can name only the part it uses.
// Nothing here may be called before the application registered itself,
// except GetAppServices, which then answers null and lets the caller fall
// back to its own defaults.
#pragma once

#include "document/XAppPrompts.h"
#include "document/XCommandHost.h"
#include "document/XPrinterFacts.h"
#include "document/XProgramStore.h"
#include "document/XProgressHost.h"
#include "document/XRibbonHost.h"
#include "document/XViewHost.h"

#include <string>

class CKestDoc;
struct XGeneralOptions;

class XAppServices : public XAppPrompts,
                     public XCommandHost,
                     public XProgressHost,
                     public XProgramStore,
                     public XViewHost,
                     public XRibbonHost,
                     public XPrinterFacts {
public:
    ~XAppServices() override = default;

    // User angles <-> radians with the application's origin and flags.
    virtual double AngleToRadian(double angle) const = 0;
    virtual double RadianToAngle(double radian) const = 0;
    // Angle differences: the unit only, no origin, no direction.
    virtual double AngleUnitToRadian(double angle) const = 0;
    virtual double RadianToAngleUnit(double radian) const = 0;

    // The drawing back-end fixed at start: true DWG-style, false DGN-style.
    virtual bool IsDwgMode() const = 0;
    // The operators chosen at start, joined with "/".
    virtual std::string GetOperatorNames() const = 0;
    virtual CKestDoc* GetCurrentDocument() const = 0;
    // The general options (the settings block) the application read at start.
    virtual XGeneralOptions& GetOptions() = 0;
};

// The registered application, null when none is.
XAppServices* GetAppServices();
// The application registers itself here when built and clears it (null) when destroyed.
void SetAppServices(XAppServices* services);
