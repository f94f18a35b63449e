// The package catalogue of the update check, fed listings as a server
// gives them: which version is offered, what the name rule keeps, and what
// the catalogue says of each package.
#include "app/CInstallPackageList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace io = platform::io;

namespace {

// Every name gets the same size and the flag of a file; the one row that needs a folder builds its
// entry by hand, with that flag false.
std::vector<io::FtpEntry> Listing(std::initializer_list<const char*> names, std::uint64_t size = 1000) {
    std::vector<io::FtpEntry> entries;
    for (const char* name : names)
        entries.push_back({name, size, true});
    return entries;
}

} // namespace

TEST(UpdateCatalogueTest, TheNewestVersionOfTheProductIsOffered) {
    struct Case {
        const char* what;
        std::vector<io::FtpEntry> listing;
        int current[3];
        const char* offered;
    };
    // Each row gives a listing, the current version and the text expected back, empty when nothing
    // is offered. V1-10-0 must win over V1-9-20 because 10 is more than 9; compared as text, "9"
    // would come after "10" and the older one would win.
    const Case cases[] = {
        {"the package listed last",
         Listing({"Lisezmoi.txt", "KestraneV1-0-0.exe", "Documentation", "KestraneV1-3-0.exe"}),
         {1, 2, 3},
         "V1-3-0"},
        {"version order, not listing order",
         Listing({"KestraneV2-0-0.exe", "KestraneV1-9-9.exe", "KestraneV2-0-1.EXE"}),
         {1, 2, 3},
         "V2-0-1"},
        {"minor and build compared as numbers",
         Listing({"KestraneV1-10-0.exe", "KestraneV1-9-20.exe"}),
         {1, 2, 3},
         "V1-10-0"},
        {"nothing newer than the current version",
         Listing({"KestraneV1-2-3.exe", "KestraneV1-2-2.exe"}),
         {1, 2, 3},
         ""},
        {"a major 0 is never offered", Listing({"KestraneV0-9-9.exe"}), {0, 1, 0}, ""},
        {"another product is ignored",
         Listing({"AutreV9-0-0.exe", "KestraneV1-2-4.exe"}),
         {1, 2, 3},
         "V1-2-4"},
        {"another product alone offers nothing", Listing({"AutreV9-0-0.exe"}), {1, 2, 3}, ""},
        {"the product is compared with its case", Listing({"kestraneV9-0-0.exe"}), {1, 2, 3}, ""},
        {"an empty listing", {}, {1, 2, 3}, ""},
        {"a folder with a package's name", {{"KestraneV9-0-0.exe", 0, false}}, {1, 2, 3}, ""},
    };
    for (const Case& c : cases) {
        // A new catalogue for each row, so that a package of an earlier row can't be the one
        // offered.
        CInstallPackageList catalogue("Kestrane");
        catalogue.AddListing(c.listing);
        EXPECT_EQ(catalogue.GetNewestVersion(c.current[0], c.current[1], c.current[2]), c.offered) << c.what;
    }
}

TEST(UpdateCatalogueTest, TheNameRuleKeepsOnlyVersionedExecutables) {
    struct Case {
        const char* name;
        bool kept;
        // The defaults let a refused row stop after its name and false; its product and version
        // are not looked at.
        const char* product = "";
        int version[3] = {};
    };
    // "V+2-x-3b" is cut at the dashes into "+2", "x" and "3b", read as 2, 0 and 3. The major of
    // eleven nines stops at the largest int. Counting from the first "V" of
    // "KestraneVieuxV2-1-7.exe" would leave "ieuxV2" as its major.
    const Case cases[] = {
        {"KestraneV1-3-0.exe", true, "Kestrane", {1, 3, 0}},
        {"KestraneV12-30-400.ExE", true, "Kestrane", {12, 30, 400}},
        {"Kestrane-SetupV1-3-0.exe", true, "Kestrane-Setup", {1, 3, 0}},
        // The last "V" counts; digits are read as the C library reads them.
        {"KestraneVieuxV2-1-7.exe", true, "KestraneVieux", {2, 1, 7}},
        {"KestraneV+2-x-3b.exe", true, "Kestrane", {2, 0, 3}},
        {"KestraneV 1- 2-3.exe", true, "Kestrane", {1, 2, 3}},
        {"KestraneV99999999999-1-1.exe", true, "Kestrane", {2147483647, 1, 1}},
        {"V1-3-0.exe", false},         // "V" first: no product
        {"Kestrane1-3-0.exe", false},  // no "V"
        {"KestraneV-1-3.exe", false},  // no major before the first "-"
        {"KestraneV1-3.exe", false},   // one "-"
        {"KestraneV130.exe", false},   // none
        {"KestraneV1-3-0.zip", false}, // not ".exe"
        {"KestraneV1-3-0.exe.sig", false},
        {"KestraneV1-3-0", false}, // no extension
        {".exe", false},
        {"KestraneV1-3-0.exe/", false},
        {"../KestraneV1-3-0.exe", false}, // a folder part
        {"..\\KestraneV1-3-0.exe", false},
    };
    for (const Case& c : cases) {
        auto package = CInstallPackageList::ParsePackageName(c.name, 42);
        // Kept or refused is told by the pointer alone. A wrong row ends the test here, and a row
        // rightly refused must skip the checks below, which read through the pointer.
        ASSERT_EQ(package != nullptr, c.kept) << c.name;
        if (!package) continue;
        EXPECT_EQ(package->m_strProduct, c.product) << c.name;
        // The name is kept letter for letter, ".ExE" included.
        EXPECT_EQ(package->m_strFileName, c.name);
        EXPECT_EQ(package->m_nMajor, c.version[0]) << c.name;
        EXPECT_EQ(package->m_nMinor, c.version[1]) << c.name;
        EXPECT_EQ(package->m_nBuild, c.version[2]) << c.name;
        EXPECT_EQ(package->m_nSize, 42u);
    }
}

