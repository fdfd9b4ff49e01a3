#include "documents/layout/window/PdfSaver.h"

#include "core/Dlg.h"
#include "documents/report/PageModel.h"
#include "documents/report/PageOutput.h"
#include "frame/ShowModal.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

QString PdfSaver::suggestedName(const QString &jobTitle)
{
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = jobTitle.simplified();
    name.replace(unsafe, QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QStringLiteral("Afdruk"));
    return name + QStringLiteral(".pdf");
}

bool PdfSaver::write(const report::PageModel &model, const QString &path)
{
    const QFileInfo target(path);
    QTemporaryFile part(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    part.setAutoRemove(false);
    if (!part.open())
        return false;
    const QString partPath = part.fileName();
    part.close();
    std::error_code error;
    if (report::PageOutput::writePdf(model, partPath)) {
        // A temporary file is private; the document gets the rights of the file it replaces,
        // or those of an ordinary new file.
        QFile::setPermissions(partPath, target.exists() ? QFile::permissions(target.absoluteFilePath())
                                                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                              | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
        std::filesystem::rename(partPath.toStdString(), target.absoluteFilePath().toStdString(), error);
        if (!error)
            return true;
    }
    QFile::remove(partPath);
    return false;
}

bool PdfSaver::save(const report::PageModel &model, QWidget *owner, QString *savedPath)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QFileDialog dialog(owner, QStringLiteral("PDF opslaan"),
                       QDir(folder).filePath(suggestedName(model.setup().jobTitle)),
                       QStringLiteral("PDF-bestanden (*.pdf)"));
    dialog.setObjectName(QStringLiteral("PdfSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // Replacing a file is asked through the message service.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString path = dialog.selectedFiles().constFirst();
    const QString shown = QDir::toNativeSeparators(path);
    if (QFileInfo::exists(path)
        && !Dlg::ask(QStringLiteral("Het bestand %1 bestaat al. Wilt u het vervangen?").arg(shown),
                     QStringLiteral("PDF opslaan"), Dlg::Answer::No)) {
        return false;
    }
    if (!write(model, path)) {
        Dlg::warning(QStringLiteral("Het bestand %1 kan niet worden geschreven.").arg(shown));
        return false;
    }
    if (savedPath)
        *savedPath = path;
    return true;
}
