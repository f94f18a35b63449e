#include "instruments/LinkOrders.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "settings/Texts.h"

#include <deque>
#include <map>
#include <mutex>

namespace {

// The links live as long as their document; the queue of a link is emptied
// when its thread ends, so an entry never outlives a running link.
std::mutex g_ordersMutex;
std::map<const CRecepThreadInfo*, std::deque<std::int16_t>>& Queues() {
    static std::map<const CRecepThreadInfo*, std::deque<std::int16_t>> queues;
    return queues;
}

} // namespace

bool StoreLinkOrder(CRecepThreadInfo& link, std::int16_t order) {
    {
        std::lock_guard lock(g_ordersMutex);
        auto& queue = Queues()[&link];
        if (queue.size() >= kMaxQueuedOrders) {
            LinkBeep(0x30);
            SlatevMsg("%s", GetString(58417).c_str());
            return false;
        }
        queue.push_back(order);
        link.RequestedAction = order;
    }
    if (link.hCommandEvent) link.hCommandEvent->Set();
    return true;
}

std::optional<std::int16_t> TakeLinkOrder(CRecepThreadInfo& link) {
    std::lock_guard lock(g_ordersMutex);
    const auto found = Queues().find(&link);
    if (found == Queues().end() || found->second.empty()) {
        // An order written straight into the link by a caller that does
        // not queue.
        const std::int16_t order = link.RequestedAction.exchange(-1);
        if (order > 0) return order;
        return std::nullopt;
    }
    const std::int16_t order = found->second.front();
    found->second.pop_front();
    if (found->second.empty()) {
        Queues().erase(found);
        link.RequestedAction = -1;
    }
    return order;
}

void ClearLinkOrders(CRecepThreadInfo& link) {
    std::lock_guard lock(g_ordersMutex);
    Queues().erase(&link);
}
