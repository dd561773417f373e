#pragma once

#include <QString>

// Where frames go. A program run from its build or unpacked folder writes to
// "sequences" beside itself; an installed one, or one whose folder cannot take a
// "sequences" folder (/usr/bin, /opt), writes to Corvelin/sequences in the user's
// pictures folder, where people look for what they made.
namespace SequenceFolder {

// The marker the install rules put under the prefix: share/corvelin/installed,
// beside the bin folder that holds the program.
QString installMarker(const QString &programFolder);

// The sequence folder for a program in programFolder; whoever writes there creates it.
QString choose(const QString &programFolder);

// At the window's start: makes the folder and sweeps the temporary files of runs
// killed mid-write, only while no other copy runs there. Never fails: a folder that
// cannot be made shows up later, when frames are written.
void prepare(const QString &folder);

}
