#pragma once

#include <QString>

// Why GO or Test cannot take place, in words for the user. A notice tells there is
// nothing to play; anything else is a warning about the settings or the folder.
struct RunRefusal
{
    QString text;
    bool notice = false;
};
