#include "frame/data/FieldLineEdit.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

FieldLineEdit::FieldLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void FieldLineEdit::setAllowedCharacters(const QString &characters)
{
    delete m_validator;
    m_validator = nullptr;
    if (!characters.isEmpty()) {
        const QString pattern = u'[' + QRegularExpression::escape(characters) + QStringLiteral("]*");
        m_validator = new QRegularExpressionValidator(QRegularExpression(pattern), this);
    }
    setValidator(m_validator);
}

void FieldLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    prepareEntry();
    if (m_entrySelection.focusIn(event->reason()))
        selectAll();
}

void FieldLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (m_entrySelection.mouseReleased(hasSelectedText()))
        selectAll();
}
