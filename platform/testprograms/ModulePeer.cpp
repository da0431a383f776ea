// A program that uses one part of the platform layer and then prints the memory map of its
// process, for the tests of the modules loaded on first use. Arguments: "none" uses nothing;
// "midi" lists the MIDI devices; "bus <folder>" makes a message bus on that folder and ends
// with 3 when it is unusable.

#include "platform/MessageBus.h"
#include "platform/MidiInDevice.h"
#include "platform/MidiOutDevice.h"

#include <QCoreApplication>

#include <cstring>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    if (std::strcmp(argv[1], "midi") == 0) {
        platform::MidiOutDevices();
        platform::MidiInDevices();
    } else if (std::strcmp(argv[1], "bus") == 0) {
        if (argc < 3)
            return 2;
        platform::MessageBus bus(QString::fromLocal8Bit(argv[2]));
        if (!bus.IsUsable())
            return 3;
    } else if (std::strcmp(argv[1], "none") != 0) {
        return 2;
    }
    std::ifstream maps("/proc/self/maps");
    std::cout << maps.rdbuf();
    return 0;
}
