// The settings of the four precision classes of a survey document, under
// ".\Tolerance\<class>\L1" and its siblings. A value that is missing, too
// long, not a number, zero or negative reads as the class default; values are
// written with six decimals.
#pragma once

#include "document/XTolerance.h"

#include <cstdint>

// Precision class codes as the document records them.
inline constexpr std::int32_t kClassePrecisionTresHaute = 1;
inline constexpr std::int32_t kClassePrecisionHaute = 2;
inline constexpr std::int32_t kClassePrecisionNormale = 4;
inline constexpr std::int32_t kClassePrecisionSommaire = 8;

// The defaults of a class code; any code but 1, 4 and 8 is the high class.
XTolerance DefaultTolerance(std::int32_t classCode);

void ReadKeyToleranceTresHautePrecision(XTolerance& tolerance);
void ReadKeyToleranceHautePrecision(XTolerance& tolerance);
void ReadKeyTolerancePrecisionNormale(XTolerance& tolerance);
void ReadKeyTolerancePrecisionSommaire(XTolerance& tolerance);
void WriteKeyToleranceTresHautePrecision(const XTolerance& tolerance);
void WriteKeyToleranceHautePrecision(const XTolerance& tolerance);
void WriteKeyTolerancePrecisionNormale(const XTolerance& tolerance);
void WriteKeyTolerancePrecisionSommaire(const XTolerance& tolerance);

// The reader of a document's class code, as the document loads its set:
// 1, 4 and 8 their own class, any other code (2 included) the high class.
void ReadKeyToleranceOfClass(std::int32_t classCode, XTolerance& tolerance);
