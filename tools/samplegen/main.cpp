// tessary-samplegen OUTDIR: writes the sample ROM (sample.nds), its objdef.ini and the preview
// pictures (previews/*.png) into OUTDIR.
#include <exception>
#include <iostream>

#include "samplegen/SampleRom.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: tessary-samplegen OUTDIR\n";
        return 2;
    }
    try {
        tessary::tools::WriteSample(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "Error: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
