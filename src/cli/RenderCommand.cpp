// The "render" subcommand: a PNG of what the level view shows right after the level was opened,
// at a chosen zoom and mode, with the layers asked for and optionally the grid, optionally with one
// item selected and of one rectangle only.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliCommon.h"
#include "cli/PngWriter.h"
#include "core/rom/Codecs.h"
#include "core/view/LevelView.h"

namespace tessary::cli {

namespace {

// Draws a level, or a rectangle of it, into a PNG without a window. The options become a view
// state, whose size bounds the region; then the ROM, definitions and level are loaded, the
// selection is set in the view, and the PNG writer calls back for each strip to be painted. Bad
// layers and regions are reported before any loading, while a selection has to wait for the
// level's item count. Strips are drawn on several threads at once, so level, graphics and view
// must stay unchanged while the picture is written.
struct RenderOptions {
    std::string RomPath;
    std::string LevelName;
    std::string DefsPath;
    std::string OutputPath;
    std::int16_t Zoom = 4;
    bool Sprites = false;
    bool NoSeparators = false;
    bool Grid = false;
    std::int64_t Select = 0;
    bool HasSelect = false;
    std::string Region;  // "X,Y,W,H" in canvas pixels; empty for the whole view
    std::string Layers = "objects,sprites";
};

// The layers --layers names, in the order the help lists them.
struct LayerName {
    std::string_view Name;
    // A pointer to the view's switch, so that one table serves the name look-up, the error text
    // and the clearing of all layers.
    bool ViewState::*Flag;
};
// The count must match the entries: one too many does not compile, while a count set too high
// leaves a null Flag that SetLayers would write through.
constexpr std::array<LayerName, 6> LayerNames = {{
    {"objects", &ViewState::ShowObjects},
    {"sprites", &ViewState::ShowSprites},
    {"entrances", &ViewState::ShowEntrances},
    {"views", &ViewState::ShowViews},
    {"zones", &ViewState::ShowZones},
    {"paths", &ViewState::ShowPaths},
}};

// The text is empty only on the first round, which keeps a comma from leading the list.
std::string KnownLayers() {
    std::string known;
    for (const LayerName& layer : LayerNames) known += (known.empty() ? "" : ", ") + std::string(layer.Name);
    return known;
}

// Shows exactly the layers of the comma-separated list (each name once or more), hiding the others.
void SetLayers(ViewState& view, const std::string& text) {
    // Clearing comes first, so the view state's own defaults for these layers have no effect on
    // the picture.
    for (const LayerName& layer : LayerNames) view.*layer.Flag = false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // For the last name find returns npos, and substr cuts the oversized length at the end of
        // the text. "objects,sprites" gives characters 0 to 6, then everything from 8 on.
        const std::string_view name = std::string_view(text).substr(start, comma - start);
        const auto found = std::find_if(LayerNames.begin(), LayerNames.end(),
                                        [&](const LayerName& layer) { return layer.Name == name; });
        // An empty name, as from "objects," or an empty list, matches nothing and is refused too.
        // Spaces are not trimmed, so "objects, sprites" fails on " sprites".
        if (found == LayerNames.end()) {
            throw CliError("Unknown layer \"" + std::string(name) + "\" in --layers; the layers are " +
                           KnownLayers());
        }
        view.*found->Flag = true;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

// ParseRegion fills this by position, so the fields must stay in the order X, Y, W, H.
struct Region {
    std::int64_t X = 0, Y = 0, Width = 0, Height = 0;
};

// The number must take up the whole text: "12px" stops at the p and gives no value, as do an empty
// text, a leading space or plus sign, and a number beyond 64 bits. A minus sign is accepted, which
// leaves the range check to the caller.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end || text.empty()) return std::nullopt;
    return value;
}

// The rectangle of the viewSize-square view that --region names.
Region ParseRegion(const std::string& text, std::int64_t viewSize, std::int16_t zoom) {
    const std::string quoted = "The region \"" + text + "\"";
    std::vector<std::int64_t> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const auto number = WholeNumber(std::string_view(text).substr(start, comma - start));
        if (!number) throw CliError(quoted + " is not four whole numbers X,Y,W,H");
        numbers.push_back(*number);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Counted after the loop, so that "1,2,3" and "1,2,3,4,5" get the same message.
    if (numbers.size() != 4) throw CliError(quoted + " is not four whole numbers X,Y,W,H");
    const Region region{numbers[0], numbers[1], numbers[2], numbers[3]};
    if (region.Width <= 0 || region.Height <= 0)
        throw CliError(quoted + " is empty: W and H must be above 0");
    // Compared without adding, so that no sum can overflow.
    if (region.X < 0 || region.Y < 0 || region.X > viewSize || region.Y > viewSize ||
        region.Width > viewSize - region.X || region.Height > viewSize - region.Y) {
        throw CliError(quoted + " does not lie inside the view, which is " + DecimalText(viewSize) + " x " +
                       DecimalText(viewSize) + " pixels at zoom " + DecimalText(zoom));
    }
    // The rectangle now has at least one pixel and lies wholly in the view. In a view 4096 pixels
    // wide, X 4000 allows a width of 96, while 97 exceeds the 96 that remain.
    return region;
}

// Adds a plain "s" for every count but 1, zero included: "0 sprites", "1 sprite".
std::string Counted(std::int64_t count, const std::string& noun) {
    return DecimalText(count) + " " + noun + (count == 1 ? "" : "s");
}

void RunRender(const RenderOptions& options) {
    ViewState view;
    view.ZoomLevel = options.Zoom;
    view.CurrentEditor = options.Sprites ? ItemKind::Sprite : ItemKind::Object;
    view.DisplayLines = !options.NoSeparators;
    view.ShowGrid = options.Grid;
    SetLayers(view, options.Layers);
    // Measured from the view state, so the zoom must be set by now; the region is in pixels at
    // that zoom.
    const std::int64_t viewSize = ViewSize(view);
    const Region region = options.Region.empty() ? Region{0, 0, viewSize, viewSize}
                                                 : ParseRegion(options.Region, viewSize, options.Zoom);
    RefuseOutputOverRom(options.OutputPath, options.RomPath);

    Rom rom;
    OpenRom(rom, options.RomPath);
    Definitions defs = LoadDefinitions(options.DefsPath);
    Level level;
    Graphics gfx;
    LoadNamedLevel(level, rom, defs, gfx, options.LevelName);

    if (options.HasSelect) {
        // Made signed to compare with the signed option, so that a negative N is refused instead
        // of turning into a huge count.
        const std::int64_t count = static_cast<std::int64_t>(options.Sprites ? level.LevelSprites.size()
                                                                             : level.LevelObjects.size());
        const std::string noun = options.Sprites ? "sprite" : "object";
        if (options.Select < 1 || options.Select > count) {
            throw CliError("The level has no " + noun + " " + DecimalText(options.Select) +
                           " to select (it has " + Counted(count, noun) + ")");
        }
        // Line N - 1 of the current mode's list stands for item N.
        auto& line = options.Sprites ? view.SelectedSpriteLine : view.SelectedObjectLine;
        line = static_cast<std::int32_t>(options.Select - 1);
    }
    // Comes after the selection check, so a refused --select ends the run before these are
    // printed.
    PrintGraphicsProblems(gfx);

    // The core paints any rectangle of the view, so the picture is drawn a strip of rows at a time
    // as it is encoded: the whole view at 16x would take 256 MiB as one canvas.
    WritePngInStrips(
        static_cast<std::int32_t>(region.Width), static_cast<std::int32_t>(region.Height), region.X, region.Y,
        [&](Canvas& strip) { RedrawLevel(level, gfx, view, strip); }, options.OutputPath);
}

}  // namespace

Command AddRenderCommand(CLI::App& app) {
    auto* command =
        app.add_subcommand("render", "Write a PNG of the level view as the editor shows the level");
    // Shared with the callbacks below, because CLI11 fills the fields only after this function has
    // returned.
    auto options = std::make_shared<RenderOptions>();
    command->add_option("ROM", options->RomPath, "The ROM image (.nds)")->required();
    command
        ->add_option("LEVEL", options->LevelName,
                     "The level: its object file (A01_1_bgdat.bin) or its name (\"World 1-1 area 1\")")
        ->required();
    // Checked while parsing, so RunRender takes the zoom as it is. The help shows the default held
    // in the field at this moment.
    command->add_option("-z,--zoom", options->Zoom, "Zoom: 1, 2, 4, 8 or 16 (16 draws the game's blocks)")
        ->check(CLI::IsMember({1, 2, 4, 8, 16}))
        ->capture_default_str();
    command->add_flag("--sprites", options->Sprites, "Sprite mode instead of layout mode");
    command->add_flag("--no-separators", options->NoSeparators,
                      "Leave out the one-pixel lines between items");
    command->add_flag("--grid", options->Grid,
                      "Draw the grid: a line every unit from zoom 4 up, a stronger one every 16 units");
    // The flag tells "--select 0" from no --select at all: the first is refused as out of range,
    // the second selects nothing.
    command
        ->add_option("--select", options->Select,
                     "Frame item N of the current mode's list (objects, or sprites with --sprites)")
        ->type_name("N")
        ->each([options](const std::string&) { options->HasSelect = true; });
    command
        ->add_option("--region", options->Region,
                     "Only the rectangle X,Y,W,H of the view, in pixels (default: the whole view)")
        ->type_name("X,Y,W,H");
    // CLI11 takes the list as one text; SetLayers splits it and checks the names when the command
    // runs.
    command
        ->add_option("--layers", options->Layers,
                     "The layers drawn, comma-separated: objects, sprites, entrances, views, zones, paths")
        ->type_name("LIST")
        ->capture_default_str();
    AddDefinitionsOption(*command, options->DefsPath);
    command->add_option("-o,--output", options->OutputPath, "The PNG file to write")
        ->type_name("FILE")
        ->required();
    return {command, [options] { RunRender(*options); }};
}

}  // namespace tessary::cli
