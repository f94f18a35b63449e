// One installation package found on the update server: its file name, the
// product it installs and its version, and its length as the server lists
// it.
#pragma once

#include <cstdint>
#include <string>

class CInstallPackage {
public:
    CInstallPackage(std::string product, std::string fileName, int major, int minor, int build,
                    std::uint64_t size)
        : m_strFileName(std::move(fileName)), m_strProduct(std::move(product)), m_nMajor(major),
          m_nMinor(minor), m_nBuild(build), m_nSize(size) {}

    // "V<major>-<minor>-<build>".
    std::string VersionText() const;
    // Version order: major, then minor, then build.
    bool IsNewerThan(int major, int minor, int build) const;

    std::string m_strFileName;
    std::string m_strProduct;
    std::int32_t m_nMajor = 0;
    std::int32_t m_nMinor = 0;
    std::int32_t m_nBuild = 0;
    std::uint64_t m_nSize = 0;
};
