/*
 * Turns what a user or a macro answers into points, texts or typed exceptions. RequestPoint and
 * RequestString ask a UserIO and match the answer against the keywords before taking it as
 * anything else; AskPoint folds their exceptions into one value. MacroInput is a UserIO that hands
 * out the words of a command text, then passes requests on to the console behind it. InputLoop
 * turns a replaceable event pump until an answer is there. One process-wide closing flag, set by
 * RequestClose or by Qt's aboutToQuit, ends those waits with InputCancel.
 */
#include "platform/drawing/UserInput.h"

#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cctype>
#include <sstream>

namespace platform::drawing {

namespace {

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The answer must be a prefix of the keyword and cover its leading capitals. A keyword without
// any, such as "all", still needs one letter, hence the max with 1.
bool Names(const std::string& keyword, const std::string& answer) {
    if (answer.empty() || answer.size() > keyword.size()) return false;
    for (size_t i = 0; i < answer.size(); ++i)
        if (Lower(answer[i]) != Lower(keyword[i])) return false;
    size_t capitals = 0;
    while (capitals < keyword.size() && std::isupper(static_cast<unsigned char>(keyword[capitals])))
        ++capitals;
    return answer.size() >= std::max<size_t>(capitals, 1);
}

// A local static is built on first use, so a pump can be set even while other statics are being
// initialised. It stays empty until SetPump.
InputLoop::Pump& PumpSlot() {
    static InputLoop::Pump pump;
    return pump;
}

bool& ClosingFlag() {
    static bool closing = false;
    return closing;
}

bool QtPump() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QCoreApplication::closingDown()) return false;
    // Connected once only: this runs on each turn of a wait and would otherwise add a connection
    // every time.
    static bool connected = false;
    if (!connected) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, [] { ClosingFlag() = true; });
        connected = true;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    // Read after the events, since aboutToQuit may have fired while they were processed.
    return !ClosingFlag();
}

} // namespace

int MatchKeyword(const std::string& keywords, const std::string& answer) {
    const std::vector<std::string> list = Words(keywords);
    // The first match wins, so list order settles ties: "f" against "Fin Fermer" gives 0.
    for (size_t i = 0; i < list.size(); ++i)
        if (Names(list[i], answer)) return static_cast<int>(i);
    return -1;
}

std::string KeywordAt(const std::string& keywords, int index) {
    const std::vector<std::string> list = Words(keywords);
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : std::string();
}

Point3d RequestPoint(UserIO& io, const std::string& prompt, std::uint32_t options,
                     const std::string& keywords, PointTracker* tracker) {
    while (true) {
        std::string text;
        try {
            return io.GetPoint(prompt, options, tracker);
        } catch (const InputOther& typed) {
            // Copied out because the exception object ends with its handler.
            text = typed.Text();
        }
        if (text.empty() && (options & kInputReturnEmpty)) throw InputEmpty();
        // Keywords come before coordinates, so a keyword wins over a field book point of the same
        // name.
        const int k = MatchKeyword(keywords, text);
        if (k >= 0) throw InputKeyword(k, KeywordAt(keywords, k));
        TypedPointContext context;
        if (io.GetTypedPointContext(context)) {
            const TypedPoint typed = ParseTypedPoint(text, context);
            // Only a full point is an answer here. A distance such as "12.5" or an unknown name
            // falls through to InputOther, and the caller interprets the text.
            if (typed.kind == TypedPoint::Point) {
                io.TypedPointTaken(typed.point);
                return typed.point;
            }
            // Coordinates with a slip are never a command's text: asked again.
            if (typed.kind == TypedPoint::Malformed && !(options & kInputThrowOther)) {
                io.PutString(platform::text::Format(context.malformedMessage.c_str(), text.c_str()));
                continue;
            }
        }
        throw InputOther(text);
    }
}

std::string RequestString(UserIO& io, const std::string& prompt, std::uint32_t options,
                          const std::string& keywords) {
    std::string text;
    try {
        // The console may return the text or throw it as InputOther; both end in the same variable
        // and follow the same rules.
        text = io.GetString(prompt, options, nullptr);
    } catch (const InputOther& typed) {
        text = typed.Text();
    }
    if (text.empty() && (options & kInputReturnEmpty)) throw InputEmpty();
    const int k = MatchKeyword(keywords, text);
    if (k >= 0) throw InputKeyword(k, KeywordAt(keywords, k));
    return text;
}

