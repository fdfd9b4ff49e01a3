#pragma once

#include "frame/data/EntrySelection.h"

#include <QLineEdit>

class QValidator;

// A one-line field edit whose whole value is selected whenever the user enters it, by Tab,
// Enter or a click, so that typing replaces the value instead of adding to it. A click that
// drags a selection of its own keeps that selection.
class FieldLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit FieldLineEdit(QWidget *parent = nullptr);

    // Typing is limited to these characters (empty: any); pasted text is held to them too.
    void setAllowedCharacters(const QString &characters);

protected:
    // Shows the value as it is typed; runs on entry, before the value is selected.
    virtual void prepareEntry() {}

    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    EntrySelection m_entrySelection;
    QValidator *m_validator = nullptr;
};
