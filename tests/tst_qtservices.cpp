/*
 * Drives QtServices' real Qt dialogs. Each test arms a zero-delay timer before the blocking call,
 * so the timer fires inside the dialog's own modal loop. There it reads what the active modal
 * widget shows, then presses a button or rejects it. The checks cover answers, title, plain-text
 * format, icon and captions of message boxes, and French type names in the file dialogs. The last
 * check also asserts that no text went untranslated, which a recording translator installed
 * beneath QtFrench detects.
 */
#include "widgets/QtFrench.h"
#include "widgets/QtServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

namespace {

// Installed under every other translator: what it is asked went untranslated.
class Untranslated : public QTranslator
{
public:
    // Qt asks the most recently installed translator first, so this one is reached only for
    // lookups no later translator answered; it records the context and source text and answers
    // nothing.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // Which way the layout runs, not a text.
        if (qstrcmp(sourceText, "QT_LAYOUT_DIRECTION") != 0)
            asked << QStringLiteral("%1: %2").arg(QLatin1String(context), QString::fromUtf8(sourceText));
        // An empty string counts as no translation, so the source text is shown and the miss
        // surfaces only through asked.
        return QString();
    }
    // A QTranslator with nothing loaded reports itself empty; this one says it is not, so it
    // stands as an installed translator like the others.
    bool isEmpty() const override { return false; }

    // Mutable because translate is const. Each entry reads "context: source", and the whole list
    // becomes the failure message at the end of fileDialogsSpeakFrench.
    mutable QStringList asked;
};

}

// The real message boxes: their buttons, icon and title, and texts shown as they are.
class TestQtServices : public QObject
{
    Q_OBJECT

private slots:
    void messageBox_data();
    void messageBox();
    void saveDiscardCancel_data();
    void saveDiscardCancel();
    // Last: it makes the whole program French.
    void fileDialogsSpeakFrench();
};

// Each row gives the message code passed, whether OK or Cancel is pressed, the answer expected
// back, the QMessageBox icon expected (as an int) and whether a Cancel button must exist.
void TestQtServices::messageBox_data()
{
    QTest::addColumn<Services::MessageCode>("code");
    QTest::addColumn<bool>("pressOk");
    QTest::addColumn<Services::Answer>("answer");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("withCancel");

    // Buttons and icon are flags joined with |: OkCancel with Exclamation must give OK, Cancel and
    // the Warning icon, while the other rows pass one flag and expect OK alone.
    const Services::MessageCode question = Services::MessageCode::OkCancel | Services::MessageCode::Exclamation;
    QTest::newRow("question, OK") << question << true << Services::Answer::Ok << int(QMessageBox::Warning) << true;
    QTest::newRow("question, Cancel") << question << false << Services::Answer::Cancel << int(QMessageBox::Warning)
                                      << true;
    QTest::newRow("notice") << Services::MessageCode::Information << true << Services::Answer::Ok
                            << int(QMessageBox::Information) << false;
    QTest::newRow("failure") << Services::MessageCode::Critical << true << Services::Answer::Ok
                             << int(QMessageBox::Critical) << false;
    QTest::newRow("plain") << Services::MessageCode::OkOnly << true << Services::Answer::Ok << int(QMessageBox::NoIcon)
                           << false;
}

// messageBox blocks in the box's own event loop, so what the box shows is copied into locals from
// inside that loop and compared once the call has returned.
void TestQtServices::messageBox()
{
    QFETCH(Services::MessageCode, code);
    QFETCH(bool, pressOk);
    QFETCH(Services::Answer, answer);
    QFETCH(int, icon);
    QFETCH(bool, withCancel);

    // A prefix may hold what looks like markup; the name must show as it is.
    const QString text = QStringLiteral("Un fichier séquence (<b>x&amp;0001.bmp) existe déjà !\n\n"
                                        "Voulez-vous le supprimer pour continuer ?");
    QString title;
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    int shownIcon = -1;
    bool hasCancel = false;
    // Armed before the blocking call; with a zero delay it fires from within the modal loop, when
    // the box is already the active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        shown = box->text();
        format = box->textFormat();
        shownIcon = box->icon();
        hasCancel = box->button(QMessageBox::Cancel) != nullptr;
        // The click closes the box, and messageBox returns the answer of that button.
        box->button(pressOk ? QMessageBox::Ok : QMessageBox::Cancel)->click();
    });

    QtServices services;
    QCOMPARE(services.messageBox(text, code), answer);
    QCOMPARE(title, QStringLiteral("Corvelin"));
    QCOMPARE(shown, text);
    // Plain text keeps the <b> and &amp; of the name literal; left to AutoText, the <b> would make
    // Qt guess rich text.
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shownIcon, icon);
    QCOMPARE(hasCancel, withCancel);
}

