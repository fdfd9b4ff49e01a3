#include "settings/window/SettingsFileField.h"

#include "database/Table.h"
#include "frame/ShowModal.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbEdit.h"
#include "frame/data/FieldLink.h"
#include "settings/window/DocumentFileName.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QToolButton>

namespace {
const QString logoFilter = QStringLiteral("Logo bestanden (*.bmp)");
const QString layoutFilter = QStringLiteral("Lay-out bestanden (*.rtf)");
} // namespace

SettingsFileField::SettingsFileField(Kind kind, Folder documentFolder, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_documentFolder(std::move(documentFolder)), m_edit(new DbEdit(this)),
      m_browse(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_browse);
    m_browse->setText(QStringLiteral("..."));
    m_browse->setFocusPolicy(Qt::NoFocus);
    connect(m_browse, &QToolButton::clicked, this, &SettingsFileField::browse);
    if (kind == Kind::Layout) {
        m_editButton = new QToolButton(this);
        m_editButton->setText(QStringLiteral("Bewerken"));
        m_editButton->setToolTip(QStringLiteral("Lay-outbestand bewerken"));
        m_editButton->setStatusTip(m_editButton->toolTip());
        m_editButton->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(m_editButton);
        connect(m_editButton, &QToolButton::clicked, this, [this] { emit editRequested(m_edit->text()); });
    }
    setFocusProxy(m_edit);
}

void SettingsFileField::bind(DataSource *source, const QString &field)
{
    m_source = source;
    m_field = field;
    m_edit->bind(source, field);
    setObjectName(field);
}

void SettingsFileField::setHint(const QString &hint)
{
    m_edit->setToolTip(hint);
    m_edit->setStatusTip(hint);
    m_browse->setToolTip(hint);
}

void SettingsFileField::browse()
{
    if (!m_edit->link()->canModify())
        return;
    const bool logo = m_kind == Kind::Logo;
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({logoFilter, layoutFilter});
    dialog.selectNameFilter(logo ? logoFilter : layoutFilter);
    dialog.setDefaultSuffix(logo ? QStringLiteral("bmp") : QStringLiteral("rtf"));
    const QString current = m_edit->text().trimmed();
    const QString folder = m_documentFolder ? m_documentFolder() : QString();
    if (current.isEmpty()) {
        if (!folder.isEmpty())
            dialog.setDirectory(QDir::fromNativeSeparators(folder));
    } else {
        const QFileInfo file(QDir::fromNativeSeparators(current));
        dialog.setDirectory(file.isAbsolute() ? file.absolutePath() : QDir::fromNativeSeparators(folder));
        dialog.selectFile(file.fileName());
    }
    if (showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    choose(dialog.selectedFiles().constFirst());
}

void SettingsFileField::choose(const QString &path)
{
    if (!m_source || !m_source->edit())
        return;
    const QString stored = DocumentFileName::stored(path, m_documentFolder ? m_documentFolder() : QString());
    // The link does not refresh the control it is writing for, so the text is set here.
    if (m_edit->link()->write(stored))
        m_edit->setText(stored);
}
