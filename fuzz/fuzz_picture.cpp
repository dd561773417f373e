// Feeds arbitrary bytes to the picture loader, as if a user had picked them as a map.

#include "route/PictureLoader.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Image plugins are found through the application object; libFuzzer's own
    // arguments stay out of Qt's reach.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    // Decoders complain about every broken input; the fuzzer's report is what counts.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // No copy, so that a read past the input's end is caught.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PictureLoader::read(buffer);
    return 0;
}
