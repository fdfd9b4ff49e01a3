#pragma once

#include <QWidget>

// Notice shown while the update information is fetched: borderless, on top, centred.
class TForm_CheckingUpdate final : public QWidget {
    Q_OBJECT

public:
    explicit TForm_CheckingUpdate(QWidget *parent = nullptr);
};
