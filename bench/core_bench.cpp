// Timings of the deterministic core: one draw, one game's board, one load of
// a 200-line item file.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/board.h"
#include "items/item_file.h"
#include "random/random.h"

namespace {

board::Board bench_board{};
items::ItemTable bench_table{};

void NextRandom(benchmark::State& state) {
    rng::seed_random(1);
    for (auto _ : state) benchmark::DoNotOptimize(rng::next_random());
}
BENCHMARK(NextRandom);

void PlaceItems(benchmark::State& state) {
    // Seeded once, outside the loop, so a run starts from the same draws while its rounds carry on
    // through the sequence and place different boards.
    rng::seed_random(1);
    for (auto _ : state) {
        board::place_items(board::board_columns, board::board_rows, bench_board, 24, 200);
        // Makes the compiler assume the board is read here; without it the writes to cells that
        // nothing reads could be dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlaceItems);

// 200 lines of about 60 characters, like a real description file.
void LoadItemFile(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "qbd-bench-XXXXXX").string();
    // mkdtemp() replaces the X's in place, hence the writable data().
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = folder + "/classic.nki";
    {
        // Binary mode leaves the \r\n as written, and the inner block closes the file, flushing it
        // before the first load.
        std::ofstream file(path, std::ios::binary);
        for (int i = 1; i <= 200; ++i)
            file << "Description number " << i << " of a thing the robot might bump into.\r\n";
    }
    std::string name = path;
    // Pads the path to 72 characters: one of 40 gets 32 blanks. The test keeps the unsigned
    // subtraction from wrapping for longer paths.
    name.append(name.size() < 72 ? 72 - name.size() : 0, ' ');
    std::int32_t status = 0;
    for (auto _ : state) {
        items::load_item_file(200, bench_table, name, status);
        benchmark::DoNotOptimize(status);
    }
    if (status != 0) state.SkipWithError("the load failed");
    std::filesystem::remove_all(folder);
}
BENCHMARK(LoadItemFile);

}  // namespace
