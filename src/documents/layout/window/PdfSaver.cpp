#include "documents/layout/window/PdfSaver.h"

#include "core/Dlg.h"
#include "core/OutputFile.h"
#include "documents/report/PageModel.h"
#include "documents/report/PageOutput.h"
#include "frame/ShowModal.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

QString PdfSaver::suggestedName(const QString &jobTitle)
{
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = jobTitle.simplified();
    name.replace(unsafe, QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QStringLiteral("Afdruk"));
    return name + QStringLiteral(".pdf");
}

bool PdfSaver::write(const report::PageModel &model, const QString &path, QString *problem)
{
    return report::PageOutput::writePdf(model, path, problem);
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
    if (const QString refused = OutputFile::refusal(path); !refused.isEmpty()) {
        Dlg::warning(refused);
        return false;
    }
    if (QFileInfo::exists(path)
        && !Dlg::ask(QStringLiteral("Het bestand %1 bestaat al. Wilt u het vervangen?").arg(shown),
                     QStringLiteral("PDF opslaan"), Dlg::Answer::No)) {
        return false;
    }
    QString problem;
    if (!write(model, path, &problem)) {
        Dlg::warning(problem);
        return false;
    }
    if (savedPath)
        *savedPath = path;
    return true;
}
