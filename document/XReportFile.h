// The report file a document appends its lines to. Outside a batch each
// text is appended at once and the file closed again, so that whoever
// reads the file sees every line as it comes. During a batch (a run of
// computations, which may write tens of thousands of lines) the file stays
// open and the texts are gathered, written when they fill a buffer, before
// a message is shown and at the batch's end; opening, appending and closing
// for each line cost a batch more than its computation.
#pragma once

#include <string>

class CKestDoc;

class XReportFile {
public:
    XReportFile() = default;
    ~XReportFile();
    XReportFile(const XReportFile&) = delete;
    XReportFile& operator=(const XReportFile&) = delete;

    // Batches nest; the outermost end writes what is gathered and closes.
    void BeginBatch();
    void EndBatch();
    bool InBatch() const { return m_nDepth > 0; }

    // Appends text to the file at path: the bytes written (gathered, in a
    // batch), -1 when the file cannot be opened, error then telling why
    // (ELOOP: a link bears the name; EINVAL: something else than a plain
    // file with one name).
    long Append(const std::string& path, const std::string& text, int* error = nullptr);
    // Outside any batch: opened, appended to and closed.
    static long AppendOnce(const std::string& path, const std::string& text, int* error = nullptr);
    // Writes what is gathered; false when some of it could not be written.
    bool Flush();

private:
    void Close();

    int m_nDepth = 0;
    int m_fd = -1;
    std::string m_path;    // the file m_fd was opened on
    std::string m_pending; // gathered, not yet written
};

namespace kst::document {

// The batches of the documents, found by their document while one runs:
// a document's report lines go through its batch's file (any thread may
// write a report line). Batches nest; the outermost end writes and closes.
void BeginReportBatch(const CKestDoc& document);
void EndReportBatch(const CKestDoc& document);
// Appends text to the document's report file at path, through its batch
// when one runs (written at once before a box when box is true): the bytes
// written, -1 when the file cannot be opened (error: why, as Append).
long AppendReport(const CKestDoc& document, const std::string& path, const std::string& text, bool box,
                  int* error = nullptr);

} // namespace kst::document
