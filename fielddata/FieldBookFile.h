// What every field-book reader shares: the file read as Windows-1252 lines,
// the lines it could not take, and the end of a read.
//
// A reader opens its file through XFieldBookFile, takes its lines one by one
// (UTF-8, numbered from 1), names each line it skips in XDamagedLines, and
// ends with FinishFieldBookRead: the views refreshed once with hint 13 and,
// when lines were skipped, one box with their count and the first of them
// while the report gets every one. A damaged line never costs the others.
#pragma once

#include "settings/XMessageHook.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CKestDoc;
class CVisee;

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
    bool Open(CKestDoc& doc, const std::string& path);
    // The next line, cut at its line feed (a carriage return before it is
    // dropped) and converted to UTF-8; false at the end. A piece of a long
    // line keeps the line's number. With pieces off a line is given whole.
    bool NextLine(std::string& line, bool pieces = true);
    // Back to the first line.
    void Rewind() {
        m_pos = 0;
        m_nLine = 0;
        m_bInPieces = false;
    }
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
};

class XDamagedLines {
public:
    // text holds the line's number already ("... ligne %d").
    void Add(std::string text) { m_texts.push_back(std::move(text)); }
    std::size_t Count() const { return m_texts.size(); }
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    std::vector<std::string> m_texts;
};

// An import in progress: the document's filing indexes and the progress
// of the application while it lives; Finish ends it as every reader ends.
class XFieldBookImport {
public:
    XFieldBookImport(CKestDoc& doc, const std::string& path);
    ~XFieldBookImport();
    XFieldBookImport(const XFieldBookImport&) = delete;
    XFieldBookImport& operator=(const XFieldBookImport&) = delete;

    // Steps the progress now and then (cheap to call for every line).
    void Step(const XFieldBookFile& file);
    // The views refreshed with hint 13, and the damaged lines told: one box
    // (information icon) with the count and the first five, the report
    // (-1) with all of them. Returns 1.
    int Finish(const XDamagedLines& damaged);

private:
    CKestDoc& m_doc;
    std::string m_path;
    int m_nLastPercent = -1;
    bool m_bFinished = false;
};

// The measurement-kind rule of the readers: an angle completes a distance
// (16 to 32) or stands alone (8); a distance completes angles (8 to 32) or
// stands alone (16).
void MarkAngleMeasured(CVisee& visee);
void MarkDistanceMeasured(CVisee& visee);

// A box of the readers through the document's messages; the answer.
int AskFieldBook(const std::string& text, unsigned int type);

// Fixed-column field of a record: the columns from begin up to end (cut at
// the line's end), trailing blanks removed.
std::string_view ColumnField(std::string_view line, std::size_t begin, std::size_t end);
