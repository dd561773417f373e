#include "app/UserSettings.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace {

const QString placeKey = QStringLiteral("fenetre/place");
const QString maximizedKey = QStringLiteral("fenetre/maximisee");

QString folderKey(UserSettings::Dialog dialog)
{
    return dialog == UserSettings::Dialog::Route ? QStringLiteral("dossiers/trajets")
                                                 : QStringLiteral("dossiers/images");
}

}

namespace UserSettings {

const QString owner = QStringLiteral("Corvelin");

QString folder(Dialog dialog)
{
    const QString folder = QSettings(owner, owner).value(folderKey(dialog)).toString();
    // A folder removed or unmounted since: the dialog would open on nothing.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void rememberFile(Dialog dialog, const QString &path)
{
    QSettings(owner, owner).setValue(folderKey(dialog), QFileInfo(path).absolutePath());
}

void restorePlace(QWidget &window)
{
    const QSettings settings(owner, owner);
    const QRect kept = settings.value(placeKey).toRect();
    if (!kept.isValid())
        return;
    // Whole on one screen, or not at all: a place from a screen unplugged since, or from
    // a bigger one, would leave the window out of reach.
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (std::none_of(screens.begin(), screens.end(),
                     [&kept](const QScreen *screen) { return screen->availableGeometry().contains(kept); }))
        return;
    window.setGeometry(kept);
    if (settings.value(maximizedKey).toBool())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void keepPlace(const QWidget &window)
{
    QSettings settings(owner, owner);
    // The place it goes back to from maximized, and whether it was.
    settings.setValue(placeKey, window.normalGeometry());
    settings.setValue(maximizedKey, window.isMaximized());
}

}
