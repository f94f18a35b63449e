// The text formats: a format file from the configuration folder, and the
// lines of a data file read through a format into a dictionary. The first
// byte chooses; a format file that loads saves again and loads back equal,
// and every line read stays within the format's 75 columns.
#include "grids/data/XTextFormat.h"
#include "settings/XDico.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <string>

namespace {

void FuzzFormatFile(const std::uint8_t* data, std::size_t size) {
    kst::fuzz::PutFile(data, size, "entree.fmt");
    XTextFormat f(".fmt");
    f.m_strFolder = kst::fuzz::ScratchFolder();
    if (!f.Load("entree")) {
        if (f.m_nFirstLine != 1 || !f.m_columns[1].m_strName.empty()) std::abort();
        return;
    }
    if (!f.Save("copie")) std::abort();
    XTextFormat g(".fmt");
    g.m_strFolder = f.m_strFolder;
    if (!g.Load("copie") || g.m_nFirstLine != f.m_nFirstLine || g.m_nSeparators != f.m_nSeparators)
        std::abort();
    // Texts pass through Windows-1252 and fixed fields: bytes the first
    // reading could not keep are gone, but what was written once reads and
    // writes back the same.
    if (!g.Save("copie2")) std::abort();
    XTextFormat h(".fmt");
    h.m_strFolder = f.m_strFolder;
    if (!h.Load("copie2") || h.m_strDescription != g.m_strDescription) std::abort();
    for (int i = 0; i < XTextFormat::kColumnCount; ++i)
        if (!(h.m_columns[i] == g.m_columns[i])) std::abort();
}

void FuzzDataLines(const std::uint8_t* data, std::size_t size) {
    // Six bytes of format, then the file.
    if (size < 6) return;
    XTextFormat f(".txt");
    f.m_bFixed = data[0] & 1;
    f.m_nOem = (data[0] >> 1) & 1;
    f.m_bUpper = (data[0] >> 2) & 1;
    f.m_nOptions = (data[0] >> 3) & 1;
    f.m_nSeparators = data[1] & 31;
    f.m_cOwnSeparator = data[2] & 0x7F;
    f.m_cDelimiter = data[3] & 0x7F;
    f.m_cComment = data[4] & 0x7F;
    f.m_nFirstLine = data[5] % 4;
    for (int i = 0; i < XTextFormat::kColumnCount; ++i)
        f.m_columns[i].m_nPosition = static_cast<std::int16_t>((i * (data[5] | 1)) % 300 - 3);
    f.m_columns[0].m_strName = "NOM";
    f.m_columns[1].m_strName = "X";
    f.m_columns[2].m_strName = "N";
    f.m_columns[3].m_strName = "NOM";
    std::string nom;
    double x = 0;
    std::int32_t n = 0;
    XDico dico;
    dico.AddOwnString("NOM", &nom, 0);
    dico.AddOwnDouble("X", &x);
    dico.AddOwnLong("N", &n);
    const std::string path = kst::fuzz::PutFile(data + 6, size - 6, "donnees.txt");
    if (!f.OpenFile(path, true)) std::abort();
    for (int lines = 0; f.ReadRecord(dico); ++lines) {
        if (lines > static_cast<int>(size)) std::abort();
        if (f.m_nCurrentColumn > XTextFormat::kColumnCount) std::abort();
    }
    std::string line;
    f.WriteRecord(dico, &line);
    if (line.empty() || line.back() != '\n') std::abort();
    f.CloseFile();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1)
        FuzzFormatFile(data + 1, size - 1);
    else
        FuzzDataLines(data + 1, size - 1);
    return 0;
}
