#pragma once

#include <QString>
#include <QStringList>

// The files of one folder whose names begin with a prefix and end with ".bmp",
// names only, in ascending order. The prefix is taken literally: "*", "?" and "["
// in it are ordinary characters, never wildcards.
class FileListing
{
public:
    void setFolder(const QString &folder);
    void setPrefix(const QString &prefix);
    QString folder() const;
    QString prefix() const;

    int count() const;
    QString name(int index) const;
    const QStringList &names() const;
    void refresh();

    static bool matches(const QString &fileName, const QString &prefix);

private:
    QString m_folder;
    QString m_prefix;
    QStringList m_names;
};
