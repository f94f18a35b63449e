// A large batch's solver is freed on a thread of its own once the batch is
// done, while its result shows: the wait for that thread, for a measure of
// other work after the batch.
#pragma once

void WaitForLotLeftovers();
