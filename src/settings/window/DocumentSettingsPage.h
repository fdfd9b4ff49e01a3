#pragma once

#include "settings/window/SettingsFileField.h"
#include "settings/window/SettingsFontField.h"

#include <QWidget>

#include <array>

class DataSource;
class DbNumberEdit;
class QGridLayout;
class QGroupBox;

// A page with the paper settings of one kind of document: the groups "Lay-out" (layout and
// footer files, font), "Marges" and "Logo". The window adds its own groups below.
class DocumentSettingsPage final : public QWidget {
    Q_OBJECT

public:
    struct Fields {
        QString layout;
        QString layoutHint;
        QString footer;
        QString footerHint;
        SettingsFontField::Fields font;
        std::array<QString, 4> margins; // left, top, right, bottom
        QString logo;
        std::array<QString, 4> logoBox; // left, top, width, height
    };

    DocumentSettingsPage(DataSource *source, const Fields &fields, SettingsFileField::Folder documentFolder,
                         QWidget *parent = nullptr);

    SettingsFileField *layoutField() const { return m_layout; }
    SettingsFileField *footerField() const { return m_footer; }
    SettingsFileField *logoField() const { return m_logo; }
    SettingsFontField *fontField() const { return m_font; }
    QGroupBox *logoGroup() const { return m_logoGroup; }
    // Where further groups go, below the document groups.
    QGridLayout *grid() const { return m_grid; }

signals:
    void editRequested(const QString &fileName);

private:
    DbNumberEdit *addNumber(QGridLayout *grid, int row, int column, const QString &label, const QString &field,
                            const QString &hint);

    DataSource *m_source;
    QGridLayout *m_grid;
    SettingsFileField *m_layout;
    SettingsFileField *m_footer;
    SettingsFileField *m_logo;
    SettingsFontField *m_font;
    QGroupBox *m_logoGroup;
};
