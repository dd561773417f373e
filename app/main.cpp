/*
 * Entry point. It either renders from the command line with no window, or checks that a display
 * exists and starts the window program with an optional route file. Each path applies the version
 * record once its application object exists.
 */
#include "app/Render.h"
#include "app/SequenceFolder.h"
#include "app/MainWindow.h"
#include "app/VersionRecord.h"
#include "widgets/QtFrench.h"
#include "widgets/QtServices.h"

#include <QApplication>

#include <cstdio>

namespace {

bool displayAvailable()
{
    // The platform variable counts too, so a run forced to any Qt platform is let through.
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
            || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

}

int main(int argc, char *argv[])
{
    // The command line never shows a window, so it needs no display.
    if (Render::wanted(argc, argv)) {
        // Must be set before the QGuiApplication is created, because Qt reads it at that point to
        // pick its platform.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        VersionRecord::apply();
        return Render::run(QCoreApplication::arguments(),
                           SequenceFolder::choose(QCoreApplication::applicationDirPath()));
    }
    if (!displayAvailable()) {
        std::fprintf(stderr, "corvelin : aucun écran (DISPLAY n'est pas défini) ; lancez-le dans une "
                             "session de bureau, ou sous Xvfb : xvfb-run %s\n", argv[0]);
        return 1;
    }
    // The program name plus at most one route file; more arguments exit with code 2, apart from
    // the missing display, which exits with 1.
    if (argc > 2) {
        std::fprintf(stderr, "corvelin : un seul fichier trajet à la fois.\n"
                             "« corvelin --help » décrit les options.\n");
        return 2;
    }
    QApplication app(argc, argv);
    VersionRecord::apply();
    // The interface is French whatever the desktop's language, Qt's own buttons and
    // dialogs ("Annuler", "Ouvrir") included.
    QtFrench::install();

    QtServices services;
    MainWindow window(SequenceFolder::choose(QCoreApplication::applicationDirPath()), services);
    // The services can only be given their parent window once the window exists, and the window
    // already holds them.
    services.setParentWindow(&window);
    window.show();
    // Recovery is offered before a route named on the command line is opened.
    window.offerRecovery();
    if (argc == 2)
        window.openRoute(QCoreApplication::arguments().at(1));
    return app.exec();
}
