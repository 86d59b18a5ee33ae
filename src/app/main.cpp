// The desktop program: the ROM window, the editor window and the session they share.
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return 0;
}
