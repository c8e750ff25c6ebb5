// The item file installed with the game. The installed command finds it from
// its own place, so an installed tree plays from any directory, wherever it
// was installed and on any Unix, and the Windows and DOS editions from
// beside their .exe; the game in the build tree has none and keeps to the
// current directory.
#pragma once

namespace game {

// The native path of the item file installed next to the command that was
// started as program (argv[0]: a path, or a name looked up along PATH as the
// shell does, symbolic links followed; on Windows and DOS the .exe's own
// folder, whatever program says); nullptr in the build tree, when
// program is nullptr or empty, or when the command cannot be found. Whether
// the file exists is left to the loader. The path lives in static storage.
const char* find_installed_item_file(const char* program);

}  // namespace game
