// Which commands the program answers, as their handlers tell it.
//
// Every path that takes the commands of the ribbon and the menus (the main
// window, the application's own commands, each kind of view and the parts a
// view holds) keeps the ids it answers in an XCommandTable beside its
// handler, under the table's scope. The ribbon, the application menu and the
// menus enable an id only when a table answers it now: a table of the
// program's, whatever view is active, or a table of one of the scopes the
// active view names. A handler takes each command through its table, so a
// command it does not list never runs, and what a table lists is what the
// user can click. A handler that is given a command of its table and finds
// it does nothing with it declines it: the take is withdrawn and the table
// no longer answers that id, so that a command which does nothing shows
// greyed instead of staying clickable. The registry counts the commands
// taken; while it probes, a handler takes a command without running it, so
// that a walk over every button tells those that reach a handler from those
// that reach nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// What a handler does with a command it is given.
enum class XCommandTake {
    kPass,  // not its own (or its rule refuses it now): the next handler's
    kProbe, // its own, counted; the registry probes, so nothing runs
    kRun,   // its own, counted: run it
};

class XCommandTable {
public:
    enum Reach {
        kView,    // answers while a view naming the scope is active
        kProgram, // answers whatever view is active
    };
    // ids, and the closed ranges of ids [first, last] the handler takes;
    // rule: the table's own rule (a command that needs an open site, ...),
    // without which every id it holds runs.
    XCommandTable(std::string scope, Reach reach, std::initializer_list<std::uint32_t> ids,
                  std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> ranges = {},
                  std::function<bool(std::uint32_t)> rule = {});
    XCommandTable(std::string scope, Reach reach, std::vector<std::uint32_t> ids,
                  std::function<bool(std::uint32_t)> rule = {});
    ~XCommandTable();
    XCommandTable(const XCommandTable&) = delete;
    XCommandTable& operator=(const XCommandTable&) = delete;

    const std::string& Scope() const { return m_scope; }
    Reach GetReach() const { return m_reach; }
    bool Holds(std::uint32_t id) const;
    // Holds it and its rule lets it run now.
    bool Answers(std::uint32_t id) const;
    // Replaces the table's rule.
    void SetUpdateRule(std::function<bool(std::uint32_t)> rule);
    // Every id the table holds, ranges spelled out, in increasing order.
    std::vector<std::uint32_t> Ids() const;

    // What the handler does with id (see XCommandTake).
    XCommandTake Take(std::uint32_t id) const;
    // The handler, given kRun for id, does nothing with it after all (the
    // default: of its switch, an early "not mine"): the take is withdrawn
    // and the table answers id no more. Logged once per id.
    void Decline(std::uint32_t id) const;
    // The take withdrawn, the table still answering id: for a handler
    // behind the table that declines for itself (a tool of the tools'
    // table).
    void Withdraw(std::uint32_t id) const;
    // Take, then on kRun the handler, which returns false when it declines
    // id. True when the command was the table's and was probed or handled:
    // what the caller answers for the command.
    bool Run(std::uint32_t id, const std::function<bool()>& handler) const;

private:
    std::string m_scope;
    Reach m_reach;
    std::vector<std::uint32_t> m_ids; // sorted
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_ranges;
    std::function<bool(std::uint32_t)> m_rule;
};

// What a window that takes commands tells the ribbon about itself.
class XCommandScopes {
public:
    virtual ~XCommandScopes() = default;
    // The scopes of the tables whose commands the window answers.
    virtual std::vector<std::string> CommandScopes() const = 0;
    // The window's own rule for a command one of its tables holds.
    virtual bool IsCommandEnabled(std::uint32_t) const { return true; }
    // The tick the window's state gives a check command: 1 ticked, 0 not,
    // -1 when the window has none (the box keeps the tick it has).
    virtual int CommandCheck(std::uint32_t) const { return -1; }
};

class XCommandRegistry {
public:
    // Whether a program table, or a table of the active view's scopes (null:
    // no view), answers id now, the view's own rule allowing it.
    static bool IsAnswered(std::uint32_t id, const XCommandScopes* activeView);
    // The tables of a scope, in registration order.
    static std::vector<const XCommandTable*> TablesOf(const std::string& scope);
    // While probing, Take counts without running (XCommandTake::kProbe).
    static void SetProbing(bool on);
    static bool IsProbing();
    // How many times a handler took id since the start (or the last reset).
    static std::uint64_t TakenCount(std::uint32_t id);
    static void ResetCounts();
    // The ids a handler declined since the start, in increasing order.
    static std::vector<std::uint32_t> DeclinedIds();

private:
    friend class XCommandTable;
    static void Add(const XCommandTable* table);
    static void Remove(const XCommandTable* table);
    static void Count(std::uint32_t id);
    static void Uncount(std::uint32_t id);
    static bool IsDeclined(const XCommandTable* table, std::uint32_t id);
    // False when the table had declined id already.
    static bool MarkDeclined(const XCommandTable* table, std::uint32_t id);
};
