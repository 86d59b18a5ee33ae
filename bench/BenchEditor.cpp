// Benchmarks of the level editor window on Qt's offscreen platform: a 1,000-object, 300-sprite
// level in a 1280 × 800 window; one scroll step at 16× with its repaint (target: under 10 ms), and
// loading the level with its 1,300 list lines.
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
#include "core/rom/NitroRom.h"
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
            .AddFile("A01_1.bin", BenchHeaderFile());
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

// One drag step that moves the selected object one cell: the mouse move, the model, the list
// caption, and the visible view repainted at once. The steps go right and back, so the object
// stays in view; an object of the middle of the table is grabbed in its first unit.
void BM_DragStep(benchmark::State& state) {
    const auto zoom = static_cast<std::int16_t>(state.range(0));
    BenchEditor& bench = SharedEditor();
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
    }
    if (dragged.X != startX + (step % 2)) state.SkipWithError("the drag did not follow the pointer");
    send(QEvent::MouseButtonRelease, x, y, Qt::LeftButton);
    QApplication::processEvents();
}
BENCHMARK(BM_DragStep)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Undo or redo of one step (a moved object) in the editor: the model, the list line, and the
// visible view repainted at once, at 4x.
void BM_UndoRedoStep(benchmark::State& state) {
    BenchEditor& bench = SharedEditor();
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
    }
    if (!isUndo) document.Redo();
    document.Undo();
    QApplication::processEvents();
}
BENCHMARK(BM_UndoRedoStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
