// The desktop program: the command line, the definitions file (beside the executable or installed),
// Qt's message boxes and file dialog, and the program's parts; it ends only through EndProgram.
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "Version.h"
#include "gui/app/Program.h"
#include "gui/widgets/QtPrompter.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The settings live in ~/.config/Tessary/tessary.conf, the user's data in ~/.local/share/Tessary/tessary.
    QApplication::setOrganizationName("Tessary");
    QApplication::setApplicationName("tessary");
    QApplication::setApplicationVersion(tessary::ProgramVersion);
    // The editor refuses to close and the ROM window is merely hidden while the editor is shown:
    // the program ends through EndProgram alone, never because no window is left.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QString(tessary::ProgramNameAndVersion) +
                                     ", a level editor for New Super Mario Bros. DS ROMs.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("ROM", "A .nds ROM image to load into the ROM window at start.", "[ROM]");
    parser.addPositionalArgument("LEVEL",
                                 "A level area of that ROM to open in the editor: its object file name "
                                 "(A01_1_bgdat.bin) or its name (\"World 1-1 area 1\").",
                                 "[LEVEL]");
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() > 2) {
        std::cerr << "Error: only one ROM and one level can be named\n\n" << parser.helpText().toStdString();
        return 2;
    }

    tessary::widgets::QtPrompter prompts;
    // QCoreApplication::exit leaves every running event loop, those of open message boxes
    // included, and makes any loop started after it return at once; no window is asked to close.
    tessary::app::Program program(tessary::app::FindDefinitionsFile(tessary::ProgramFolder()), prompts,
                                  [] { QCoreApplication::exit(0); });
    const auto argument = [&arguments](qsizetype index) {
        return index < arguments.size() ? std::optional<QString>(arguments[index]) : std::nullopt;
    };
    program.Start(argument(0), argument(1));
    // After the named ROM and level are open: the unsaved changes of a program that stopped.
    QTimer::singleShot(0, &program.LoadRomWindow, [&program] { program.OfferRecovery(); });
    // For the test that kills the program after edits alone: TESSARY_TEST_EDITS=N makes N steps on
    // the opened level, object 1 and sprite 1 moved by turns.
    if (const char* edits = std::getenv("TESSARY_TEST_EDITS")) {
        QTimer::singleShot(0, &program.LoadRomWindow, [&program, count = std::atoi(edits)] {
            tessary::LevelDocument& document = program.TheSession.Document;
            for (int step = 0; document.IsOpen() && step < count; ++step) {
                const bool isObject = step % 2 == 0 || document.TheLevel().SpriteCount() == 0;
                document.MoveItems(isObject ? tessary::ItemKind::Object : tessary::ItemKind::Sprite, {1},
                                   isObject ? 1 : 0, isObject ? 0 : 1);
            }
        });
    }
    return app.exec();
}
