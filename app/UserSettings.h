#pragma once

#include <QString>

class QWidget;

// What the program keeps for its user from one run to the next, besides the animation
// options: the folder each file dialog was left in and the main window's place.
namespace UserSettings {

// Where the settings are kept: QSettings(owner, owner).
extern const QString owner;

// The dialogs that remember their folder.
enum class Dialog { Route, Picture };
// The folder the dialog was last left in; empty text when none is known or it is gone.
QString folder(Dialog dialog);
// Remembers the folder of the file chosen in the dialog.
void rememberFile(Dialog dialog, const QString &path);

// Puts window where it was last closed; leaves it as it is when nothing was kept or
// when that place no longer fits on any screen (a screen unplugged, a smaller one).
void restorePlace(QWidget &window);
void keepPlace(const QWidget &window);

}
