#pragma once

#include "postcalc/TDm_Nacalc.h"

#include <QDialog>

class QLabel;

// The small borderless window that shows "Bezig met verwerken invoer, moment geduld a.u.b."
// while an entry batch is booked; the work starts once the window is on screen.
class TFrm_NacVerwerk final : public QDialog {
    Q_OBJECT

public:
    TFrm_NacVerwerk(TDm_Nacalc &module, const QList<EntryRow> &rows, QWidget *parent = nullptr);

    // Shows the window, books the rows and returns how it went.
    static TDm_Nacalc::BookingResult verwerk(TDm_Nacalc &module, const QList<EntryRow> &rows, QWidget *parent);

    // Books the rows (once) and closes the window.
    void run();
    bool done() const { return m_done; }
    const TDm_Nacalc::BookingResult &result() const { return m_result; }

    QLabel *Label_Melding;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDm_Nacalc &m_module;
    QList<EntryRow> m_rows;
    TDm_Nacalc::BookingResult m_result;
    bool m_done = false;
};
