// The break flag that the contract's break watch reads.
#pragma once

namespace console {

// A break came. Async-signal-safe: the host's break handler calls it.
void note_break();

}  // namespace console