InputAnswer AskPoint(UserIO& io, const std::string& prompt, std::uint32_t options,
                     const std::string& keywords, PointTracker* tracker) {
    InputAnswer answer;
    try {
        // The added option makes a bare Return come back as Empty instead of as Text with an empty
        // string.
        answer.point = RequestPoint(io, prompt, options | kInputReturnEmpty, keywords, tracker);
        answer.kind = InputAnswer::Point;
    } catch (const InputKeyword& k) {
        answer.kind = InputAnswer::Keyword;
        answer.keyword = k.Index();
        answer.text = k.Keyword();
    } catch (const InputEmpty&) {
        answer.kind = InputAnswer::Empty;
    } catch (const InputOther& other) {
        answer.kind = InputAnswer::Text;
        answer.text = other.Text();
    }
    return answer;
}

MacroInput::MacroInput(const std::string& commandText, UserIO* io) : m_pIO(io) {
    m_words = Words(commandText);
    // The command name goes, the answers stay: "zoom 2x " leaves only "2x", as the trailing blank
    // makes no word.
    if (!m_words.empty()) m_words.erase(m_words.begin());
}

std::string MacroInput::CommandName(const std::string& commandText) {
    const std::vector<std::string> words = Words(commandText);
    return words.empty() ? std::string() : words.front();
}

Point3d MacroInput::GetPoint(const std::string& prompt, std::uint32_t options, PointTracker* tracker) {
    if (m_words.empty()) {
        if (!m_pIO) throw InputCancel();
        return m_pIO->GetPoint(prompt, options, tracker);
    }
    // The word is copied and removed before the throw, so when RequestPoint asks again after
    // malformed coordinates, the next word answers. Throwing InputOther gives the word the same
    // keyword and coordinate handling as typed text.
    std::string word = m_words.front();
    m_words.erase(m_words.begin());
    PutString(prompt + " " + word);
    throw InputOther(word);
}

std::string MacroInput::GetString(const std::string& prompt, std::uint32_t options, StringTracker* tracker) {
    if (m_words.empty()) {
        if (!m_pIO) throw InputCancel();
        return m_pIO->GetString(prompt, options, tracker);
    }
    std::string word = m_words.front();
    m_words.erase(m_words.begin());
    PutString(prompt + " " + word);
    return word;
}

void MacroInput::PutString(const std::string& text) {
    if (m_pIO) m_pIO->PutString(text);
}

// Words of the macro are read as coordinates only through the console's context. Without a console
// they stay text.
bool MacroInput::GetTypedPointContext(TypedPointContext& context) {
    return m_pIO && m_pIO->GetTypedPointContext(context);
}

void MacroInput::TypedPointTaken(const Point3d& point) {
    if (m_pIO) m_pIO->TypedPointTaken(point);
}

void InputLoop::SetPump(Pump pump) {
    PumpSlot() = std::move(pump);
}

InputLoop::Pump InputLoop::GetPump() {
    return PumpSlot() ? PumpSlot() : Pump(QtPump);
}

void InputLoop::Wait(const std::shared_ptr<const bool>& alive, const std::function<bool()>& answered) {
    // A copy of its own, so that a SetPump called from within a turn does not destroy the function
    // being run.
    const Pump pump = GetPump();
    while (true) {
        // Tested before answered() on every turn, because answered() may look at a console that
        // went away during the last pump. The flag is shared so that it can outlive that console.
        if (!alive || !*alive || ClosingFlag()) throw InputCancel();
        // An answer already present returns without turning the events.
        if (answered()) return;
        if (!pump()) throw InputCancel();
    }
}

void InputLoop::RequestClose() {
    ClosingFlag() = true;
}

bool InputLoop::IsClosing() {
    return ClosingFlag();
}

// Until this is called the closing flag stays set and each new Wait cancels at once.
void InputLoop::ResetClosing() {
    ClosingFlag() = false;
}

} // namespace platform::drawing
