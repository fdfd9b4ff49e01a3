#include "frame/data/DbPathEdit.h"

#include "frame/ShowModal.h"
#include "frame/data/FieldLink.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

DbPathEdit::DbPathEdit(Kind kind, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_link(new FieldLink(this)), m_edit(new QLineEdit(this)),
      m_browse(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_browse);
    m_browse->setText(QStringLiteral("..."));
    m_browse->setToolTip(kind == Kind::Folder ? QStringLiteral("Map kiezen") : QStringLiteral("Bestand kiezen"));
    m_browse->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_edit);

    connect(m_link, &FieldLink::refresh, this, &DbPathEdit::refresh);
    connect(m_edit, &QLineEdit::textEdited, this, &DbPathEdit::writeText);
    connect(m_browse, &QToolButton::clicked, this, &DbPathEdit::browse);
}

void DbPathEdit::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DbPathEdit::refresh()
{
    const QString text = m_link->value().toString();
    if (text != m_edit->text())
        m_edit->setText(text);
}

void DbPathEdit::writeText(const QString &text)
{
    if (!m_link->write(text.isEmpty() ? QVariant() : QVariant(text)))
        refresh();
}

void DbPathEdit::browse()
{
    if (!m_link->canModify())
        return;
    const QString current = m_edit->text();
    QFileDialog dialog(this);
    if (m_kind == Kind::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setWindowTitle(QStringLiteral("Map kiezen"));
        if (!current.isEmpty())
            dialog.setDirectory(current);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setWindowTitle(QStringLiteral("Bestand kiezen"));
        if (!m_nameFilter.isEmpty())
            dialog.setNameFilter(m_nameFilter);
        if (!current.isEmpty()) {
            dialog.setDirectory(QFileInfo(current).absolutePath());
            dialog.selectFile(current);
        }
    }
    if (showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    m_edit->setText(chosen);
    writeText(chosen);
}
