// A program that keeps itself to one copy, for the single-instance tests. Arguments: the bus
// folder and the program name. A later copy asks the first to raise and ends with 0; the first
// copy runs until it is asked to raise, then ends with 3.

#include "platform/SingleInstance.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    platform::SingleInstance instance(QString::fromLocal8Bit(argv[2]),
                                      QString::fromLocal8Bit(argv[1]));
    if (!instance.Claim([&] { app.exit(3); }))
        return 0;
    return app.exec();
}