TEST(UpdateCatalogueTest, EveryPackageIsCountedByIndexAndBySize) {
    CInstallPackageList catalogue("Kestrane");
    // The text file is dropped, so four packages stay, in listing order. The last is written
    // V01-3-0 but has the same numbers as the one before it, which makes the pair of equal
    // versions.
    std::vector<io::FtpEntry> listing = {{"AutreV9-0-0.exe", 5242880, true},
                                         {"KestraneV1-2-0.exe", 1023999, true},
                                         {"pasunpaquet.txt", 1, true},
                                         {"KestraneV1-3-0.exe", 7000000, true},
                                         {"KestraneV01-3-0.exe", 99000000, true}};
    catalogue.AddListing(listing);
    ASSERT_EQ(catalogue.Packages().size(), 4u);
    // Index 1 is Kestrane V1-2-0, older than the current 1-2-3, so it gives "NONE" and the caller
    // may go on; "STOP" marks an index outside the list. V01-3-0 comes back as "V1-3-0" because
    // the text is made again from the numbers.
    const char* at[] = {"V9-0-0", "NONE", "V1-3-0", "V1-3-0", "STOP"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(catalogue.GetVersionAt(i, 1, 2, 3), at[i]) << i;
    // The index is signed, so a negative one has to end in "STOP" as well as one past the end.
    EXPECT_EQ(catalogue.GetVersionAt(-1, 1, 2, 3), "STOP");
    EXPECT_EQ(catalogue.GetVersionAt(100, 1, 2, 3), "STOP");
    // Thousands of KiB, of the first package of that version, any product.
    EXPECT_EQ(catalogue.GetPackageSize("V9-0-0"), 5u);
    // Both divisions round down: 1023999 bytes are 999 KiB, hence 0, while 7000000 bytes are 6835
    // KiB, hence 6. The second V1-3-0 would have given 96.
    EXPECT_EQ(catalogue.GetPackageSize("V1-2-0"), 0u);
    EXPECT_EQ(catalogue.GetPackageSize("V1-3-0"), 6u) << "the first of two equal versions";
    // An unknown version gives 0 too, so 0 does not tell a missing package from a small one.
    EXPECT_EQ(catalogue.GetPackageSize("V7-7-7"), 0u);
    EXPECT_EQ(catalogue.GetPackageSize("1-3-0"), 0u);
}

TEST(UpdateCatalogueTest, AtMostTenThousandPackagesAreRead) {
    std::vector<io::FtpEntry> listing;
    // Builds run from 0 to 10009, ten more than the limit, in rising order, so the entries cut off
    // are the newest ones.
    for (int i = 0; i < 10010; ++i)
        listing.push_back({"KestraneV1-0-" + std::to_string(i) + ".exe", 1, true});
    CInstallPackageList catalogue("Kestrane");
    catalogue.AddListing(listing);
    EXPECT_EQ(catalogue.Packages().size(), io::kMaxListingEntries);
    // Build 9999 is the last one read; 10009 would show that the limit was not kept.
    EXPECT_EQ(catalogue.GetNewestVersion(1, 0, 0), "V1-0-9999");
}

TEST(UpdateCatalogueTest, TheReleaseNoteIsNamedFromTheVersion) {
    // The "V" goes and the dashes become dots. The product is left out of the name for Kestrane
    // and put in for another one.
    EXPECT_EQ(CInstallPackageList("Kestrane").ReleaseNoteName("V1-3-0"), "Release-note-1.3.0.pdf");
    EXPECT_EQ(CInstallPackageList("Autre").ReleaseNoteName("V12-0-4"), "Release-note-Autre-12.0.4.pdf");
}
