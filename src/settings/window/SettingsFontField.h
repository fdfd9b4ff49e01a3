#pragma once

#include "settings/window/FontSetting.h"

#include <QWidget>

class DataSource;
class DbEdit;
class QLabel;
class QToolButton;

// The font of a document: its name with a button that opens the font dialog, and the swatch
// that shows the colour. The dialog's choice goes to the four fields of the record.
class SettingsFontField final : public QWidget {
    Q_OBJECT

public:
    struct Fields {
        QString name;
        QString size;
        QString colour;
        QString style;
    };

    explicit SettingsFontField(QWidget *parent = nullptr);

    void bind(DataSource *source, const Fields &fields);

    DbEdit *nameEdit() const { return m_name; }
    QToolButton *fontButton() const { return m_button; }
    QLabel *swatch() const { return m_swatch; }

    FontSetting current() const;
    // Puts the record in edit mode and stores the choice.
    bool store(const FontSetting &choice);
    // Opens the font dialog on the current font.
    void chooseFont();
    // Shows the colour of the record in the swatch.
    void showColour();

private:
    DataSource *m_source = nullptr;
    Fields m_fields;
    DbEdit *m_name;
    QToolButton *m_button;
    QLabel *m_swatch;
};
