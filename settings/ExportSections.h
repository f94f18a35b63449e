// Choices remembered by the exports, the camera overlay and the database grid
// views: the last attribute and multimedia export definitions, the quote
// export, the firm's description of the cadastral modification export, the
// title drawn over the camera image, and the default filter and sort of each
// database table.
#pragma once

#include <cstdint>
#include <string>

// The name of the last definition used; a missing value leaves name as it was.
void ReadKeyExportAttributsFormat(std::string& name);
void WriteKeyExportAttributsFormat(const std::string& name);
void ReadKeyExportMultimediaFormat(std::string& name);
void WriteKeyExportMultimediaFormat(const std::string& name);

// The quote's folder and its target: set for the invoicing product (also when
// nothing is stored), clear for the building-works product.
void ReadKeyExportDevis(std::string& folder, std::uint8_t& toInvoicing);
void WriteKeyExportDevis(const std::string& folder, std::uint8_t toInvoicing);

void ReadKeyDMPC(std::string& description);
void WriteKeyDMPC(const std::string& description);

// Title, its place in pixels from the right edge and from the top, its size in
// pixels and its colour (0x00BBGGRR; white when missing).
void ReadKeyCamera(std::string& title, std::int32_t& x, std::int32_t& y, std::int32_t& textSize,
                   std::uint32_t& colour);
void WriteKeyCamera(const std::string& title, std::int32_t x, std::int32_t y, std::int32_t textSize,
                    std::uint32_t colour);

// The table name is the value name (cleaned as every path is, so "Distance
// (m)" lives under "Distance _m_"). A missing text, or one of 1,024
// characters or more, leaves the caller's filter or sort as it was.
void ReadKeyFiltresParDefaut(const std::string& table, std::string& filter);
void WriteKeyFiltresParDefaut(const std::string& table, const std::string& filter);
void ReadKeyTrisParDefaut(const std::string& table, std::string& sort);
void WriteKeyTrisParDefaut(const std::string& table, const std::string& sort);
