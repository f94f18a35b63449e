// The GNSS calibration of the survey document: the site's calibration and
// its editing on a working copy.
//
// The GNSS workflow and its windows, which read the calibration or run its
// dialog, take this part of the document.
#pragma once

#include "document/CCalibrationGNSS.h"

#include <functional>

class CKestDoc;
class XLinkView;

class XDocCalibration {
public:
    virtual ~XDocCalibration();

    CCalibrationGNSS m_calibrationGnss;

    // The GNSS calibration edited on a working copy in dialog 680 (installed
    // by the field workflow's windows; none is a cancel). On OK the site
    // takes it and, when a view is given and the user agrees, it is applied
    // to the view's current station and its sightings (every sighting when
    // the view has none), and the drawing regenerated.
    virtual void RunCalibrationGNSS(XLinkView* view) = 0;
    std::function<bool(CCalibrationGNSS& working, CKestDoc& doc)> m_calibrationDialog;
};

// The calibration of the document, without its whole header; null for null.
XDocCalibration* CalibrationOf(CKestDoc* doc);
