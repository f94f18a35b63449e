// A file read a chunk at a time gives what the same bytes give when held
// whole: the same drawing, written back byte for byte, the same report, the
// same refusal at the same line, whatever the chunk's size and wherever its
// ends fall (inside a code, a value, a record, a line ended by "\r\n").
#include "platform/drawing/Database.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace platform::drawing;

namespace {

// What a reading gives, as text: the drawing written back and the report,
// or the refusal and its line.
std::string Outcome(const std::function<std::unique_ptr<Database>(DxfReadReport&)>& read) {
    DxfReadReport report;
    try {
        std::unique_ptr<Database> db = read(report);
        std::string s = "read " + std::to_string(int(report.version)) +
                        (report.binary ? " binary " : " text ") + report.Summary() + " " +
                        std::to_string(report.undeclared.size()) + "\n";
        return s + DxfWriter::WriteToString(*db);
    } catch (const DxfError& e) {
        return "refused at " + std::to_string(e.Line()) + ": " + e.what();
    } catch (const DrawingError& e) {
        return "failed: " + std::string(e.what());
    }
}

// Empty when both are the same; else where they part, in a few words.
std::string Difference(const std::string& got, const std::string& expected) {
    if (got == expected) return {};
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    const std::size_t from = at < 60 ? 0 : at - 60;
    return "differ at byte " + std::to_string(at) + ":\n  got      " + got.substr(from, 160) +
           "\n  expected " + expected.substr(from, 160);
}

constexpr auto& Bytes = kst::test::ReadFile;

// A drawing of every shape of record the reader keeps views of: a text
// longer than a chunk, a polyline with its vertices, a block with an
// attribute, extension data, lines ended by "\r\n".
std::string Assorted() {
    std::string long_text(9000, 'x');
    for (std::size_t i = 0; i < long_text.size(); i += 97)
        long_text[i] = ' ';
    std::string s =
        "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1015\r\n  0\r\nENDSEC\r\n"
        "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nBLOCK\r\n  8\r\n0\r\n  2\r\nBORNE\r\n 70\r\n2\r\n"
        " 10\r\n0\r\n 20\r\n0\r\n 30\r\n0\r\n  0\r\nATTDEF\r\n  8\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n"
        " 30\r\n0\r\n 40\r\n1\r\n  1\r\n\r\n  3\r\nNom\r\n  2\r\nNOM\r\n 70\r\n0\r\n  0\r\nENDBLK\r\n"
        "  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    s += "  0\r\nMTEXT\r\n  8\r\nTEXTES\r\n 10\r\n1\r\n 20\r\n2\r\n 30\r\n0\r\n 40\r\n0.5\r\n  1\r\n" +
         long_text + "\r\n";
    s += "  0\r\nPOLYLINE\r\n  8\r\nRUES\r\n 66\r\n1\r\n 70\r\n1\r\n";
    for (int i = 0; i < 40; ++i)
        s += "  0\r\nVERTEX\r\n  8\r\nRUES\r\n 10\r\n" + std::to_string(i * 1.25) + "\r\n 20\r\n" +
             std::to_string(i % 7) + "\r\n 30\r\n0\r\n";
    s += "  0\r\nSEQEND\r\n  8\r\nRUES\r\n";
    s += "  0\r\nINSERT\r\n  8\r\nBORNES\r\n 66\r\n1\r\n  2\r\nBORNE\r\n 10\r\n5\r\n 20\r\n6\r\n 30\r\n0\r\n"
         "  0\r\nATTRIB\r\n  8\r\nBORNES\r\n 10\r\n5\r\n 20\r\n6\r\n 30\r\n0\r\n 40\r\n1\r\n  1\r\nB12\r\n"
         "  2\r\nNOM\r\n 70\r\n0\r\n  0\r\nSEQEND\r\n  8\r\nBORNES\r\n";
    for (int i = 0; i < 200; ++i)
        s += "  0\r\nLINE\r\n  8\r\nMURS\r\n 10\r\n" + std::to_string(652000.0 + i) +
             "\r\n 20\r\n6862000.5\r\n"
             " 30\r\n0\r\n 11\r\n" +
             std::to_string(652000.75 + i) +
             "\r\n 21\r\n6862001.25\r\n 31\r\n0\r\n"
             "1001\r\nKESTRANE\r\n1000\r\npoint " +
             std::to_string(i) + "\r\n1040\r\n0.125\r\n";
    s += "  0\r\nSPLINE\r\n  8\r\n0\r\n 70\r\n8\r\n 71\r\n3\r\n 72\r\n0\r\n 73\r\n0\r\n  0\r\nENDSEC\r\n"
         "  0\r\nEOF\r\n";
    return s;
}

} // namespace

TEST(DrawingDxfChunksTest, AFileReadInChunksReadsAsTheWholeText) {
    std::vector<std::pair<std::string, std::string>> files = {
        {"assorted", Assorted()}, {"empty", ""}, {"one line", "  0"}};
    for (const char* folder : {"dxf", "dxfbinary", "dxfrecover"})
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(KST_TEST_DATA) / "fuzz" / folder))
            files.emplace_back(entry.path().filename().string(), Bytes(entry.path()));
    // The same files cut short, which must be refused the same way.
    for (std::size_t i = 0, n = files.size(); i < n; ++i)
        files.emplace_back(files[i].first + " cut",
                           files[i].second.substr(0, files[i].second.size() * 2 / 3));
    int refused = 0;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::string whole =
            Outcome([&](DxfReadReport& report) { return DxfReader::ReadFromString(bytes, &report); });
        refused += whole.rfind("refused", 0) == 0;
        for (std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(7), std::size_t(64),
                                  std::size_t(4093), DxfReader::kChunkBytes}) {
            SCOPED_TRACE(chunk);
            std::istringstream in(bytes);
            EXPECT_EQ(Difference(Outcome([&](DxfReadReport& report) {
                                     return DxfReader::ReadFromStream(in, bytes.size(), &report, chunk);
                                 }),
                                 whole),
                      "");
        }
    }
    // Both kinds of outcome were compared.
    EXPECT_GT(refused, 5);
    EXPECT_LT(refused, int(files.size()) - 5);
}

TEST(DrawingDxfChunksTest, AFileOnDiskReadsInChunksAndAMissingOneIsAFileError) {
    kst::test::TempDir dir;
    const std::filesystem::path path = dir.Path() / "plan.dxf";
    const std::string bytes = Assorted();
    std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_EQ(
        Difference(Outcome([&](DxfReadReport& report) { return DxfReader::Read(path, &report, 100); }),
                   Outcome([&](DxfReadReport& report) { return DxfReader::ReadFromString(bytes, &report); })),
        "");
    try {
        DxfReader::Read(dir.Path() / "absent.dxf");
        FAIL() << "read";
    } catch (const DxfError& e) {
        FAIL() << e.what();
    } catch (const DrawingError& e) {
        EXPECT_EQ(e.Code(), ErrorCode::FileError);
    }
    // A folder opens and cannot be read.
    EXPECT_THROW(DxfReader::Read(dir.Path()), DrawingError);
}
