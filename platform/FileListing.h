#pragma once

#include "platform/PrefixFiles.h"

#include <QString>
#include <QStringList>

// The files of one folder that GO counts as the output of a prefix, names only, in
// ascending order: the frames (the extension ".bmp" unless set otherwise) or the video;
// PrefixFiles::isListedForGo says which.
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

private:
    QString m_folder;
    QString m_prefix;
    QString m_extension = QStringLiteral(".bmp");
    Form m_form = Form::Frames;
    QStringList m_names;
};
