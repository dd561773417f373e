#pragma once

#include <QString>

// The n-th field (from 1) of a comma-separated record. A field number below 1 gives
// empty text; one past the last field gives the last field.
QString ExtractField(const QString &record, int n);
