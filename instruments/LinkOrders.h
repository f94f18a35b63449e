// The orders the interface thread hands to a link whose thread runs them in
// turn (the sensor-library links): each stored order waits in the link's
// queue until the thread takes it, so two orders given before the thread
// wakes both run, in the order given.
#pragma once

#include <cstdint>
#include <optional>

class CRecepThreadInfo;

inline constexpr std::size_t kMaxQueuedOrders = 16;

// Queues the order, sets the link's RequestedAction to it and signals its
// command event. A full queue beeps, says so and keeps the order out: false.
bool StoreLinkOrder(CRecepThreadInfo& link, std::int16_t order);
// The oldest order not yet taken (or, with none queued, an order written
// straight into RequestedAction); empty when none waits.
std::optional<std::int16_t> TakeLinkOrder(CRecepThreadInfo& link);
// Orders still waiting are forgotten (the link's thread ends).
void ClearLinkOrders(CRecepThreadInfo& link);
