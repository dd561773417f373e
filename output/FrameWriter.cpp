/*
 * Keeps the failed file and its reason for the getters.
 */
#include "output/FrameWriter.h"

bool FrameWriter::fail(const QString &file, const QString &reason)
{
    m_failedFile = file;
    m_reason = reason;
    return false;
}
