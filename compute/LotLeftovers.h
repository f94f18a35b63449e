// A large batch's solver is freed on a thread of its own once the batch is
// done, while its result shows: the wait for that thread, for a measure of
// other work after the batch.
#pragma once

#include <memory>

void WaitForLotLeftovers();

// What a large run leaves that nothing observes as it goes (buffers of plain
// values, no entity among them): freed on the same thread, after whatever
// went there before it.
struct LotLeftover {
    virtual ~LotLeftover() = default;
};
void FreeLotLeftover(std::unique_ptr<LotLeftover> leftover);
