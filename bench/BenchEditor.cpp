// Benchmarks of the level editor window on Qt's offscreen platform: a 1,000-object, 300-sprite
// level in a 1280 × 800 window; one scroll step at 16× with its repaint (target: under 10 ms), and
// loading the level with its 1,300 list lines. A second area holds the area's items too (1,000
// objects, 200 sprites, 64 entrances, 32 views, 32 zones, 16 paths of 16 nodes), for the steps of
// a view's drag and resize (target: 2.1 ms each at 4×).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "core/defs/Definitions.h"
#include "core/gfx/Graphics.h"
#include "core/level/AreaRecords.h"
#include "core/rom/NitroRom.h"
#include "gui/editor/RecoveryWriter.h"
#include "gui/editor/Session.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/CanvasWidget.h"
#include "gui/widgets/Prompter.h"
#include "rombuilder/RomBuilder.h"
#include "samplegen/SampleGraphics.h"
#include "samplegen/SampleRom.h"

namespace {

using namespace tessary;

constexpr int BenchObjectCount = 1000;
constexpr int BenchSpriteCount = 300;

// Answers every message box with Yes or OK and every open-file dialog with a cancel.
class AcceptingPrompter : public widgets::Prompter {
public:
    widgets::PromptButton Ask(const widgets::Prompt& prompt) override {
        return prompt.Buttons == widgets::PromptButtons::Ok ? widgets::PromptButton::Ok
                                                            : widgets::PromptButton::Yes;
    }
    std::optional<widgets::OpenFileResult> OpenFile(const widgets::OpenFileRequest&) override {
        return std::nullopt;
    }
};

struct Random {
    std::uint32_t Seed;
    std::uint16_t Below(std::uint32_t range) {
        Seed = Seed * 1103515245U + 12345U;
        return static_cast<std::uint16_t>((Seed >> 8) % range);
    }
};

void AppendWord(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Objects of the sizes levels have (ground strips, platforms, pipes, single blocks) over the grid,
// half of them of the shared set and half of the level set, with the sample's object numbers.
std::vector<std::uint8_t> BenchObjectFile() {
    Random random{2024};
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < BenchObjectCount; ++i) {
        std::uint16_t width = 1, height = 1;
        switch (i % 4) {
            case 0:
                width = static_cast<std::uint16_t>(16 + random.Below(48));
                height = static_cast<std::uint16_t>(2 + random.Below(6));
                break;
            case 1:
                width = static_cast<std::uint16_t>(3 + random.Below(8));
                break;
            case 2:
                width = 2;
                height = static_cast<std::uint16_t>(2 + random.Below(8));
                break;
            default:
                break;
        }
        const bool isShared = i % 2 == 0;
        bytes.push_back(static_cast<std::uint8_t>(
            random.Below(isShared ? tools::JyotyuObjects::Count : tools::LevelSetObjects::Count)));
        bytes.push_back(isShared ? 0 : 1);
        for (std::uint16_t field : {random.Below(500), random.Below(500), width, height})
            AppendWord(bytes, field);
    }
    bytes.push_back(0xFF);
    bytes.push_back(0xFF);
    return bytes;
}

// 244 bytes of settings with the sprite block offset at 48, the sprites, FF FF.
std::vector<std::uint8_t> BenchHeaderFile() {
    Random random{77};
    std::vector<std::uint8_t> bytes(244, 0);
    bytes[48] = 244;
    for (int i = 0; i < BenchSpriteCount; ++i) {
        for (std::uint16_t field : {random.Below(300), random.Below(512), random.Below(512)})
            AppendWord(bytes, field);
        bytes.insert(bytes.end(), 6, 0);
    }
    bytes.push_back(0xFF);
    bytes.push_back(0xFF);
    return bytes;
}

constexpr int AreaSpriteCount = 200;
constexpr int AreaEntranceCount = 64;
constexpr int AreaRectangleCount = 32;  // views, and as many zones
constexpr int AreaPathCount = 16;
constexpr int AreaNodesPerPath = 16;

void AppendLong(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    AppendWord(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
    AppendWord(bytes, static_cast<std::uint16_t>(value >> 16));
}

// A header file with the game's block table and every block the area's items live in: the
// settings, one camera, one background, tileset-screen and foreground record each, the entrances,
// the sprites and their end record, views and zones of 64 × 32 units in a grid of 8 × 4 (the zones
// half a rectangle further right and down), and the paths with their nodes.
std::vector<std::uint8_t> BenchAreaHeaderFile() {
    Random random{99};
    std::vector<std::vector<std::uint8_t>> blocks(14);
    blocks[0].resize(0x20, 0);
    blocks[1].resize(0x18, 0);
    for (std::size_t block = 2; block <= 4; ++block) blocks[block].resize(0x14, 0);
    for (int i = 0; i < AreaEntranceCount; ++i) {
        std::vector<std::uint8_t>& b = blocks[5];
        AppendWord(b, random.Below(8192));
        AppendWord(b, random.Below(2048));
        AppendWord(b, 0);
        AppendWord(b, 0);
        b.push_back(static_cast<std::uint8_t>(i));  // id
        b.insert(b.end(), 5, 0);
        b.push_back(static_cast<std::uint8_t>(random.Below(22)));  // type
        b.insert(b.end(), 5, 0);
    }
    for (int i = 0; i < AreaSpriteCount; ++i) {
        for (std::uint16_t field : {random.Below(300), random.Below(512), random.Below(128)})
            AppendWord(blocks[6], field);
        blocks[6].insert(blocks[6].end(), 6, 0);
    }
    blocks[6].insert(blocks[6].end(), {0xFF, 0xFF, 0xFF, 0xFF});
    constexpr std::uint16_t Width = 64 * 16, Height = 32 * 16;
    for (int i = 0; i < AreaRectangleCount; ++i) {
        const auto x = static_cast<std::uint16_t>((i % 8) * Width);
        const auto y = static_cast<std::uint16_t>((i / 8) * Height);
        for (std::uint16_t field : {x, y, Width, Height}) AppendWord(blocks[7], field);
        blocks[7].insert(blocks[7].end(), {static_cast<std::uint8_t>(i), 0, 0, 0, 0, 0, 0, 0});
        for (std::uint16_t field : {static_cast<std::uint16_t>(x + Width / 2),
                                    static_cast<std::uint16_t>(y + Height / 2), Width, Height})
            AppendWord(blocks[8], field);
        blocks[8].insert(blocks[8].end(), {static_cast<std::uint8_t>(i), 0, 0, 0});
    }
    for (int path = 0; path < AreaPathCount; ++path) {
        blocks[10].insert(blocks[10].end(), {static_cast<std::uint8_t>(path), 0});
        AppendWord(blocks[10], static_cast<std::uint16_t>(path * AreaNodesPerPath));
        AppendWord(blocks[10], AreaNodesPerPath);
        AppendWord(blocks[10], 0);
        for (int node = 0; node < AreaNodesPerPath; ++node) {
            AppendWord(blocks[11], random.Below(8192));
            AppendWord(blocks[11], random.Below(2048));
            AppendLong(blocks[11], 0x1000);  // speed 1.0
            AppendLong(blocks[11], 0);
            AppendLong(blocks[11], 0);
        }
    }
    std::vector<std::uint8_t> bytes;
    std::size_t offset = 14 * 8;
    for (const std::vector<std::uint8_t>& block : blocks) {
        AppendLong(bytes, static_cast<std::uint32_t>(offset));
        AppendLong(bytes, static_cast<std::uint32_t>(block.size()));
        offset += block.size();
    }
    for (const std::vector<std::uint8_t>& block : blocks)
        bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

// The editor window on the bench level, shown offscreen at 1280 × 800 and built once; the ROM is
// held in memory only, the definitions file is the sample's, in a temporary folder.
class BenchEditor {
public:
    BenchEditor()
        : Folder(std::filesystem::temp_directory_path() /
                 ("tessary-bench-editor-" + std::to_string(std::random_device{}()))),
          Defs(Folder / "objdef.ini"),
          TheSession(Defs, Prompts, [] {}) {
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder / "objdef.ini", std::ios::binary) << tools::BuildSample().DefinitionsText;
        Defs.Reload();

        tools::RomFolder root;
        root.AddFolder("course")
            .AddFile("A01_1_bgdat.bin", BenchObjectFile())
            .AddFile("A01_1.bin", BenchHeaderFile())
            .AddFile("A01_2_bgdat.bin", BenchObjectFile())
            .AddFile("A01_2.bin", BenchAreaHeaderFile());
        const tools::SampleGraphicsFiles graphics = tools::BuildSampleGraphics();
        for (const auto& [names, set] :
             {std::pair{JyotyuFileNames, &graphics.Jyotyu}, std::pair{LevelFileNames, &graphics.Level}}) {
            root.AddFile(names.Palette, set->Palette);
            root.AddFile(names.Tiles, set->Tiles);
            root.AddFile(names.BlockMap, set->BlockMap);
            root.AddFile(names.ObjectDefinitions, set->ObjectDefinitions);
        }
        const tools::BuiltRom built = tools::BuildRom(root);
        ParseRomFileSystem(TheSession.TheRom, built.Image);
        TheSession.TheRom.RomLoaded = true;

        Editor = std::make_unique<editor::frmLevelEdit>(TheSession);
        TheSession.LevelEditWindow = Editor.get();
        Editor->show();
        // After the first showing, which would place it at three quarters of the screen.
        Editor->resize(1280, 800);
        if (!Editor->LoadLevel(FindRomFile(TheSession.TheRom, "A01_1_bgdat.bin").value(), "World 1-1 area 1"))
            std::abort();
        Editor->InitLevel();
        QApplication::processEvents();
    }
    ~BenchEditor() {
        Editor.reset();
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    BenchEditor(const BenchEditor&) = delete;
    BenchEditor& operator=(const BenchEditor&) = delete;

    std::filesystem::path Folder;
    AcceptingPrompter Prompts;
    editor::DefinitionsFile Defs;
    editor::Session TheSession;
    std::unique_ptr<editor::frmLevelEdit> Editor;
};

// The one bench window, made by the first benchmark that needs it and closed before the
// QApplication ends; each benchmark sets the state it needs (InitLevel resets it).
std::unique_ptr<BenchEditor> TheBenchEditor;
BenchEditor& SharedEditor() {
    if (!TheBenchEditor) TheBenchEditor = std::make_unique<BenchEditor>();
    return *TheBenchEditor;
}

// A control of the editor by its object name; the benchmarks cannot run without it.
template <typename T>
T& Control(const QObject& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromUtf8(name));
    if (child == nullptr) {
        std::fprintf(stderr, "the editor has no control named %s\n", name);
        std::abort();
    }
    return *child;
}

// The editor at 16× in layout mode with an object selected, scrolled into the middle of the level.
editor::frmLevelEdit& EditorAt16x() {
    editor::frmLevelEdit& editor = *SharedEditor().Editor;
    editor.InitLevel();
    editor.ChangeZoomLevel(16);
    Control<QScrollBar>(editor, "hscScroller").setValue(200);
    Control<QScrollBar>(editor, "vscScroller").setValue(200);
    Control<QListWidget>(editor, "lstObjects").setCurrentRow(500);
    QApplication::processEvents();
    return editor;
}

// One step of the vertical scroll bar, then the whole viewport repainted at once.
void BM_ScrollStep16xRepaint(benchmark::State& state) {
    editor::frmLevelEdit& editor = EditorAt16x();
    QScrollBar& vscScroller = Control<QScrollBar>(editor, "vscScroller");
    widgets::CanvasWidget& pbxDisplay = Control<widgets::CanvasWidget>(editor, "pbxDisplay");
    int step = 0;
    for (auto _ : state) {
        vscScroller.setValue(200 + 2 * (step++ % 50));
        pbxDisplay.repaint();
    }
}
BENCHMARK(BM_ScrollStep16xRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One step of the vertical scroll bar and the event loop's own repaint: Qt moves what was
// visible and paints only the newly exposed strip.
void BM_ScrollStep16xEventLoop(benchmark::State& state) {
    QScrollBar& vscScroller = Control<QScrollBar>(EditorAt16x(), "vscScroller");
    int step = 0;
    for (auto _ : state) {
        vscScroller.setValue(200 + 2 * (step++ % 50));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ScrollStep16xEventLoop)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Loading the level into the window: the core's load and graphics, then 1,300 list lines.
void BM_LoadLevelFillsTheLists(benchmark::State& state) {
    BenchEditor& bench = SharedEditor();
    const std::int32_t index = FindRomFile(bench.TheSession.TheRom, "A01_1_bgdat.bin").value();
    for (auto _ : state) {
        if (!bench.Editor->LoadLevel(index, "World 1-1 area 1"))
            state.SkipWithError("the level did not load");
        QApplication::processEvents();
    }
    bench.Editor->InitLevel();
}
BENCHMARK(BM_LoadLevelFillsTheLists)->Unit(benchmark::kMillisecond);

// How a step is measured: alone (the figures of old); with the event loop run after each step, as
// the program runs it; and with the recovery file kept besides (the writer on the document, whose
// timer's writes come in through that event loop).
enum class Recovering : std::uint8_t { Off, EventLoop, On };

struct RecoveryRun {
    std::shared_ptr<QTemporaryDir> Folder;
    std::shared_ptr<editor::RecoveryWriter> Writer;
};

std::optional<RecoveryRun> StartRecovery(BenchEditor& bench, Recovering recovering) {
    if (recovering == Recovering::Off) return std::nullopt;
    RecoveryRun run{std::make_shared<QTemporaryDir>(), nullptr};
    if (recovering == Recovering::EventLoop) return run;
    run.Writer = std::make_shared<editor::RecoveryWriter>(
        bench.TheSession.Document, std::filesystem::path(run.Folder->path().toStdString()) / "recovery");
    return run;
}

// The writer must have written: a run that wrote nothing measured nothing of it.
void EndRecovery(benchmark::State& state, const RecoveryRun& run) {
    if (!run.Writer) return;
    run.Writer->Flush();
    if (!run.Writer->LastFault().empty()) state.SkipWithError(run.Writer->LastFault().c_str());
}

// One drag step that moves the selected object one cell: the mouse move, the model, the list
// caption, and the visible view repainted at once. The steps go right and back, so the object
// stays in view; an object of the middle of the table is grabbed in its first unit.
void DragSteps(benchmark::State& state, Recovering recovering) {
    const auto zoom = static_cast<std::int16_t>(state.range(0));
    BenchEditor& bench = SharedEditor();
    const std::optional<RecoveryRun> recovery = StartRecovery(bench, recovering);
    editor::frmLevelEdit& editor = *bench.Editor;
    widgets::CanvasWidget& pbxDisplay = Control<widgets::CanvasWidget>(editor, "pbxDisplay");
    editor.InitLevel();
    editor.ChangeZoomLevel(zoom);
    const LevelObject& grabbed = bench.TheSession.Document.TheLevel().LevelObjects[BenchObjectCount / 2];
    Control<QScrollBar>(editor, "hscScroller").setValue(std::max(0, grabbed.X - 8));
    Control<QScrollBar>(editor, "vscScroller").setValue(std::max(0, grabbed.Y - 8));
    QApplication::processEvents();

    const auto send = [&pbxDisplay](QEvent::Type type, double x, double y, Qt::MouseButton button) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, pbxDisplay.mapToGlobal(at), button, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&pbxDisplay, &event);
    };
    const double x = grabbed.X * zoom + 4 + zoom / 2;
    const double y = grabbed.Y * zoom + 4 + zoom / 2;
    send(QEvent::MouseButtonPress, x, y, Qt::LeftButton);
    const int line = editor.SelectedLine();
    if (!editor.DragObject() || line < 0) {
        state.SkipWithError("the press hit no object");
        return;
    }
    const LevelObject& dragged =
        bench.TheSession.Document.TheLevel().LevelObjects[static_cast<std::size_t>(line)];
    const std::int16_t startX = dragged.X;
    int step = 0;
    for (auto _ : state) {
        send(QEvent::MouseMove, x + (step++ % 2 == 0 ? zoom : 0), y, Qt::NoButton);
        pbxDisplay.repaint();
        if (recovery) QCoreApplication::processEvents();
    }
    if (dragged.X != startX + (step % 2)) state.SkipWithError("the drag did not follow the pointer");
    send(QEvent::MouseButtonRelease, x, y, Qt::LeftButton);
    QApplication::processEvents();
    if (recovery) EndRecovery(state, *recovery);
}
void BM_DragStep(benchmark::State& state) {
    DragSteps(state, Recovering::Off);
}
BENCHMARK(BM_DragStep)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Undo or redo of one step (a moved object) in the editor: the model, the list line, and the
// visible view repainted at once, at 4x.
void UndoRedoSteps(benchmark::State& state, Recovering recovering) {
    BenchEditor& bench = SharedEditor();
    const std::optional<RecoveryRun> recovery = StartRecovery(bench, recovering);
    editor::frmLevelEdit& editor = *bench.Editor;
    widgets::CanvasWidget& pbxDisplay = Control<widgets::CanvasWidget>(editor, "pbxDisplay");
    editor.InitLevel();
    editor.ChangeZoomLevel(4);
    LevelDocument& document = bench.TheSession.Document;
    const auto middle = static_cast<std::int16_t>(BenchObjectCount / 2 + 1);
    const LevelObject& moved = document.TheLevel().LevelObjects[static_cast<std::size_t>(middle - 1)];
    Control<QScrollBar>(editor, "hscScroller").setValue(std::max(0, moved.X - 8));
    Control<QScrollBar>(editor, "vscScroller").setValue(std::max(0, moved.Y - 8));
    editor.MoveItemBy(ItemKind::Object, middle, 1, 0);
    QApplication::processEvents();
    bool isUndo = true;
    for (auto _ : state) {
        if (isUndo) {
            document.Undo();
        } else {
            document.Redo();
        }
        isUndo = !isUndo;
        pbxDisplay.repaint();
        if (recovery) QCoreApplication::processEvents();
    }
    if (!isUndo) document.Redo();
    document.Undo();
    QApplication::processEvents();
    if (recovery) EndRecovery(state, *recovery);
}
void BM_UndoRedoStep(benchmark::State& state) {
    UndoRedoSteps(state, Recovering::Off);
}
BENCHMARK(BM_UndoRedoStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same two steps with the event loop after each, without (0) and with (1) the recovery file
// kept (target: no step slower with it).
Recovering RecoveringArg(std::int64_t arg) {
    return arg != 0 ? Recovering::On : Recovering::EventLoop;
}
void BM_DragStepRecovering(benchmark::State& state) {
    DragSteps(state, RecoveringArg(state.range(1)));
}
BENCHMARK(BM_DragStepRecovering)
    ->Args({4, 0})
    ->Args({4, 1})
    ->Args({16, 0})
    ->Args({16, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
void BM_UndoRedoStepRecovering(benchmark::State& state) {
    UndoRedoSteps(state, RecoveringArg(state.range(0)));
}
BENCHMARK(BM_UndoRedoStepRecovering)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The editor on the second area at 4× in View mode, view `number` selected and in sight; the view
// on the bench level again at the end.
class AreaViewBench {
public:
    explicit AreaViewBench(std::int16_t number)
        : Bench(SharedEditor()),
          Editor(*Bench.Editor),
          pbxDisplay(Control<widgets::CanvasWidget>(Editor, "pbxDisplay")) {
        if (!Editor.LoadLevel(FindRomFile(Bench.TheSession.TheRom, "A01_2_bgdat.bin").value(),
                              "World 1-1 area 2"))
            std::abort();
        Editor.InitLevel();
        Editor.ChangeZoomLevel(Zoom);
        Editor.ChangeEditor(ItemKind::View);
        Editor.SelectItems(ItemKind::View, {number});
        View = ViewRectangle(number);
        Control<QScrollBar>(Editor, "hscScroller").setValue(std::max(0, View.X / PixelsPerUnit - 8));
        Control<QScrollBar>(Editor, "vscScroller").setValue(std::max(0, View.Y / PixelsPerUnit - 8));
        QApplication::processEvents();
    }
    ~AreaViewBench() {
        Editor.LoadLevel(FindRomFile(Bench.TheSession.TheRom, "A01_1_bgdat.bin").value(), "World 1-1 area 1");
        Editor.InitLevel();
        QApplication::processEvents();
    }
    AreaViewBench(const AreaViewBench&) = delete;
    AreaViewBench& operator=(const AreaViewBench&) = delete;

    AreaRectangle ViewRectangle(std::int16_t number) const {
        return DecodeRectangle(AreaRecord(Bench.TheSession.Document.TheLevel().HeaderBytes, RecordKind::View,
                                          static_cast<std::size_t>(number - 1)));
    }
    // The canvas pixel of a level pixel at the zoom.
    static double At(std::int64_t pixel) { return static_cast<double>(AreaPixelToView(pixel, Zoom)); }
    void Send(QEvent::Type type, double x, double y, Qt::MouseButton button) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, pbxDisplay.mapToGlobal(at), button, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&pbxDisplay, &event);
    }

    static constexpr std::int16_t Zoom = 4;
    BenchEditor& Bench;
    editor::frmLevelEdit& Editor;
    widgets::CanvasWidget& pbxDisplay;
    AreaRectangle View;
};

// One drag step of a view in View mode, the way BM_DragStep measures an object's: the mouse move
// that moves the selected view one unit, the document's edit, and the visible view repainted at
// once, at 4×, right and back. The view is grabbed inside, away from its edges.
void BM_ViewDragStep(benchmark::State& state) {
    constexpr std::int16_t Number = AreaRectangleCount / 2 + 2;
    AreaViewBench bench(Number);
    const double x = AreaViewBench::At(bench.View.X + 4 * PixelsPerUnit);
    const double y = AreaViewBench::At(bench.View.Y + 4 * PixelsPerUnit);
    bench.Send(QEvent::MouseButtonPress, x, y, Qt::LeftButton);
    if (!bench.Editor.DragObject()) {
        state.SkipWithError("the press started no drag of the view");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        bench.Send(QEvent::MouseMove, x + (step++ % 2 == 0 ? AreaViewBench::Zoom : 0), y, Qt::NoButton);
        bench.pbxDisplay.repaint();
    }
    if (bench.ViewRectangle(Number).X != bench.View.X + (step % 2) * PixelsPerUnit)
        state.SkipWithError("the drag did not follow the pointer");
    bench.Send(QEvent::MouseButtonRelease, x, y, Qt::LeftButton);
}
BENCHMARK(BM_ViewDragStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One step of a view's resize by its right edge: the mouse move that makes it one unit wider or
// narrower again, the document's edit, and the visible view repainted at once, at 4×.
void BM_ViewResizeStep(benchmark::State& state) {
    constexpr std::int16_t Number = AreaRectangleCount / 2 + 2;
    AreaViewBench bench(Number);
    const double x = AreaViewBench::At(bench.View.X + bench.View.Width) - 1;
    const double y = AreaViewBench::At(bench.View.Y + bench.View.Height / 2);
    bench.Send(QEvent::MouseButtonPress, x, y, Qt::LeftButton);
    if (!bench.Editor.DragObject()) {
        state.SkipWithError("the press took no handle of the view");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        bench.Send(QEvent::MouseMove, x + (step++ % 2 == 0 ? AreaViewBench::Zoom : 0), y, Qt::NoButton);
        bench.pbxDisplay.repaint();
    }
    if (bench.ViewRectangle(Number).Width != bench.View.Width + (step % 2) * PixelsPerUnit)
        state.SkipWithError("the resize did not follow the pointer");
    bench.Send(QEvent::MouseButtonRelease, x, y, Qt::LeftButton);
}
BENCHMARK(BM_ViewResizeStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // The window is drawn without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The window keeps its placement in the settings: those of a folder of this run's own, never the
    // user's.
    QStandardPaths::setTestModeEnabled(true);
    const QTemporaryDir settings;
    if (!settings.isValid()) return 1;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, settings.path());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TheBenchEditor.reset();
    return 0;
}
