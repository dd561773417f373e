#include "app/SequenceFolder.h"
#include "app/Trajet.h"
#include "app/VersionRecord.h"
#include "platform/QtServices.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

namespace {

bool displayAvailable()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
            || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

}

int main(int argc, char *argv[])
{
    if (!displayAvailable()) {
        std::fprintf(stderr, "corvelin: no display found (DISPLAY is not set); run it in a desktop "
                             "session, or under Xvfb: xvfb-run %s\n", argv[0]);
        return 1;
    }
    QApplication app(argc, argv);
    VersionRecord::apply();
    // The interface is French whatever the desktop's language, Qt's own buttons and
    // dialogs ("Annuler", "Ouvrir") included.
    QTranslator qtFrench;
    if (qtFrench.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtFrench);

    QtServices services;
    Trajet window(SequenceFolder::choose(QCoreApplication::applicationDirPath()), services);
    services.setParentWindow(&window);
    window.show();
    return app.exec();
}
