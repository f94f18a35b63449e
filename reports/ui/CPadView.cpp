/*
 * Shows the document's report log in a plain text editor, saves it shortly after each change,
 * prints it with header and footer, and sends typed commands to the instrument. Opening loads the
 * log file and may register the pad as the place where reports are appended; closing saves the
 * text and undoes that. Text is kept with bare line feeds in the editor and with CR/LF in the
 * file. Fonts, wrapping and tab width live in the shared CPadSettings, while the page setup
 * belongs to the view. One timer delays saves, another repeats a command.
 */
#include "reports/ui/CPadView.h"

#include "document/CKestDoc.h"
#include "instruments/LinkTrace.h"
#include "reports/CImpressionDonnees.h"
#include "reports/ui/CPadDialogs.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <filesystem>

namespace {

constexpr unsigned kMbInformation = 0x40;

// The sign of the height is dropped and the size is at least 1. Without a factor it is a pixel
// size; with one it becomes points, so a height of -16 at 72/96 gives 12 points on any device.
QFont ToQFont(const CPadFont& f, double pixelsToPoints = 0) {
    QFont font(QString::fromStdString(f.faceName));
    const int pixels = std::max(1, std::abs(static_cast<int>(f.height)));
    if (pixelsToPoints > 0)
        font.setPointSizeF(pixels * pixelsToPoints);
    else
        font.setPixelSize(pixels);
    font.setWeight(f.weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// A font sized in points reports a pixel size of -1, so the size is worked out at 96 pixels per
// inch: 12 points give 16 pixels and 10 points give 13. The height is stored negative, which keeps
// it apart from 0, the mark for "no font chosen".
CPadFont FromQFont(const QFont& font) {
    CPadFont f;
    const int pixels =
        font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(font.pointSizeF() * 96 / 72 + 0.5);
    f.height = -pixels;
    f.weight = font.weight() >= QFont::Bold ? 700 : 400;
    f.italic = font.italic();
    f.underline = font.underline();
    f.faceName = font.family().toStdString().substr(0, 31);
    return f;
}

std::string WithoutCarriageReturns(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// Expects text without carriage returns, as the editor gives it; an existing CR/LF would come out
// with two carriage returns.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

} // namespace

void CPadView::LoadSettings() {
    CPadSettings::Get().Load();
}
void CPadView::SaveSettings() {
    CPadSettings::Get().Save();
}

CPadView::CPadView(CKestDoc* doc, QWidget* parent) : QPlainTextEdit(parent), m_pDoc(doc) {
    setObjectName("CPadView");
    // The font comes before the tab stops, because their distance is measured with the font in
    // use.
    ApplyFonts();
    SetWordWrap(CPadSettings::Get().m_bWordWrap);
    SetTabStops(CPadSettings::Get().m_nTabStops);
    m_pageSetup.Load();
    if (m_pDoc) {
        m_pDoc->AddView(this);
        std::string text;
        if (LoadPadLog(m_pDoc->m_szReportFile, text))
            setPlainText(QString::fromUtf8(WithoutCarriageReturns(text).c_str()));
        // The document's reports land in the first pad that is open.
        if (!m_pDoc->m_appendToPad) {
            m_pDoc->m_appendToPad = [this](const std::string& report) {
                AppendReport(report);
                return true;
            };
            // Remembers that this view installed the callback, so that closing a second pad does
            // not remove the output of the first.
            m_bOwnsPadOutput = true;
        }
    }
    document()->setModified(false);
    m_pSaveTimer = new QTimer(this);
    m_pSaveTimer->setSingleShot(true);
    connect(m_pSaveTimer, &QTimer::timeout, this, [this] { SaveText(); });
    // Connected after the log is loaded, so that loading neither marks the document as modified
    // nor starts a save.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { OnTextChanged(); });
}

// The text is saved while the document is still attached, since SaveText takes the file name from
// it.
CPadView::~CPadView() {
    m_pSaveTimer->stop();
    SaveText();
    StopPeriodicSend();
    m_pageSetup.SaveChanged();
    // The callback captures this view, so it must not outlive it.
    if (m_pDoc && m_bOwnsPadOutput) m_pDoc->m_appendToPad = nullptr;
    if (m_pDoc) m_pDoc->RemoveView(this);
}

void CPadView::ApplyFonts() {
    const CPadFont& f = CPadSettings::Get().m_font;
    // Height 0 means that no font was chosen; the widget then keeps its own.
    if (f.height != 0) setFont(ToQFont(f));
}

void CPadView::SetWordWrap(bool on) {
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    CPadSettings::Get().m_bWordWrap = on;
}

// Units are quarters of a character: 32 units are 8 characters, which with an average width of 7
// pixels puts the stops 56 pixels apart. The distance is fixed in pixels, so call this again after
// a font change.
void CPadView::SetTabStops(int units) {
    const double characters = units / 4.0;
    setTabStopDistance(characters * QFontMetricsF(font()).averageCharWidth());
    CPadSettings::Get().m_nTabStops = units;
}

void CPadView::OnTextChanged() {
    if (m_pDoc) m_pDoc->SetModifiedFlag(true);
    // Starting the timer again cancels the pending save, so a burst of typing leads to one save
    // after the last change.
    m_pSaveTimer->start(kSaveDelayMs);
}

void CPadView::AppendReport(const std::string& text) {
    // A cursor of its own adds the text at the end without replacing what the user has selected.
    // The insertion raises textChanged, so the report is also saved by the timer.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromUtf8(WithoutCarriageReturns(text).c_str()));
}

void CPadView::TellUser(const std::string& text) {
    XMessageBox(kMbIconExclamation, "%s", text.c_str());
}

// Returns true when there is no document or no report file, as there is then nothing to save. A
// success clears the last error, so the same failure is told again if it comes back later.
bool CPadView::SaveText() {
    StopPeriodicSend();
    if (!m_pDoc || m_pDoc->m_szReportFile.empty()) return true;
    std::string error;
    if (SavePadLog(m_pDoc->m_szReportFile, WithCrLf(toPlainText().toStdString()), error)) {
        m_strLastError.clear();
        return true;
    }
    // One message per failure, not one every 200 ms while it lasts.
    if (error != m_strLastError) {
        m_strLastError = error;
        TellUser(error);
    }
    return false;
}

void CPadView::OnUpdate(int hint) {
    // This hint writes the text at once instead of waiting for the save timer; other hints are
    // ignored.
    if (hint == 33) SaveText();
}

void CPadView::OnUpdate(const void*, int hint, const void*) {
    OnUpdate(hint);
}

bool CPadView::IsCommandEnabled(int id) const {
    if (id == 6241) return m_pDoc && m_pDoc->m_linkInstrument.m_bRunning;
    return true;
}

bool CPadView::IsCommandChecked(int id) const {
    switch (id) {
    // The last two entries are opposites: 32770 is checked while a separate printer font is set,
    // 4104 while the screen font is used for printing.
    case 1644:
        return IsWordWrap();
    case 32770:
        return CPadSettings::Get().m_printFont.height != 0;
    case 4104:
        return CPadSettings::Get().m_printFont.height == 0;
    default:
        return false;
    }
}

namespace {

// These are the ids handled by the switch in OnCommand; a command added to one belongs in the
// other too.
const XCommandTable kPadCommands("CPadView", XCommandTable::kView,
                                 {57634, 57635, 57637, 57642, 57636, 1644, 1639, 1635, 6241, 6113, 32770,
                                  4104, 1630, 57609});

} // namespace

bool CPadView::OnCommand(std::uint32_t wParam, QWidget*) {
    // What the pad's own rule greys it does not take either.
    if (!IsCommandEnabled(static_cast<int>(platform::CommandId(wParam)))) return false;
    // Any answer but kRun ends here without carrying out the command; kProbe still reports it as
    // taken.
    if (const XCommandTake take = kPadCommands.Take(platform::CommandId(wParam)); take != XCommandTake::kRun)
        return take == XCommandTake::kProbe;
    const int id = static_cast<int>(platform::CommandId(wParam));
    CPadSettings& settings = CPadSettings::Get();
    switch (id) {
    case 57634:
    case 57635: {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (id == 57634)
            copy();
        else
            cut();
        QApplication::restoreOverrideCursor();
        return true;
    }
    case 57637:
        paste();
        return true;
    case 57642:
        selectAll();
        return true;
    case 57636: {
        bool ok = false;
        const QString text =
            QInputDialog::getText(this, "Rechercher", "Rechercher :", QLineEdit::Normal, {}, &ok);
        // The search runs from the cursor to the end and does not wrap, so a text that stands only
        // above the cursor is reported as not found.
        if (ok && !text.isEmpty() && !find(text)) XMessageBox(kMbInformation, "%s", "Texte introuvable");
        return true;
    }
    case 1644:
        SetWordWrap(!IsWordWrap());
        return true;
    case 1639: {
        // The dialog works in whole characters and the setting in quarters: 32 is shown as 8, and
        // an answer of 4 is stored as 16.
        CSetTabStops dialog(settings.m_nTabStops / 4, this);
        if (dialog.Run() == platform::kIdOk) SetTabStops(dialog.m_nTabStops * 4);
        return true;
    }
    case 1635: {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font(), this);
        if (ok) {
            setFont(chosen);
            settings.m_font = FromQFont(chosen);
            // The width in characters is unchanged, but its distance must be measured again with
            // the new font.
            SetTabStops(settings.m_nTabStops);
        }
        // Whatever the answer, what changed so far is kept at once.
        settings.Save();
        return true;
    }
    case 6241: {
        if (!IsCommandEnabled(6241)) return true;
        // A repeated command stops before the dialog opens and stays stopped if the user cancels.
        StopPeriodicSend();
        // The dialog edits a copy, so m_strCommand changes only through SendCommandChoice.
        std::string command = m_strCommand;
        CEnvoiCommandeDialog dialog(command, this);
        if (dialog.Run() == platform::kIdOk)
            SendCommandChoice(command, dialog.m_bCrLf, dialog.m_bPeriodic, dialog.m_bBinary);
        return true;
    }
    case 6113: {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted) Print(printer);
        return true;
    }
    case 32770: {
        bool ok = false;
        // Without a printer font the choice starts from the screen font.
        const CPadFont start = settings.m_printFont.height != 0 ? settings.m_printFont : FromQFont(font());
        const QFont chosen = QFontDialog::getFont(&ok, ToQFont(start), this);
        if (ok) settings.m_printFont = FromQFont(chosen);
        return true;
    }
    case 4104:
        // The height alone marks the printer font as unset, so its other fields can stay.
        settings.m_printFont.height = 0;
        return true;
    case 1630: {
        // The dialog writes straight into m_pageSetup when accepted; the destructor later saves
        // what changed.
        CPadPageSetupDlg dialog(m_pageSetup, this);
        dialog.Run();
        return true;
    }
    case 57609: {
        QPrinter printer(QPrinter::HighResolution);
        QPrintPreviewDialog preview(&printer, this);
        // The preview may ask for several paintings, for instance after a change of paper; each
        // one lays out the whole text again for the printer it passes.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { Print(*p); });
        preview.exec();
        return true;
    }
    default:
        return false;
    }
}

void CPadView::SendCommandChoice(const std::string& command, bool crlf, bool periodic, bool binary) {
    StopPeriodicSend();
    m_strCommand = command;
    m_bBinary = binary;
    if (binary) {
        std::string bytes;
        if (!ParseBinaryCommand(command, bytes)) {
            TellUser("La commande binaire doit être une suite de paires de chiffres hexadécimaux");
            // Without bytes SendOnce does nothing, so a command that cannot be read leaves no
            // earlier one ready to go out.
            m_strBytes.clear();
            return;
        }
        // CR/LF ends the bytes with a carriage return and a line feed.
        if (crlf) bytes += "\r\n";
        m_strBytes = bytes;
    } else {
        // Carriage return and line feed in the link's command-template language.
        if (crlf) m_strCommand += "0xDH0xAH";
        m_strBytes = m_strCommand;
    }
    if (periodic)
        m_nPeriodicTimer = startTimer(1000);
    else
        SendOnce();
}

void CPadView::SendOnce() {
    if (!m_pDoc || m_strBytes.empty()) return;
    SetLinkTrace(true);
    if (m_bBinary) {
        // Raw bytes go straight to the line, as the link's binary road does.
        CSendMessage message;
        message.Command = m_strBytes;
        m_pDoc->m_linkInstrument.m_appareil.SendCommandMessage(message, false, false, nullptr);
    } else {
        m_pDoc->m_linkInstrument.SendCommandStr(m_strBytes);
    }
}

// Id 0 stands for no timer, so this can be called at any time, even twice in a row.
void CPadView::StopPeriodicSend() {
    if (m_nPeriodicTimer) killTimer(m_nPeriodicTimer);
    m_nPeriodicTimer = 0;
}

void CPadView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_nPeriodicTimer && m_nPeriodicTimer != 0) {
        SendOnce();
        return;
    }
    // The editor base class has timers of its own, so other events must reach it.
    QPlainTextEdit::timerEvent(event);
}

