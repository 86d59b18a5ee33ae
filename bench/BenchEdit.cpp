// Benchmarks of the level document: one move step applied, undone and redone on a 1,000-object
// level, one item added and deleted, the memory a history of 10,000 separate moves holds, and the
// recovery file of a history written and recovered.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/edit/ItemJson.h"
#include "core/edit/LevelDocument.h"
#include "core/edit/Recovery.h"

namespace {

// Bytes held through operator new (allocated less freed) while counting is on, for the history's
// memory figure.
std::atomic<bool> IsCounting{false};
std::atomic<std::int64_t> CountedBytes{0};

}  // namespace

// The replacements are a matching pair (malloc and free); gcc cannot see that across the calls.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) throw std::bad_alloc();
    if (IsCounting.load(std::memory_order_relaxed)) {
        CountedBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(memory)));
    }
    return memory;
}
void operator delete(void* memory) noexcept {
    if (memory != nullptr && IsCounting.load(std::memory_order_relaxed)) {
        CountedBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(memory)));
    }
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    operator delete(memory);
}

namespace {

using namespace tessary;

// A level of 1,000 objects and 300 sprites, held in memory (no ROM file is needed to edit).
Level BigLevel() {
    Level level;
    level.LevelObjects.resize(1000);
    for (std::size_t n = 1; n <= level.LevelObjects.size(); ++n) {
        LevelObject& object = level.LevelObjects[n - 1];
        object.X = static_cast<std::int16_t>(n % 512);
        object.Y = static_cast<std::int16_t>((n * 7) % 512);
        object.Width = static_cast<std::int16_t>(1 + n % 8);
        object.Height = static_cast<std::int16_t>(1 + n % 3);
    }
    // The sprite block is entry 6 of the block table, its size counting the 4-byte end record, so
    // that sprites can be added and removed.
    constexpr std::size_t BlockSize = 300 * 12 + 4;
    std::vector<std::uint8_t> header(244 + BlockSize, 0);
    header[48] = 244;
    header[52] = BlockSize & 0xFF;
    header[53] = BlockSize >> 8;
    std::fill(header.end() - 4, header.end(), 0xFF);
    level.HeaderBytes = AreaHeader(std::move(header));
    level.LevelSprites.resize(300);
    return level;
}

struct EditBench {
    Rom TheRom;
    Definitions Defs{"/nonexistent/objdef.ini"};
    LevelDocument Document{TheRom, Defs};
    EditBench() { Document.Adopt(BigLevel()); }
};

void BM_MoveStep(benchmark::State& state) {
    EditBench bench;
    const auto items = state.range(0) == 0 ? ItemKind::Object : ItemKind::Sprite;
    for (auto _ : state) {
        bench.Document.MoveItems(items, {150}, 1, 0);
        if (bench.Document.StepCount() > 1000) {
            state.PauseTiming();
            bench.Document.Adopt(BigLevel());
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_MoveStep)->Arg(0)->Arg(1)->ArgName("sprite");

void BM_UndoRedoStep(benchmark::State& state) {
    EditBench bench;
    bench.Document.MoveItems(ItemKind::Sprite, {150}, 3, 2);
    for (auto _ : state) {
        bench.Document.Undo();
        bench.Document.Redo();
    }
}
BENCHMARK(BM_UndoRedoStep);

// One item added at the end of its table and deleted again: two steps, each made, checked and
// applied (for sprites with the record spliced into the header bytes and the block table updated).
void BM_AddDeleteStep(benchmark::State& state) {
    EditBench bench;
    const bool isSprite = state.range(0) != 0;
    const NewItems items = isSprite ? NewItems{{}, {{40, 1, 2, {}}}} : NewItems{{{5, 0, 1, 2, 3, 4}}, {}};
    for (auto _ : state) {
        const AddedItems added = bench.Document.AddItems(items);
        bench.Document.DeleteItems(isSprite ? ItemKind::Sprite : ItemKind::Object,
                                   isSprite ? added.Sprites : added.Objects);
        if (bench.Document.StepCount() > 1000) {
            state.PauseTiming();
            bench.Document.Adopt(BigLevel());
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AddDeleteStep)->Arg(0)->Arg(1)->ArgName("sprite");

// The memory of 10,000 separate moves (none merged), objects and sprites alternating: the
// counter HistoryMB is what the history holds beyond the level itself.
void BM_HistoryOf10000Moves(benchmark::State& state) {
    for (auto _ : state) {
        EditBench bench;
        CountedBytes = 0;
        IsCounting = true;
        for (int step = 0; step < 10000; ++step) {
            bench.Document.MoveItems(step % 2 == 0 ? ItemKind::Object : ItemKind::Sprite,
                                     {static_cast<std::int16_t>(1 + step % 300)}, 1, 0);
        }
        IsCounting = false;
        state.counters["HistoryMB"] = static_cast<double>(CountedBytes.load()) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_HistoryOf10000Moves)->Iterations(1)->Unit(benchmark::kMillisecond);

// `count` separate moves, objects and sprites alternating.
void MakeMoves(LevelDocument& document, std::int64_t count) {
    for (std::int64_t step = 0; step < count; ++step) {
        document.MoveItems(step % 2 == 0 ? ItemKind::Object : ItemKind::Sprite,
                           {static_cast<std::int16_t>(1 + step % 300)}, 1, 0);
    }
}

// What writing the recovery file costs the window after a step: the record of the unsaved steps
// taken and encoded (the file itself is written in the background).
void BM_RecordRecovery(benchmark::State& state) {
    EditBench bench;
    MakeMoves(bench.Document, state.range(0));
    std::size_t size = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = EncodeRecovery(*RecordUnsavedChanges(bench.Document));
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["FileKB"] = static_cast<double>(size) / 1024.0;
}
BENCHMARK(BM_RecordRecovery)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A recovery file of `count` steps read and recovered on a level freshly adopted.
void BM_Recover(benchmark::State& state) {
    EditBench bench;
    MakeMoves(bench.Document, state.range(0));
    const std::vector<std::uint8_t> bytes = EncodeRecovery(*RecordUnsavedChanges(bench.Document));
    for (auto _ : state) {
        state.PauseTiming();
        bench.Document.Adopt(BigLevel());
        state.ResumeTiming();
        RecoverUnsavedChanges(bench.Document, DecodeRecovery(bytes, "bench.recovery"));
    }
}
BENCHMARK(BM_Recover)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

// Reading the JSON of an import with `count` objects, refused once the count passes what a level
// holds: linear in the text, never a rescan of the keys or items read. Target: 3,276 objects in
// under 10 ms, and a 1.6-million-object file refused in no more time than that.
void BM_ParseLargeImport(benchmark::State& state) {
    std::string text = "{\"header\": {}, \"objects\": [";
    for (std::int64_t n = 0; n < state.range(0); ++n) {
        text += (n == 0 ? "" : ",");
        text +=
            R"({"tile1": 1, "tile2": 0, "x": 10, "y": 20, "width": 3, "height": 4, "colour": "#ff0000", "caption": "Ground"})";
    }
    text += "], \"sprites\": []}";
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(tessary::ParseCheckedJson(text));
        } catch (const tessary::JsonTextError&) {
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseLargeImport)->Arg(3276)->Arg(1600000)->Unit(benchmark::kMillisecond);
