#include "frame/data/DbRichEdit.h"

#include "core/Dlg.h"
#include "documents/rtf/RtfReader.h"
#include "documents/rtf/RtfWriter.h"
#include "frame/data/FieldLink.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScopedValueRollback>

DbRichEdit::DbRichEdit(QWidget *parent)
    : QTextEdit(parent), m_link(new FieldLink(this))
{
    setTabChangesFocus(true);
    connect(m_link, &FieldLink::refresh, this, &DbRichEdit::refresh);
    m_link->setFlush([this] { return flush(); });
    connect(document(), &QTextDocument::modificationChanged, this, [this](bool modified) {
        if (modified && !m_loading && !m_link->beginEdit())
            refresh();
    });
}

void DbRichEdit::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DbRichEdit::refresh()
{
    const QScopedValueRollback loading(m_loading, true);
    RtfReader::read(m_link->value().toString(), document());
    document()->setModified(false);
}

bool DbRichEdit::flush()
{
    if (!document()->isModified())
        return true;
    const QVariant value = document()->isEmpty() ? QVariant() : QVariant(RtfWriter::toString(document()));
    if (!m_link->write(value))
        return false;
    const QScopedValueRollback loading(m_loading, true);
    document()->setModified(false);
    return true;
}

void DbRichEdit::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    flush();
}

void DbRichEdit::clearAll()
{
    if (!m_link->canModify() || !Dlg::ask(QStringLiteral("Gehele tekst wissen?")))
        return;
    clear();
    document()->setModified(true);
    flush();
}

void DbRichEdit::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Gehele tekst wissen"), this, &DbRichEdit::clearAll)
        ->setEnabled(m_link->canModify());
    menu->exec(event->globalPos());
}