// Row names are the captions expected; pressed is the QMessageBox::StandardButton to click, stored
// as an int.
void TestQtServices::saveDiscardCancel_data()
{
    QTest::addColumn<int>("pressed");
    QTest::addColumn<Services::Answer>("answer");
    QTest::newRow("Enregistrer") << int(QMessageBox::Save) << Services::Answer::Save;
    QTest::newRow("Ne pas enregistrer") << int(QMessageBox::Discard) << Services::Answer::Discard;
    QTest::newRow("Annuler") << int(QMessageBox::Cancel) << Services::Answer::Cancel;
}

void TestQtServices::saveDiscardCancel()
{
    QFETCH(int, pressed);
    QFETCH(Services::Answer, answer);
    // Filled by role, Save then Discard then Cancel, so the comparison at the end does not depend
    // on the order in which the platform lays the buttons out.
    QStringList captions;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QMessageBox::StandardButton button : {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel})
            captions << box->button(button)->text();
        box->button(QMessageBox::StandardButton(pressed))->click();
    });
    QtServices services;
    QCOMPARE(services.messageBox(QStringLiteral("Le trajet en cours n'est pas enregistré."),
                                 Services::MessageCode::SaveDiscardCancel | Services::MessageCode::Exclamation),
             answer);
    QCOMPARE(captions, (QStringList{QStringLiteral("Enregistrer"), QStringLiteral("Ne pas enregistrer"),
                                    QStringLiteral("Annuler")}));
}

// Untranslated is installed before QtFrench, so any translator installed after it is asked first
// and Untranslated hears only of texts left unanswered.
void TestQtServices::fileDialogsSpeakFrench()
{
    Untranslated untranslated;
    QCoreApplication::installTranslator(&untranslated);
    QtFrench::install();
    QTemporaryDir folder;
    // One folder and one 4 × 4 BMP give the dialog exactly one row of each kind to check.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("cartes")));
    QImage map(4, 4, QImage::Format_RGB32);
    map.fill(Qt::white);
    QVERIFY(map.save(folder.filePath(QStringLiteral("carte.bmp"))));

    // Both dialogs, in the list and in the details, the kinds of a folder and of a
    // picture in French.
    for (const bool save : {false, true}) {
        QStringList kinds;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The detail view is the one with a type column.
            dialog->setViewMode(QFileDialog::Detail);
            // The dialog's own file system model holds the type texts shown in both the list and
            // the details.
            auto *model = dialog->findChild<QFileSystemModel *>();
            QVERIFY(model);
            for (const QString &name : {QStringLiteral("cartes"), QStringLiteral("carte.bmp")}) {
                const QModelIndex entry = model->index(folder.filePath(name));
                // The model fills in a file's type after listing it, so this polls, with events
                // processed, until the text is there.
                QTRY_VERIFY(!model->type(entry).isEmpty());
                kinds << model->type(entry);
            }
            // Rejecting makes openFileName return an empty string, which is checked below.
            dialog->reject();
        });
        OpenDialogRequest request;
        request.save = save;
        request.title = QStringLiteral("Ouvrir");
        request.filter = QStringLiteral("Image (*.bmp) |*.bmp");
        request.initialFolder = folder.path();
        QtServices services;
        QCOMPARE(services.openFileName(request), QString());
        QCOMPARE(kinds, (QStringList{QStringLiteral("Dossier"), QStringLiteral("image Windows BMP")}));
    }
    // Any text that reached Untranslated was shown untranslated; the list of them becomes the
    // failure message.
    QVERIFY2(untranslated.asked.isEmpty(), qPrintable(untranslated.asked.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestQtServices)
#include "tst_qtservices.moc"
