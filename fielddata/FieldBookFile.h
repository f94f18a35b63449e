// What every field-book reader shares: the file read as Windows-1252 lines,
// the lines it could not take, and the end of a read.
//
// A reader opens its file through XFieldBookFile, takes its lines one by one
// (numbered from 1), names each line it skips in XDamagedLines, and ends
// with XFieldBookImport::Finish: the views refreshed once with hint 13 and
// one closing box saying what was read and which lines were not, while the
// report gets every one. A damaged line never costs the others.
//
// The files are 8-bit (Windows-1252). Readers that split at a separator
// take their lines in UTF-8; readers that cut fixed columns take the bytes
// and convert each field alone (FieldText, ColumnText), since a letter of
// two UTF-8 bytes would shift every column after it.
#pragma once

#include "settings/XMessageHook.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class XDocFieldBook;
class CVisee;
class XDamagedLines;

// The readers' boxes, with the system's style bits and answers.
inline constexpr unsigned int kFieldBookQuestion = kMbYesNo | kMbIconQuestion;
inline constexpr unsigned int kFieldBookOkCancel = 0x01 | kMbIconQuestion;

class XFieldBookFile {
public:
    // Pieces of a line longer than this are read one after the other, as
    // the instruments' field books were always read.
    static constexpr std::size_t kMaxPiece = 254;

    // Reads the whole file; false (after "Impossible d'ouvrir le fichier
    // %s", error icon) when it cannot be opened.
    bool Open(XDocFieldBook& doc, const std::string& path);
    // The next line, cut at its line feed (a carriage return before it is
    // dropped) and converted to UTF-8; false at the end. A piece of a long
    // line keeps the line's number. With pieces off a line is given whole.
    bool NextLine(std::string& line, bool pieces = true);
    // The same line as the file's bytes, for the readers that cut columns;
    // the view lasts as long as the file.
    bool NextBytes(std::string_view& bytes, bool pieces = true);
    // The line last given is the file's last and no line feed ends it,
    // while the lines before it had one: a transfer cut short.
    bool LineCut() const { return m_bLastUnended && m_bLineFeeds; }
    // Names the line last given in damaged and returns true when it holds
    // a byte that Windows-1252 leaves undefined (or a NUL), or, with
    // refuseCut, when it is a cut last line: such a line is refused whole.
    // Readers of fixed columns see a cut in the line itself and pass false.
    bool RefuseDamaged(XDamagedLines& damaged, bool refuseCut = true) const;
    // Back to the first line.
    void Rewind() {
        m_pos = 0;
        m_nLine = 0;
        m_bInPieces = false;
    }
    // From now on NextLine gives the lines as they stand: the file is UTF-8
    // (an XML file that says so, or says nothing). False, and nothing
    // changed, when the bytes are not valid UTF-8.
    bool TakeUtf8();
    // The number of the line last given, from 1.
    int LineNumber() const { return m_nLine; }
    // The raw bytes of the whole file (for the readers that join lines).
    const std::string& Bytes() const { return m_bytes; }
    // Percent of the file read, for the progress of a long import.
    int Percent() const;

private:
    std::string m_bytes;
    std::size_t m_pos = 0;
    bool m_bInPieces = false;
    int m_nLine = 0;
    std::string_view m_last;
    bool m_bLastUnended = false;
    bool m_bLineFeeds = false;
    bool m_bUtf8 = false;
};

class XDamagedLines {
public:
    // text holds the line's number already ("... ligne %d").
    void Add(std::string text) { m_texts.push_back(std::move(text)); }
    // The same, "ligne %d" added with the line's number.
    void Add(const std::string& what, int line);
    std::size_t Count() const { return m_texts.size(); }
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    std::vector<std::string> m_texts;
};

// An import in progress: the document's filing indexes and the progress
// of the application while it lives; Finish ends it as every reader ends.
class XFieldBookImport {
public:
    XFieldBookImport(XDocFieldBook& doc, const std::string& path);
    ~XFieldBookImport();
    XFieldBookImport(const XFieldBookImport&) = delete;
    XFieldBookImport& operator=(const XFieldBookImport&) = delete;

    // Steps the progress now and then (cheap to call for every line).
    void Step(const XFieldBookFile& file);
    // The views refreshed with hint 13 and the import told: the sights and
    // stations read and the damaged lines, all of them in the report (-1),
    // the count and the first five in one closing box (information icon)
    // naming the report file. Within an XFieldBookOutcome the box is left
    // to the command that runs the reader. Returns 1.
    int Finish(const XDamagedLines& damaged);
    // A file refused whole: nothing of it was filed. The reason was told.
    int Refuse();
    // For a merge: the sights completed, told instead of those added.
    void SetCompleted(std::ptrdiff_t count) { m_nCompleted = count; }

private:
    XDocFieldBook& m_doc;
    std::string m_path;
    std::ptrdiff_t m_nVisees = 0;
    std::ptrdiff_t m_nStations = 0;
    std::ptrdiff_t m_nCompleted = -1;
    int m_nLastPercent = -1;
    bool m_bFinished = false;
};

// What the last import said, kept for the command that runs a reader so that
// one closing message tells the whole of it (the reader's account and the
// field-book check's). While one lives, readers show no closing box of their
// own. Imports run on the user-interface thread only.
class XFieldBookOutcome {
public:
    XFieldBookOutcome();
    ~XFieldBookOutcome();
    XFieldBookOutcome(const XFieldBookOutcome&) = delete;
    XFieldBookOutcome& operator=(const XFieldBookOutcome&) = delete;
    static XFieldBookOutcome* Current();

    bool m_bRefused = false;  // the file was refused whole
    std::string m_strSummary; // what the closing box would have said

private:
    XFieldBookOutcome* m_pOuter = nullptr;
};

// The measurement-kind rule of the readers: an angle completes a distance
// (16 to 32) or stands alone (8); a distance completes angles (8 to 32) or
// stands alone (16).
void MarkAngleMeasured(CVisee& visee);
void MarkDistanceMeasured(CVisee& visee);

// The values of a sight that no instrument gives: a negative distance, a
// zenith angle outside 0-400 gon or of exactly 0 (when the angles were
// read), a direction outside 0-400 gon, all in gon after the file's unit.
// Each is named in damaged with its line, and is left unmeasured (the kind
// bits follow): the file's value is not filed as a measurement. True when
// one was found.
bool RefuseAbsurdMeasures(CVisee& visee, XDamagedLines& damaged, int line);
bool RefuseAbsurdMeasures(CVisee& visee, XDamagedLines& damaged, int line, bool anglesRead);

// A box of the readers through the document's messages; the answer.
int AskFieldBook(const std::string& text, unsigned int type);

// Fixed-column field of a record: the columns from begin up to end (cut at
// the line's end), trailing blanks removed; bytes as the file holds them.
std::string_view ColumnField(std::string_view line, std::size_t begin, std::size_t end);
// The text of a field cut out of a file's bytes, in UTF-8. Every reader that
// cuts columns or words of fixed width converts its texts here, field by
// field, after cutting.
std::string FieldText(std::string_view bytes);
// ColumnField as UTF-8 text.
std::string ColumnText(std::string_view line, std::size_t begin, std::size_t end);
// A measured number of a field: true when the field, blanks aside, is a
// whole decimal number (sign, digits, one point); false for an empty, cut or
// foreign field, which the readers leave unmeasured.
bool ReadMeasure(std::string_view field, double& value);
