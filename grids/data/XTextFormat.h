// A named text format: how the program's records map onto the lines of a
// plain text file, and the reader and writer of such a file.
//
// Fields sit at fixed character positions or between separators; the format
// names, for each of its 75 columns, the dictionary variable the column holds
// and the display format that writes it. Formats are kept one file each in
// the configuration folder, named by the format and an extension that stands
// for the kind of record, so each import or export lists only its own. Data
// files are Windows-1252, or the DOS code page 850 with the OEM flag; lines
// and fields are read and built whole, whatever their length.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class XDico;
class XDicoVariable;

// What FillFormatList fills: the combo box of an assistant, or a plain list.
class XFormatList {
public:
    virtual ~XFormatList() = default;
    virtual void ResetContent() = 0;
    virtual void AddName(const std::string& name) = 0;
    // Selects the entry of that index (-1: none).
    virtual void SelectIndex(int index) = 0;
};

class XTextFormat {
public:
    static constexpr int kColumnCount = 75;
    static constexpr int kFileVersion = 4;
    static constexpr std::size_t kFileSize = 20991;
    // Separator flags.
    static constexpr unsigned kTab = 1, kSpace = 2, kComma = 4, kSemicolon = 8, kOwnSeparator = 16;
    // Options: consecutive separators count as one when reading.
    static constexpr unsigned kMergeSeparators = 1;

    struct Column {
        std::int16_t m_nPosition = 0; // in characters from 0
        std::string m_strName;        // the variable; empty: the column is ignored
        std::string m_strFormat;      // the display format; empty: "Standard"
        bool operator==(const Column&) const = default;
    };

    // Parses a field's text into a dictionary variable; nonzero when taken.
    using FieldParser = std::function<int(const XDicoVariable& variable, std::string_view text)>;

    explicit XTextFormat(std::string_view extension);
    ~XTextFormat();
    XTextFormat(const XTextFormat&) = delete;
    XTextFormat& operator=(const XTextFormat&) = delete;

    void Reset();
    // The format file of that name; true when the whole record was read, and
    // the format then takes the name. A missing, short or foreign file (or a
    // refused name) gives false and leaves the format reset under that name.
    bool Load(std::string_view name);
    // Writes the format file through a temporary file; false when the name
    // is refused or the file cannot be written. The format takes the name.
    bool Save(std::string_view name);
    bool Delete(std::string_view name);
    // The names of the folder's files of this kind, cut at their first '.';
    // selects the current name, else the first entry.
    void FillFormatList(XFormatList& list, std::string_view current) const;

    // A format name becomes a file name: 0 when it may, else the id of the
    // message that says why not (a folder separator, "..", a control
    // character, or nothing but blanks).
    static int CheckName(std::string_view name);
    // The file of a format name (no check made).
    std::string FormatPath(std::string_view name) const;

    // The data file. Opening for writing writes a temporary file beside the
    // path, which CloseFile renames over it.
    bool OpenFile(const std::string& path, bool read);
    bool SetFirstLine(int number);
    bool ReadRecord(XDico& dico);
    // The next field of the current line; false when there is none.
    bool NextField(std::string& field);
    // Builds one record line (with its line feed) from the dictionary: into
    // line as program text, or, without line, to the open data file.
    bool WriteRecord(XDico& dico, std::string* line);
    bool WriteTitleLine(std::string& line) const;
    // Writes program text to the open data file as it stands (no OEM or case
    // conversion): the title line.
    bool WriteText(std::string_view text);
    bool CloseFile();
    bool IsOpen() const;

    // The preview's access to the data file: the offset of the next line,
    // the line at an offset (converted as a record is), and a line to take
    // fields from with NextField.
    std::int64_t TellLine();
    bool ReadLineAt(std::int64_t offset, std::string& line, std::size_t maxChars = 0);
    bool ReadLine(std::string& line);
    void SetCurrentLine(std::string_view line);

    // The parser of fields into variables; the entry fields' one is installed
    // by the windows, a plain one serves otherwise. Empty: the plain one.
    static void SetFieldParser(FieldParser parser);
    static int ParseFieldPlain(const XDicoVariable& variable, std::string_view text);

    // The width of column k in characters (128 for the last).
    int ColumnWidth(int k) const;
    // Gives column k (0 to 73) a width of 1 to 128 characters: the columns
    // after it move by the difference, those before it stay.
    void SetColumnWidth(int k, int width);
    std::string Upper(std::string_view text) const;

    std::string m_strName;
    std::string m_strDescription; // up to 79 characters
    std::uint8_t m_bFixed = 0;
    std::uint8_t m_bUpper = 0;
    std::int32_t m_nFirstLine = 1;
    std::uint16_t m_nOem = 0;
    std::uint16_t m_nImportSeparators = kTab;
    std::uint16_t m_nSeparators = kTab;
    std::uint16_t m_nOptions = 0;
    std::uint16_t m_nTitleLine = 1;
    char32_t m_cOwnSeparator = 0;
    char32_t m_cDelimiter = '"';
    char32_t m_cComment = 0;
    Column m_columns[kColumnCount];
    std::string m_strExtension; // with its leading '.'
    // Where the configuration folder is not the program's (tests); empty: it is.
    std::string m_strFolder;

    std::string m_strDataPath;
    std::int64_t m_nDataOffset = -1;
    int m_nCurrentLine = 0;
    int m_nCurrentColumn = -1;

private:
    bool SkipToFirstLine();
    std::string Decode(std::string_view bytes) const;
    std::string Encode(std::string_view text) const;
    bool IsSeparator(char32_t c) const;
    std::string Separators() const;

    std::ifstream m_in;
    std::ofstream m_out;
    std::string m_strTempPath;
    std::u32string m_line;
    std::size_t m_nCursor = 0;
};
