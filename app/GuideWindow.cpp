#include "app/GuideWindow.h"

#include "resources/BuiltInPictures.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

const QString guideFolder = QStringLiteral(":/guide");
const QString guideFile = QStringLiteral("guide.md");
// Room for the text beside most screens' other windows.
const QSize preferredSize(860, 760);
// Pictures show at their size up to this, the window's screenshot among them.
constexpr int widestPicture = 800;
// The window's width that its text does not take: the scroll bar, the margins.
constexpr int besideText = 48;

QPointer<GuideWindow> theGuide;

// The window a guide opened from `from` belongs to: a modal dialog's, which takes all
// input while it is open, or else the main window's, which outlives the other dialogs.
QWidget *ownerFor(QWidget *from)
{
    QWidget *owner = from->window();
    while (owner->parentWidget() && !(qobject_cast<QDialog *>(owner) && owner->isModal()))
        owner = owner->parentWidget()->window();
    return owner;
}

}

const QString GuideWindow::windowPart = QStringLiteral("fenetre");
const QString GuideWindow::editingPart = QStringLiteral("modifier");
const QString GuideWindow::animationPart = QStringLiteral("animation");
const QString GuideWindow::cameraPart = QStringLiteral("cadrage");
const QString GuideWindow::mapPart = QStringLiteral("carte");
const QString GuideWindow::journeyPart = QStringLiteral("voyage");

GuideWindow *GuideWindow::open(QWidget *from, const QString &part)
{
    QWidget *owner = ownerFor(from);
    if (!theGuide)
        theGuide = new GuideWindow(owner);
    else
        theGuide->belongTo(owner);
    theGuide->show();
    theGuide->showPart(part);
    theGuide->raise();
    theGuide->activateWindow();
    return theGuide;
}

void GuideWindow::offerIn(QWidget *window, std::function<QString()> part)
{
    auto *key = new QShortcut(QKeySequence::HelpContents, window);
    connect(key, &QShortcut::activated, window, [window, part = std::move(part)] { open(window, part()); });
}

GuideWindow::GuideWindow(QWidget *owner)
    : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("GuideWindow"));
    setWindowTitle(QStringLiteral("Guide de Corvelin"));
    setWindowIcon(BuiltInPictures::truckIcon());
    // Left open, it never keeps the program running once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &GuideWindow::followLink);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    const QRect screen = owner ? owner->screen()->availableGeometry() : QRect(QPoint(), preferredSize);
    resize(preferredSize.boundedTo(screen.size() * 9 / 10));
    load();
    belongTo(owner);
}

void GuideWindow::load()
{
    QFile file(guideFolder + QLatin1Char('/') + guideFile);
    file.open(QIODevice::ReadOnly);
    // The anchor lines go: Qt's Markdown would show each as an empty paragraph.
    static const QRegularExpression anchorLine(QStringLiteral("^<a id=\"([^\"]+)\"></a>$"));
    static const QRegularExpression headingLine(QStringLiteral("^#+\\s+(.*)$"));
    static const QRegularExpression markup(QStringLiteral("[`*]"));
    QStringList kept;
    QStringList anchors;
    QList<QPair<QString, QString>> anchoredHeadings;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (const QRegularExpressionMatch anchor = anchorLine.match(line); anchor.hasMatch()) {
            anchors << anchor.captured(1);
            continue;
        }
        if (const QRegularExpressionMatch heading = headingLine.match(line); heading.hasMatch()) {
            // As Qt shows the heading: without the marks of code and emphasis.
            const QString shown = heading.captured(1).remove(markup).trimmed();
            for (const QString &name : std::as_const(anchors))
                anchoredHeadings.append({name, shown});
            anchors.clear();
        }
        kept << line;
    }
    m_browser->setMarkdown(kept.join(QLatin1Char('\n')));
    nameHeadings(anchoredHeadings);
    showPictures();
}

void GuideWindow::nameHeadings(const QList<QPair<QString, QString>> &anchoredHeadings)
{
    qsizetype next = 0;
    for (QTextBlock block = m_browser->document()->begin(); block.isValid() && next < anchoredHeadings.size();
         block = block.next()) {
        if (block.blockFormat().headingLevel() == 0 || block.text() != anchoredHeadings[next].second)
            continue;
        QStringList names;
        while (next < anchoredHeadings.size() && anchoredHeadings[next].second == block.text())
            names << anchoredHeadings[next++].first;
        QTextCursor heading(block);
        heading.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat anchor;
        anchor.setAnchor(true);
        anchor.setAnchorNames(names);
        heading.mergeCharFormat(anchor);
    }
}

QStringList GuideWindow::parts() const
{
    QStringList names;
    for (QTextBlock block = m_browser->document()->begin(); block.isValid(); block = block.next()) {
        // A heading in several formats (code, emphasis) carries its name in each.
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            for (const QString &name : fragment.fragment().charFormat().anchorNames()) {
                if (!names.contains(name))
                    names << name;
            }
        }
    }
    return names;
}

void GuideWindow::showPictures()
{
    QTextDocument *document = m_browser->document();
    const int widest = std::min(widestPicture, width() - besideText);
    // Found first, changed after: a new format may merge or split the fragments, never
    // move the text.
    struct Picture
    {
        int position;
        int length;
        QTextImageFormat format;
    };
    QList<Picture> pictures;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextImageFormat format = fragment.fragment().charFormat().toImageFormat();
            if (format.isValid())
                pictures.append({fragment.fragment().position(), fragment.fragment().length(), format});
        }
    }
    for (auto [position, length, format] : std::as_const(pictures)) {
        // An animation stands still here: its last frame shows where it comes to.
        QImageReader reader(guideFolder + QLatin1Char('/') + format.name());
        QImage picture;
        for (QImage frame = reader.read(); !frame.isNull(); frame = reader.canRead() ? reader.read() : QImage())
            picture = frame;
        document->addResource(QTextDocument::ImageResource, QUrl(format.name()), picture);
        if (picture.width() <= widest)
            continue;
        format.setWidth(widest);
        format.setHeight(double(picture.height()) * widest / picture.width());
        QTextCursor cursor(document);
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

void GuideWindow::showPart(const QString &part)
{
    m_part = part;
    m_browser->scrollToAnchor(part);
}

void GuideWindow::followLink(const QUrl &link)
{
    if (link.scheme() == QLatin1String("http") || link.scheme() == QLatin1String("https")
        || link.scheme() == QLatin1String("mailto")) {
        QDesktopServices::openUrl(link);
        return;
    }
    // The guide links only within itself; a link to another file has no place here.
    if (link.hasFragment() && (link.path().isEmpty() || link.path().endsWith(guideFile)))
        showPart(link.fragment());
}

void GuideWindow::belongTo(QWidget *owner)
{
    if (parentWidget() == owner)
        return;
    // A new parent hides the window and may forget its place.
    const bool shown = isVisible();
    const QRect placed = geometry();
    setParent(owner, Qt::Window);
    if (m_dialog)
        disconnect(m_dialog, nullptr, this, nullptr);
    m_dialog = qobject_cast<QDialog *>(owner);
    // Once the dialog closes, the guide stays as it was, with the window under it.
    if (m_dialog) {
        connect(m_dialog, &QDialog::finished, this, [this] {
            QWidget *under = m_dialog->parentWidget();
            belongTo(under ? ownerFor(under) : nullptr);
        });
    }
    if (shown) {
        setGeometry(placed);
        show();
    }
}
