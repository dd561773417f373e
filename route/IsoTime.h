#pragma once

#include <QString>

#include <optional>

// Times as GPX files and route files write them: ISO 8601 text, read as milliseconds
// since 1970 UTC.
class IsoTime
{
public:
    // Nothing for text that is no date and time; a time naming no offset is UTC, as
    // GPX has it.
    static std::optional<qint64> parse(QStringView text);
    // UTC, with milliseconds only when there are some: "2024-05-01T09:30:00Z".
    static QString text(qint64 msecs);
};
