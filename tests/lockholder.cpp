// Another copy of the program as far as a sequence folder goes: takes the folder's lock,
// says "taken", "busy" or "unavailable" on its output, and holds a taken lock until its
// input closes (or it is killed).

#include "sequence/FolderLock.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: lockholder FOLDER\n");
        return 2;
    }
    FolderLock lock(QString::fromLocal8Bit(argv[1]));
    const FolderLock::Result result = lock.take();
    std::puts(result == FolderLock::Taken ? "taken" : result == FolderLock::Busy ? "busy" : "unavailable");
    std::fflush(stdout);
    if (result == FolderLock::Taken)
        while (std::getchar() != EOF) {
        }
    return 0;
}
