// The survey, computation, device and file group of the general options:
// averaging and tracing of sights, GNSS localisation, computation weights,
// codification display, detection devices, multimedia layout, database
// columns, file extensions, backups, updates and the DGN mode.
//
// Most keys follow the plain rules of the section's tables; a few texts are
// shaped on reading (the formula separator keeps its first character, the
// extensions their first three, the backup folder and the database columns
// have computed defaults), which ReadKeySurveyOptions does after the table.
#pragma once

#include "settings/XGeneralOptions.h"

#include <span>

struct XOptionKey;

// The keys that follow the plain table rules.
std::span<const XOptionKey> SurveyOptionKeys();

void ReadKeySurveyOptions(XGeneralOptions& options);
void WriteKeySurveyOptions(const XGeneralOptions& options);
