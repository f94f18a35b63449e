// The layout of the shares table drawn into the drawing, kept between uses:
// a format for each of eight kinds of column, the column titles, the row
// height, the layers and the tinting of the lots. Lengths are paper
// millimetres. A present value is taken as stored; only the building and
// floor column switches are brought to 0 or 1.
#pragma once

#include <cstdint>
#include <string>

// The fields of one column kind, which the shares table's own column
// object takes over.
struct XTantiemeColumnFormat {
    std::string m_strStyle;
    double m_dTaille = 0;
    std::string m_strFormat;
    double m_dLargeur = 0;
    double m_dMarge = 0;
    std::int32_t m_nJustification = 0;
};

void ReadKeyTantieme(XTantiemeColumnFormat& lot, XTantiemeColumnFormat& description,
                     XTantiemeColumnFormat& surface, XTantiemeColumnFormat& tantieme,
                     XTantiemeColumnFormat& coeff, XTantiemeColumnFormat& titre,
                     XTantiemeColumnFormat& batiment, XTantiemeColumnFormat& etage, std::string& colLot,
                     std::string& colDescription, std::string& colSurfB, std::string& colCoeff,
                     std::string& colSurfP, std::string& colTantieme, std::string& colBatiment,
                     std::string& colEtage, std::int32_t& batimentColumn, std::int32_t& etageColumn,
                     double& hauteur, std::string& plan, std::string& planTeinte, std::int32_t& bTeinte,
                     double& epContour);
void WriteKeyTantieme(const XTantiemeColumnFormat& lot, const XTantiemeColumnFormat& description,
                      const XTantiemeColumnFormat& surface, const XTantiemeColumnFormat& tantieme,
                      const XTantiemeColumnFormat& coeff, const XTantiemeColumnFormat& titre,
                      const XTantiemeColumnFormat& batiment, const XTantiemeColumnFormat& etage,
                      const std::string& colLot, const std::string& colDescription,
                      const std::string& colSurfB, const std::string& colCoeff, const std::string& colSurfP,
                      const std::string& colTantieme, const std::string& colBatiment,
                      const std::string& colEtage, std::int32_t batimentColumn, std::int32_t etageColumn,
                      double hauteur, const std::string& plan, const std::string& planTeinte,
                      std::int32_t bTeinte, double epContour);
