// What the headless stand-in's test face shares with its host side.
#pragma once

namespace console {

// The host's side of headless_reset: no keys, no key source, clock at
// midnight with a grain of 10 ms, cursor shown, counts at 0, no watcher.
void reset_headless_host();

}  // namespace console
