#pragma once

#include "platform/PrefixFiles.h"

#include <QString>
#include <QStringList>

// The files of one folder that GO counts as the output of a prefix, names only, in
// ascending order: the frames (the extension ".bmp" unless set otherwise) or the video;
// PrefixFiles::isListedForGo says which. Also the one deletion of a prefix's files.
class FileListing
{
public:
    void setFolder(const QString &folder);
    void setPrefix(const QString &prefix);
    using Form = PrefixFiles::Form;
    void setOutput(const QString &extension, Form form);
    QString folder() const;
    QString prefix() const;
    Form form() const { return m_form; }

    int count() const;
    QString name(int index) const;
    const QStringList &names() const;
    // Whether the file named stays until the run's new one is whole
    // (PrefixFiles::isReplacedWhenWhole).
    bool replacedWhenWhole(const QString &name) const;
    void refresh();

    // Which of the listed files a deletion takes: all of them (GO, once the user
    // consented), or only the names a run writes (--overwrite,
    // PrefixFiles::isReplacedByOverwrite).
    enum class Scope { Listed, WrittenByRun };
    // How a deletion went: the files deleted, and the one that could not be with the
    // system's errno, or an empty path.
    struct Deletion
    {
        int deleted = 0;
        QString failedPath;
        int error = 0;
    };
    // Deletes what the scope takes of the folder's files as they are now, but a finished
    // video, which stays until the new one is whole; stops at the first file that cannot
    // go. Names come from reading the folder, never from the prefix: nothing outside it
    // or beyond the prefix's own files goes. The listing is read again afterwards.
    Deletion deleteFiles(Scope scope);

private:
    QString m_folder;
    QString m_prefix;
    QString m_extension = QStringLiteral(".bmp");
    Form m_form = Form::Frames;
    QStringList m_names;
};
