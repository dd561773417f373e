#include "widgets/QtFrench.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <cstring>

namespace {

struct Gap
{
    const char *context;
    const char *source;
    const char *french;
};

// The kinds of entries the file dialogs name besides files, whose kind the MIME
// database tells: Qt 6 moved them to a context that the catalogue of Qt 6.4 has no
// translation for, so that a folder showed as "Folder".
constexpr Gap gaps[] = {
    {"QAbstractFileIconProvider", "Folder", "Dossier"},
    {"QAbstractFileIconProvider", "Drive", "Lecteur"},
    {"QAbstractFileIconProvider", "Shortcut", "Raccourci"},
    {"QAbstractFileIconProvider", "Unknown", "Inconnu"},
};

}

void QtFrench::install()
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto *app = QCoreApplication::instance();
    // The translator installed last is asked first: the catalogue's word wins once it
    // has one.
    QCoreApplication::installTranslator(new QtFrench(app));
    auto *catalogue = new QTranslator(app);
    if (catalogue->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(catalogue);
}

QString QtFrench::translate(const char *context, const char *sourceText, const char *, int) const
{
    for (const Gap &gap : gaps) {
        if (std::strcmp(context, gap.context) == 0 && std::strcmp(sourceText, gap.source) == 0)
            return QString::fromUtf8(gap.french);
    }
    return QString();
}

bool QtFrench::isEmpty() const
{
    return false;
}
