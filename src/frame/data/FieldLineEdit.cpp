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
    switch (event->reason()) {
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
        // Back from a menu or another window: the cursor stays where the user left it.
        return;
    case Qt::MouseFocusReason:
        // The press places the cursor after this; the release selects the value again.
        m_selectOnRelease = true;
        break;
    default:
        break;
    }
    selectAll();
}

void FieldLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (m_selectOnRelease) {
        m_selectOnRelease = false;
        if (!hasSelectedText())
            selectAll();
    }
}
