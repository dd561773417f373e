#pragma once

#include <QTranslator>

// Qt's own texts in French whatever the desktop's language: the buttons and dialogs
// through the catalogue Debian ships with Qt (qtbase_fr), the few texts that catalogue
// lacks from the table here, and the dates, sizes and kinds of files of the file
// dialogs through the French locale.
class QtFrench : public QTranslator
{
public:
    using QTranslator::QTranslator;

    // On the running application, for as long as it runs.
    static void install();

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override;
    bool isEmpty() const override;
};
