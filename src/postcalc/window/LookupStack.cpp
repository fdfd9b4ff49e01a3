#include "postcalc/window/LookupStack.h"

#include "frame/data/DbLookupCombo.h"

LookupStack::LookupStack(DataSource *source, const QString &field, const QString &name, const QString &hint, QWidget *parent)
    : QStackedWidget(parent), m_source(source), m_field(field), m_name(name), m_hint(hint)
{
    setObjectName(name + QStringLiteral("Stack"));
    setFocusPolicy(Qt::NoFocus);
}

int LookupStack::addLookup(Table *lookupTable, const QString &keyField, const QString &displayField)
{
    auto *list = new DbLookupCombo(this);
    list->setObjectName(m_name + QString::number(count()));
    list->setToolTip(m_hint);
    list->setStatusTip(m_hint);
    list->bind(m_source, m_field);
    list->setLookup(lookupTable, keyField, displayField);
    const int index = addWidget(list);
    setFocusProxy(combo());
    return index;
}

void LookupStack::showLookup(int index)
{
    const bool focused = combo() && combo()->hasFocus();
    setCurrentIndex(index);
    setFocusProxy(combo());
    if (focused)
        combo()->setFocus();
}

DbLookupCombo *LookupStack::combo() const
{
    return qobject_cast<DbLookupCombo *>(currentWidget());
}
