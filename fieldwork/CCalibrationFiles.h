// The GNSS calibration's points outside the dialog: which observations can
// take part, their deviations once the fit is computed, the calibration
// files (".cal" text from the controllers, ".clb" binary of our own) and how
// the points read from one are merged into the field book.
//
// Everything here runs without a window; the dialog asks its questions
// through the callbacks it passes in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class CAssociationEllipseProjection;
class CCalibrationGNSS;
class XDocFieldBook;
class CVisee;

// Known locally (X,Y known outside stake-out, or Z known) and by GNSS
// (latitude and longitude both set).
bool IsCalibrationObservation(const CVisee& visee);

// The observation's plane position from its GNSS position through the
// system, the pole tilt applied; false when the system cannot take it.
bool CalibrationPlanePosition(const CVisee& visee, CAssociationEllipseProjection& system, double& x,
                              double& y, double& z);

// After CCalibrationGNSS::Compute: each point's ECARTXY (plane distance from
// its known X,Y to its transformed GNSS position) and ECARTZ (known Z less
// the antenna's converted height brought to the ground and shifted); 0 for
// what the point does not know, and nothing changed without a fit.
void ComputeCalibrationDeviations(CCalibrationGNSS& calibration, CAssociationEllipseProjection& system);

// A calibration file refused for what it holds: the French message names
// the line of a ".cal", or the observation of a ".clb", and the value.
class CalibrationFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ".cal": "66TP GPS_<name> lat lon h" makes a GNSS point, a later
// "69KI <name> Y X Z" gives it its local position. Windows-1252 text.
// A number of a line that is read ("nan", "inf", "12,5", a latitude past
// 90 degrees, a coordinate past any plane's reach) or a file without one
// GNSS point raises CalibrationFileError, and nothing is returned.
std::vector<std::unique_ptr<CVisee>> ReadCalibrationText(std::string_view bytes);

// ".clb": the version, then the object list of the observations.
inline constexpr std::uint16_t kCalibrationFileVersion = 57;
// The observations of a ".clb" file's bytes, each read in the layout of
// the file's version, with doc's header version set to it for the read
// (doc may be null). A damaged file, a version above 57 or an object of
// another class raises platform::ArchiveError, an observation whose
// positions or heights are not finite numbers within their limits raises
// CalibrationFileError, and nothing is returned.
std::vector<std::unique_ptr<CVisee>> ReadCalibrationBinary(std::string bytes, XDocFieldBook* doc);
// The bytes of a ".clb" file holding the observations.
std::string StoreCalibrationBinary(const std::vector<CVisee*>& observations);
// Written through a temporary file renamed over the target; a failure
// raises platform::ArchiveError and leaves the old file.
void WriteCalibrationBinary(const std::filesystem::path& file, const std::vector<CVisee*>& observations);

// Files what a calibration file gave: the calibration observations only.
// When some carry the name of a field-book observation, ask (Yes or No)
// is asked for each such name first; one No and nothing is filed (false).
// A named observation takes the read one's measured part, the others are
// filed as new; loaded receives the field book's observations concerned.
bool MergeCalibrationObservations(XDocFieldBook& doc, std::vector<std::unique_ptr<CVisee>> read,
                                  const std::function<bool(const std::string& name)>& ask,
                                  std::vector<CVisee*>* loaded = nullptr);
