#include "core/ProcessLocale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The visible texts of a dialog: labels, buttons and its title, without mnemonic marks.
QStringList texts(QWidget &dialog)
{
    QStringList result{dialog.windowTitle()};
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->isVisibleTo(&dialog))
            result << label->text();
    }
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        if (button->isVisibleTo(&dialog))
            result << button->text();
    }
    for (QString &text : result)
        text.remove(u'&');
    result.removeAll(QString());
    return result;
}

// Shows the dialog offscreen, and keeps a picture of it when WENDOLIN_RENDER_DIR names a folder.
void show(QDialog &dialog, const char *name)
{
    dialog.show();
    QApplication::processEvents();
    const QString folder = qEnvironmentVariable("WENDOLIN_RENDER_DIR");
    if (!folder.isEmpty())
        dialog.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

void expectDutch(const QStringList &shown, const QStringList &english, const QStringList &dutch)
{
    for (const QString &text : english)
        EXPECT_FALSE(shown.contains(text)) << text.toStdString() << " in " << shown.join(" | ").toStdString();
    for (const QString &text : dutch)
        EXPECT_TRUE(shown.contains(text)) << text.toStdString() << " not in " << shown.join(" | ").toStdString();
}

} // namespace

// Qt's own dialogs speak Dutch: the program loads Qt's Dutch translations at start-up.
TEST(DialogLanguageTest, QtStandardDialogsShowDutchTexts)
{
    ASSERT_FALSE(ProcessLocale::install().isEmpty()) << "qtbase_nl.qm (Debian qt6-translations-l10n) not found";

    QTemporaryDir folder;
    QFileDialog files(nullptr, QStringLiteral("Openen"), folder.path());
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    show(files, "bestandsdialoog");
    expectDutch(texts(files), {"Look in:", "File name:", "Files of type:", "Save", "Cancel"},
                {"Bestandsnaam:", "Annuleren"});

    QFontDialog font(QFont(QStringLiteral("Liberation Sans"), 10));
    font.setOption(QFontDialog::DontUseNativeDialog);
    show(font, "lettertypedialoog");
    expectDutch(texts(font), {"Font", "Font style", "Size", "Effects", "Strikeout", "Underline", "Sample", "Cancel"},
                {"Lettertype", "Grootte", "Annuleren"});

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("proef.pdf")));
    QPrintDialog print(&printer);
    show(print, "afdrukdialoog");
    expectDutch(texts(print), {"Print", "Properties", "Options >>", "Cancel", "Printer", "Name:"},
                {"Annuleren"});

    QPageSetupDialog page(&printer);
    show(page, "paginainstelling");
    expectDutch(texts(page), {"Page Setup", "Paper", "Orientation", "Portrait", "Landscape", "Margins", "Cancel"},
                {"Annuleren"});
}
