#pragma once

#include <QString>

#include <memory>

class QLockFile;

// One run per sequence folder at a time, across processes: a lock file in the folder,
// held from the question about older frames to the last frame written. Only a dead
// holder makes it stale, never a long run. Released by release() or on destruction.
class FolderLock
{
public:
    enum Result {
        Taken,
        // Another run, in this process or another, holds the folder.
        Busy,
        // No lock file can be made there (folder missing, read-only, full): nothing else
        // can be written there either, and the writing will say why.
        Unavailable,
    };

    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Takes the lock without waiting.
    Result take();
    void release();
    bool isHeld() const;

    // What the copy that could not run tells its user.
    static QString busyMessage();

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_file;
};
