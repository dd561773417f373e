#pragma once

#include <QString>

// Why a file operation failed, from the system's error number, always in French:
// the system's own texts follow its locale and would mix languages in our messages.
namespace SystemError {

// A short phrase without final stop: "plus de place sur le disque", or "erreur système N"
// for a number met too rarely to have words of its own.
QString text(int number);

}
