#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QDialog;
class QTextBrowser;

// The user's guide (docs/guide.md, built into the program with its pictures), shown by
// F1 in a window beside the program's, opened at the part that fits where the user is.
// The parts are the guide's explicit anchors, `<a id="part"></a>` on the line before a
// heading. Links within the guide move in it; web links open in the desktop's browser.
class GuideWindow : public QWidget
{
    Q_OBJECT

public:
    // The guide's parts the windows open it at.
    static const QString windowPart;
    static const QString editingPart;
    static const QString animationPart;
    static const QString cameraPart;
    static const QString mapPart;
    static const QString journeyPart;

    // Shows the one guide of the program at part, in front of the window `from` is in.
    // Over a modal dialog, the guide belongs to the dialog until it closes, so that it
    // takes input meanwhile.
    static GuideWindow *open(QWidget *from, const QString &part);
    // F1 in window opens the guide at the part that fits at that moment.
    static void offerIn(QWidget *window, std::function<QString()> part);

    // The part last opened or jumped to.
    QString part() const { return m_part; }
    // The guide's parts, in their order.
    QStringList parts() const;
    QTextBrowser *browser() const { return m_browser; }

private:
    explicit GuideWindow(QWidget *owner);
    void load();
    // Gives each anchored heading its anchor; Markdown has no way to name one itself.
    void nameHeadings(const QList<QPair<QString, QString>> &anchoredHeadings);
    // Each picture as it shows: animations as a still, and no wider than the window's
    // text, beyond which it would only scroll sideways.
    void showPictures();
    void showPart(const QString &part);
    void followLink(const QUrl &link);
    void belongTo(QWidget *owner);

    QTextBrowser *m_browser = nullptr;
    QString m_part;
    QPointer<QDialog> m_dialog;
};
