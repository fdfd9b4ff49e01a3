#pragma once

#include "invoicing/InvoiceRules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TDm_DBFuncties;
class TDm_System;

// The one booking of a printed invoice or packing slip, for every kind of invoice (invoice
// lines, an estimate, a post-calculation). A print collects what it printed into a Booking while
// it renders; after the user confirms, book() writes it in one transaction over the overview,
// the invoice lines and the settings record:
//
//     InvoiceBooking booking(dbf, system);
//     InvoiceBooking::Booking printed;
//     printed.kind = InvoiceBooking::Kind::Invoice;
//     printed.klantId = customer;
//     printed.number = booking.proposedNumber(InvoiceBooking::Kind::Invoice);
//     printed.date = QDate::currentDate();
//     printed.lineIds = ...;                      // exactly the lines printed (may be empty)
//     printed.vat = InvoiceBooking::rounded(raw);  // net and VAT per rate in cents
//     if (const QString problem = booking.check(printed); problem.isEmpty())
//         booking.book(printed);                   // throws EngineError; then nothing is written
//
// An invoice appends its overview row (with Export set, so it goes into the next accounting
// export) and sets its lines to status 2; a packing slip sets its lines to status 1 and writes no
// overview row. Either stores the number used as the last one when it is a whole number.
class InvoiceBooking {
public:
    enum class Kind { Invoice, PackingSlip };

    struct Booking {
        Kind kind = Kind::Invoice;
        qint64 klantId = 0;
        QString number;
        QDate date;
        QList<qint64> lineIds;
        // Invoice: the VAT breakdown as printed, empty for "BTW Verlegd" and "Geen BTW" (then
        // the net amounts go in netWithoutVat).
        QList<InvoiceRules::VatRow> vat;
        double netWithoutVat = 0;
        QString aanhefTekst;
        QString slotTekst;
        // An invoice made from an estimate also stores the contract sum it printed on its project.
        struct ProjectSum {
            qint64 projectId = 0;
            bool aanpassing = false;  // VcAanpassing
            double aanneemSom = 0;    // VcAanneemSom
            bool afrondIncl = false;  // VcAfrondIncl
        };
        std::optional<ProjectSum> project;

        // The overview's amounts, from the rounded figures.
        double bedrExcl() const;
        double btwBedrag() const;
        double totaal() const;
    };

    InvoiceBooking(TDm_DBFuncties &dbf, TDm_System &system);

    // The stored last number of the kind plus one; 1 when none is stored; the stored text itself
    // when it is no number.
    QString proposedNumber(Kind kind) const;

    // Why the booking cannot be written, in Dutch; empty when it can. An invoice number must be
    // given, at most 10 characters, and not yet in the overview ("Dit nummer bestaat al!").
    QString check(const Booking &booking) const;
    // A number that is not whole is allowed, but the counter cannot follow it: this says so.
    static QString numberWarning(const QString &number);

    // Writes the booking in one transaction; throws EngineError (nothing written) when a check
    // fails or a line is gone or no longer open.
    void book(const Booking &booking);

    // Net per rate and VAT per rate rounded to cents, the VAT from the rounded net.
    static QList<InvoiceRules::VatRow> rounded(const QList<InvoiceRules::VatRow> &raw);

    static constexpr int numberSize = 10;

private:
    TDm_DBFuncties &m_dbf;
    TDm_System &m_system;
};
