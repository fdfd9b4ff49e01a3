#include "frame/data/FieldRows.h"

#include "frame/data/DbEdit.h"
#include "frame/data/DbMemo.h"
#include "frame/data/DbNumberEdit.h"

#include <QFormLayout>
#include <QWidget>

FieldRows::FieldRows(QFormLayout *form, QWidget *page, DataSource *source, int pageIndex,
                     QHash<QString, QWidget *> &fields)
    : m_form(form), m_page(page), m_source(source), m_pageIndex(pageIndex), m_fields(fields)
{
}

void FieldRows::setHint(QWidget *widget, const QString &hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    widget->setToolTip(bar < 0 ? hint : hint.left(bar));
    widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

QString FieldRows::fieldKey(int page, const QString &field)
{
    return QString::number(page) + u'/' + field;
}

DbEdit *FieldRows::edit(const QString &label, const QString &field, const QString &hint)
{
    DbEdit *edit = makeEdit(field, hint);
    m_form->addRow(label, edit);
    return edit;
}

DbMemo *FieldRows::memo(const QString &label, const QString &field, const QString &hint, int visibleLines)
{
    auto *memo = bound(new DbMemo(m_page), QStringLiteral("RzDBMemo_"), field, hint);
    memo->setTabChangesFocus(true);
    if (visibleLines > 0)
        memo->setMaximumHeight(memo->fontMetrics().lineSpacing() * visibleLines);
    m_form->addRow(label, memo);
    return memo;
}

DbNumberEdit *FieldRows::number(const QString &label, const QString &field, const QString &format,
                                const QString &hint)
{
    DbNumberEdit *edit = makeNumberEdit(field, format, hint);
    m_form->addRow(label, edit);
    return edit;
}

void FieldRows::remember(const QString &field, QWidget *control)
{
    m_fields.insert(fieldKey(m_pageIndex, field), control);
}

DbEdit *FieldRows::makeEdit(const QString &field, const QString &hint)
{
    return bound(new DbEdit(m_page), QStringLiteral("RzDBEdit_"), field, hint);
}

DbNumberEdit *FieldRows::makeNumberEdit(const QString &field, const QString &format, const QString &hint)
{
    auto *edit = bound(new DbNumberEdit(m_page), QStringLiteral("RzDBNumericEdit_"), field, hint);
    edit->setDisplayFormat(format);
    return edit;
}
