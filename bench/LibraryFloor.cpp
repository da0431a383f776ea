// A program that links Qt Core, which the platform layer and so the engine build on, and exits:
// the start-up that any program of the engine pays before its own libraries load.

#include <QtGlobal>

int main() {
    return qVersion() != nullptr ? 0 : 1;
}
