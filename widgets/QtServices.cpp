/*
 * Implements Services with Qt widgets: message boxes and questions, the file and colour dialogs,
 * the event pump, the busy pointer and the clock. Each dialog is run modally with exec() and
 * parented on the window given to setParentWindow. A message code is split by buttonsOf and
 * iconOf, and Qt's results are mapped back to Answer values or button indices.
 */
#include "widgets/QtServices.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTime>

#include <algorithm>

const QString QtServices::applicationTitle = QStringLiteral("Corvelin");

void QtServices::setParentWindow(QWidget *parent)
{
    m_parent = parent;
}

Services::Answer QtServices::messageBox(const QString &text, MessageCode code)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(applicationTitle);
    // File names in messages are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // iconOf keeps only the icon bits. For example, OkCancel | Question is 1 | 32 = 33, which
    // gives Question here and OkCancel in buttonsOf; a bare OkOnly has no icon.
    switch (iconOf(code)) {
    case MessageCode::Critical: box.setIcon(QMessageBox::Critical); break;
    case MessageCode::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MessageCode::Question: box.setIcon(QMessageBox::Question); break;
    case MessageCode::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    if (buttonsOf(code) == MessageCode::SaveDiscardCancel) {
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.button(QMessageBox::Save)->setText(QStringLiteral("Enregistrer"));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("Ne pas enregistrer"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annuler"));
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        // Cancel is the escape button, so Escape or closing the box lands on the final Cancel
        // branch.
        const int pressed = box.exec();
        return pressed == QMessageBox::Save      ? Answer::Save
                : pressed == QMessageBox::Discard ? Answer::Discard
                                                  : Answer::Cancel;
    }
    if (buttonsOf(code) == MessageCode::OkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // Any result other than Ok, such as Cancel on an OkCancel box, is reported as Cancel.
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

int QtServices::ask(const QString &text, const QString &detail, const QStringList &buttons, int escapeButton)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(applicationTitle);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(detail);
    box.setIcon(QMessageBox::Question);
    QList<QAbstractButton *> pressable;
    for (int i = 0; i < buttons.size(); ++i) {
        // The roles place the buttons as the desktop does; the answer is the index.
        const QMessageBox::ButtonRole role = i == 0             ? QMessageBox::AcceptRole
                : i == escapeButton ? QMessageBox::RejectRole
                                    : QMessageBox::DestructiveRole;
        pressable << box.addButton(buttons[i], role);
    }
    // value() gives a null pointer instead of failing when the list is empty or escapeButton is
    // out of range.
    box.setDefaultButton(qobject_cast<QPushButton *>(pressable.value(0)));
    box.setEscapeButton(pressable.value(escapeButton));
    box.exec();
    // When no listed button was pressed, indexOf gives -1 and the answer falls back to
    // escapeButton.
    const int pressed = int(pressable.indexOf(box.clickedButton()));
    return pressed >= 0 ? pressed : escapeButton;
}

QString QtServices::openFileName(const OpenDialogRequest &request)
{
    // "desc|pattern|desc|pattern" becomes Qt's "desc (pattern)" entries; a description
    // that already ends with its pattern in brackets is shown as it is.
    const QStringList parts = request.filter.split(QLatin1Char('|'));
    QStringList filters;
    // The condition i + 1 < size keeps whole pairs only, so a trailing description without a
    // pattern is dropped. For example, "Image (*.bmp) |*.bmp" trims to "Image (*.bmp)", which
    // already ends with "(*.bmp)" and is kept as it is. "Image|*.bmp" becomes "Image (*.bmp)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString pattern = QLatin1Char('(') + parts[i + 1] + QLatin1Char(')');
        filters << (description.endsWith(pattern) ? description : description + QLatin1Char(' ') + pattern);
    }

    QFileDialog dialog(m_parent, request.title, request.initialFolder);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (request.filterIndex && *request.filterIndex >= 0 && *request.filterIndex < filters.size())
        dialog.selectNameFilter(filters[*request.filterIndex]);
    dialog.setDefaultSuffix(request.defaultExtension);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // The filter is written back even after a cancel; a filter not found in the list (-1) is
    // stored as 0.
    if (request.filterIndex)
        *request.filterIndex = std::max<int>(0, int(filters.indexOf(dialog.selectedNameFilter())));
    return chosen ? dialog.selectedFiles().constFirst() : QString();
}

QColor QtServices::chooseColor(const QColor &initial, const QString &title)
{
    const QColor chosen = QColorDialog::getColor(initial, m_parent, title);
    // getColor returns an invalid colour on cancel, so initial comes back instead.
    return chosen.isValid() ? chosen : initial;
}

void QtServices::pumpEvents()
{
    QCoreApplication::processEvents();
}

void QtServices::setBusyPointer(bool busy)
{
    // This pushes at most one wait cursor, and clearing pops every override on the stack, so calls
    // need not be paired.
    if (busy && !QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
    while (!busy && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

int QtServices::secondsOfDay()
{
    // Milliseconds since midnight in whole seconds: 13:05:07.900 gives 47107.
    return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

void QtServices::nap()
{
    QThread::msleep(10);
}
