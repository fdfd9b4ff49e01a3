#pragma once

#include <QString>

class QWidget;

namespace report {
class PageModel;
}

// "PDF opslaan": asks where to save a laid-out document and writes it as PDF.
class PdfSaver {
public:
    // Asks for the file (named after the job title, in the user's documents folder), asks
    // before replacing an existing file, and writes it. False when the user cancelled or the
    // file could not be written (a warning names it then).
    static bool save(const report::PageModel &model, QWidget *owner, QString *savedPath = nullptr);

    // Writes the whole file beside the target first and puts it in place only when it is
    // complete, so a failed write never destroys an existing file.
    static bool write(const report::PageModel &model, const QString &path, QString *problem = nullptr);

    // A file name from a job title: characters that do not belong in a file name become "_".
    static QString suggestedName(const QString &jobTitle);
};