void CPadView::mousePressEvent(QMouseEvent* event) {
    // A right click also raises the nearest enclosing MDI window; the press then goes on to the
    // editor as usual.
    if (event->button() == Qt::RightButton)
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) {
                frame->raise();
                break;
            }
    QPlainTextEdit::mousePressEvent(event);
}

std::string CPadView::PrintedFileName() const {
    if (!m_pDoc) return {};
    // A site without a path prints under its report file name.
    return m_pDoc->GetPathName().empty() ? m_pDoc->m_szReportFile : m_pDoc->GetPathName();
}

// Choice 0 asks for the file's last change, which needs a path with a dot and an existing file. In
// other cases, such as a site not yet saved under a path, the current time is used.
std::time_t CPadView::TimeFor(int choice) const {
    const std::string path = m_pDoc ? m_pDoc->GetPathName() : std::string();
    if (choice == 0 && path.find('.') != std::string::npos) {
        const QFileInfo info(QString::fromStdString(path));
        if (info.exists()) return static_cast<std::time_t>(info.lastModified().toSecsSinceEpoch());
    }
    return std::time(nullptr);
}

// Works in two passes: the text is first cut into lines that fit the page width, then the lines
// are dealt out page by page. The font must be final before the first pass, since both the breaks
// and the line height depend on it.
void CPadView::Print(QPrinter& printer) {
    QPainter dc;
    if (!dc.begin(&printer)) {
        TellUser("Impossible d'imprimer le journal");
        return;
    }
    const CPadFont& printFont = CPadSettings::Get().m_printFont;
    // Screen pixels of the fonts become points on the printer.
    QFont font = printFont.height != 0 ? ToQFont(printFont, 72.0 / 96.0)
                                       : ToQFont(FromQFont(this->font()), 72.0 / 96.0);
    // The rectangle starts at 0,0 because the painter's origin is already the corner of the
    // printable area.
    const QRect page(QPoint(0, 0), printer.pageRect(QPrinter::DevicePixel).size().toSize());
    const std::string file = PrintedFileName();
    const std::time_t headerTime = TimeFor(m_pageSetup.m_nHeaderTime);
    const std::time_t footerTime = TimeFor(m_pageSetup.m_nFooterTime);

    // The log, then where the survey's points are.
    QStringList paragraphs = toPlainText().split('\n');
    if (m_pDoc)
        for (const std::string& line : SurveyPointLines(*m_pDoc))
            paragraphs.push_back(QString::fromStdString(line));
    // The tables of the log keep their columns: the font shrinks until the
    // widest line fits the page (down to a size still read), and only what is
    // wider still is wrapped.
    const double tabCharacters = CPadSettings::Get().m_nTabStops / 4.0;
    const auto widest = [&](const QFont& f) {
        const QFontMetricsF m(f, &printer);
        double width = 0;
        for (const QString& paragraph : paragraphs) {
            QString expanded;
            for (const QChar c : paragraph) {
                if (c != '\t') {
                    expanded += c;
                    continue;
                }
                const int column = static_cast<int>(expanded.size());
                const int stop = tabCharacters > 0 ? static_cast<int>(tabCharacters) : 8;
                // A tab fills up to the next stop: with stops every 8 columns, a tab at column 2
                // adds 6 spaces and one at column 8 adds 8.
                expanded += QString(stop - column % stop, ' ');
            }
            width = std::max(width, m.horizontalAdvance(expanded));
        }
        return width;
    };
    constexpr double kSmallestPoints = 6.0;
    // A 10 point font whose widest line measures 6000 on a page of 4800 becomes 10 * 4800 / 6000 *
    // 0.98 = 7.84 points; the 2 percent leave room for rounding. At a width of 12000 the result
    // would be 3.92, so 6 is used and the line wraps.
    if (const double w = widest(font); w > page.width() && font.pointSizeF() > kSmallestPoints)
        font.setPointSizeF(std::max(kSmallestPoints, font.pointSizeF() * page.width() / w * 0.98));
    dc.setFont(font);
    dc.setBackgroundMode(Qt::TransparentMode);
    // Measured after the shrinking and for the printer, so h is in the same device units as the
    // page.
    const QFontMetrics metrics(font, &printer);
    const int h = metrics.height();

    // Every line of the text laid out to the page's width, tabs included.
    QTextOption option;
    option.setTabStopDistance(tabCharacters * metrics.averageCharWidth());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    std::vector<QString> lines;
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, font, &printer);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(page.width());
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()));
            any = true;
        }
        layout.endLayout();
        // A paragraph that yields no line still takes an empty one, which keeps the blank lines of
        // the log.
        if (!any) lines.emplace_back();
    }

    std::size_t next = 0;
    for (int number = 1;; ++number) {
        QRect body = page;
        if (!m_pageSetup.m_strHeader.empty()) {
            const std::string header = ExpandPadHeader(m_pageSetup.m_strHeader, number, file, headerTime);
            if (!header.empty())
                dc.drawText(QRect(body.left(), body.top(), body.width(), h), Qt::AlignLeft,
                            QString::fromStdString(header));
            // With h = 100 the rule is drawn 125 below the top and the text starts at 150. This
            // space is used even when the header expands to nothing, so pages keep the same
            // layout.
            const int lineY = body.top() + h + h / 4;
            dc.drawLine(body.left(), lineY, body.right(), lineY);
            body.setTop(lineY + h / 4);
        }
        // The full bottom is kept before the body is shortened, because the footer is placed from
        // it.
        const int bottom = body.bottom();
        // With h = 100 this reserves 150: the footer takes the last 100, its rule lies 25 above
        // that, and another 25 separate the rule from the text.
        if (!m_pageSetup.m_strFooter.empty()) body.setBottom(bottom - (h + 2 * (h / 4)));
        int y = body.top();
        // A line is drawn only if its full height fits; otherwise it opens the next page.
        while (next < lines.size() && y + h <= body.bottom()) {
            dc.drawText(QRect(body.left(), y, body.width(), h), Qt::AlignLeft | Qt::TextExpandTabs,
                        lines[next]);
            y += h;
            ++next;
        }
        if (!m_pageSetup.m_strFooter.empty()) {
            const std::string footer = ExpandPadHeader(m_pageSetup.m_strFooter, number, file, footerTime);
            const int top = bottom - h;
            if (!footer.empty())
                dc.drawText(QRect(body.left(), top, body.width(), h), Qt::AlignLeft,
                            QString::fromStdString(footer));
            dc.drawLine(body.left(), top - h / 4, body.right(), top - h / 4);
        }
        // Checked before newPage, so a text that exactly fills a page is not followed by an empty
        // one.
        if (next >= lines.size()) break;
        printer.newPage();
    }
    dc.end();
}
