/*
 * Checks that every Markdown link or picture in the README and in the top level of `docs/` points
 * to an existing file, and, after a `#`, to one of that file's anchors. `proseLines` strips out
 * code so that examples are not read as links. `anchorsOf` builds on it to list both explicit
 * anchors and heading slugs. `linksLeadSomewhere` then gets one row per path from `documents()`.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Every path below is built on this root, which the build must supply as a macro.
const QString sourceDir = QStringLiteral(CORVELIN_SOURCE_DIR);

QString read(const QString &path)
{
    QFile file(path);
    // A file that cannot be read yields an empty string, which gives no links and no anchors.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text of a Markdown document outside its code: fenced blocks, indented blocks and
// code spans hold examples, not links.
QStringList proseLines(const QString &markdown)
{
    static const QRegularExpression codeSpan(QStringLiteral("`[^`]*`"));
    QStringList lines;
    bool fenced = false;
    bool afterBlank = true;
    for (QString line : markdown.split(QLatin1Char('\n'))) {
        // Each fence line opens or closes a block and is dropped itself.
        if (line.startsWith(QLatin1String("```"))) {
            fenced = !fenced;
            continue;
        }
        // A four-space line counts as code only after a blank line. Trace: after a blank, "    a"
        // is code and keeps `afterBlank` true, so a following "    b" is code too, while plain
        // text resets it.
        const bool indentedCode = afterBlank && line.startsWith(QLatin1String("    "));
        afterBlank = line.trimmed().isEmpty() || (indentedCode && afterBlank);
        if (fenced || indentedCode)
            continue;
        // Only single-backtick spans are removed, so a link written inside one is not checked.
        lines << line.remove(codeSpan);
    }
    return lines;
}

// The anchors a document offers: its explicit ones (<a id> or <a name>) and those the
// hosting sites make of its headings (lower case, punctuation dropped, spaces as
// hyphens, a number after a repeated one).
QSet<QString> anchorsOf(const QString &markdown)
{
    static const QRegularExpression explicitAnchor(QStringLiteral("<a (?:id|name)=\"([^\"]+)\""));
    static const QRegularExpression heading(QStringLiteral("^#{1,6}\\s+(.*?)\\s*#*$"));
    // Keeps letters, digits, spaces, underscores and hyphens; each space then becomes its own
    // hyphen.
    static const QRegularExpression dropped(QStringLiteral("[^\\p{L}\\p{N} _-]"));
    QSet<QString> anchors;
    QHash<QString, int> repeats;
    for (const QString &line : proseLines(markdown)) {
        for (const QRegularExpressionMatch &anchor : explicitAnchor.globalMatch(line))
            anchors << anchor.captured(1);
        const QRegularExpressionMatch title = heading.match(line);
        if (!title.hasMatch())
            continue;
        // Example: "Le cadrage : « Montrer », l'aperçu" drops the colon, guillemets, comma and
        // apostrophe, leaving three and then two spaces that become
        // "le-cadrage---montrer--laperçu".
        QString slug = title.captured(1).toLower().remove(dropped).replace(QLatin1Char(' '), QLatin1Char('-'));
        // Counts earlier headings with the same slug: the first "Notes" is "notes", the second
        // "notes-1".
        const int seen = repeats[slug]++;
        anchors << (seen == 0 ? slug : slug + QLatin1Char('-') + QString::number(seen));
    }
    return anchors;
}

QStringList documents()
{
    QStringList paths{sourceDir + QStringLiteral("/README.md")};
    // Lists only the `.md` files directly inside `docs/`, not those in its subfolders.
    for (const QFileInfo &file : QDir(sourceDir + QStringLiteral("/docs")).entryInfoList({QStringLiteral("*.md")}))
        paths << file.absoluteFilePath();
    return paths;
}

}

// Every link and picture of the README and of docs/ leads somewhere: to a file of the
// source tree and, after a #, to a heading or an anchor of its target.
class TestDocuments : public QObject
{
    Q_OBJECT

private slots:
    void anchorsOfADocument_data();
    void anchorsOfADocument();
    void linksLeadSomewhere_data();
    void linksLeadSomewhere();
};

void TestDocuments::anchorsOfADocument_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QStringList>("anchors");
    QTest::newRow("heading") << "## Where frames go\n" << QStringList{"where-frames-go"};
    QTest::newRow("punctuation and accents") << "### Le cadrage : « Montrer », l'aperçu\n"
                                             << QStringList{"le-cadrage---montrer--laperçu"};
    QTest::newRow("explicit") << "<a id=\"fenetre\"></a>\n## La fenêtre\n" << QStringList{"fenetre", "la-fenêtre"};
    QTest::newRow("repeated") << "## Notes\n\n## Notes\n" << QStringList{"notes", "notes-1"};
    // Both the indented line and the fenced line look like headings, but neither gives an anchor.
    QTest::newRow("not in code") << "    # comment\n\n```\n# shell\n```\n" << QStringList{};
}

void TestDocuments::anchorsOfADocument()
{
    QFETCH(QString, markdown);
    QFETCH(QStringList, anchors);
    QCOMPARE(anchorsOf(markdown), QSet<QString>(anchors.cbegin(), anchors.cend()));
}

void TestDocuments::linksLeadSomewhere_data()
{
    QTest::addColumn<QString>("document");
    const QStringList paths = documents();
    // Requires the README plus at least four files from `docs/`.
    QVERIFY(paths.size() >= 5);
    for (const QString &path : paths)
        QTest::newRow(qPrintable(QDir(sourceDir).relativeFilePath(path))) << path;
}

void TestDocuments::linksLeadSomewhere()
{
    QFETCH(QString, document);
    // Matches both `[text](target)` and `![alt](target)`. The target ends at the first space or
    // closing parenthesis.
    static const QRegularExpression link(QStringLiteral("!?\\[[^\\]]*\\]\\(([^)\\s]+)\\)"));
    const QString text = read(document);
    QVERIFY(!text.isEmpty());
    QStringList broken;
    for (const QString &line : proseLines(text)) {
        for (const QRegularExpressionMatch &match : link.globalMatch(line)) {
            const QString target = match.captured(1);
            // External links and mail addresses are not followed.
            if (target.contains(QLatin1String("://")) || target.startsWith(QLatin1String("mailto:")))
                continue;
            const qsizetype hash = target.indexOf(QLatin1Char('#'));
            const QString path = hash < 0 ? target : target.left(hash);
            // A link that is only `#anchor` points to the document itself; any other path is taken
            // relative to the document's folder.
            const QString file = path.isEmpty() ? document : QFileInfo(document).dir().filePath(path);
            if (!QFileInfo::exists(file))
                broken << target + QStringLiteral(": no such file");
            else if (hash >= 0 && !anchorsOf(read(file)).contains(target.mid(hash + 1)))
                broken << target + QStringLiteral(": no such heading or anchor");
        }
    }
    // Collects every broken link in the document into one failure message.
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; "))));
}

QTEST_GUILESS_MAIN(TestDocuments)
#include "tst_documents.moc"
