#pragma once

#include <QString>
#include <QStringList>

// The files of one folder that one output of a prefix writes, names only, in ascending
// order: the frames (the prefix, then anything, then the extension: ".bmp" unless set
// otherwise), or the one file named exactly prefix + extension, with the one a stopped
// run keeps (see partialName). The prefix is taken literally: "*", "?" and "[" in it
// are ordinary characters, never wildcards.
class FileListing
{
public:
    void setFolder(const QString &folder);
    void setPrefix(const QString &prefix);
    enum class Form { Frames, OneFile };
    void setOutput(const QString &extension, Form form);
    QString folder() const;
    QString prefix() const;
    Form form() const { return m_form; }

    int count() const;
    QString name(int index) const;
    const QStringList &names() const;
    void refresh();

    // The one file a stopped run keeps: "Seq-partiel.mp4".
    static QString partialName(const QString &prefix, const QString &extension);
    static bool matches(const QString &fileName, const QString &prefix,
                        const QString &extension = QStringLiteral(".bmp"), Form form = Form::Frames);

private:
    QString m_folder;
    QString m_prefix;
    QString m_extension = QStringLiteral(".bmp");
    Form m_form = Form::Frames;
    QStringList m_names;
};
