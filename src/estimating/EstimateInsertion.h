#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TDm_Begroten;
class Table;

// Takes the norms and articles that the register windows left in the settings module's copy
// buffers into the current project of the estimating module as work lines.
//
// A norm becomes a line of the chosen location and group (both found or created by number),
// numbered by its work number when the setting Werknummers asks for it, with the labour norm of
// the project's norm column and its material links as material details; an article becomes a
// line of the current group with its description, size and plant attributes, priced at the
// sales or purchase price as the setting MateriaalVerk says. Every insertion is one transaction:
// all lines or none, a failure is shown and changes nothing. The buffers are closed afterwards.
class EstimateInsertion {
public:
    explicit EstimateInsertion(TDm_Begroten &module);

    struct Result {
        bool ok = false;
        QList<qint64> werkIds;  // the inserted lines, in buffer order
    };

    // The norms of dxCopy with their material links of dxCopy2. locatieNr is used only while the
    // project works with locations; otherwise the lines go to the project's current location, or
    // to location 0 when it has none.
    Result NormenInvoegen(int locatieNr, int groepNr);
    // The articles of dxCopy, with the quantity chosen in Tydelyk, into the group shown.
    Result ArtikelenInvoegen();
    // The articles of dxCopy as material details of the current line: the chosen quantity, the
    // article's unit, description, time and number, priced at the sales or purchase price as
    // the setting MateriaalVerk says. The line's own amounts stay as they are.
    Result addArticlesAsDetails();
    static QString noLineText();

    // OmschrijvingLang and the trimmed size, kind, colour, height and flowering time, each
    // joined by one space; attributes left empty add nothing.
    static QString articleDescription(const QString &omschrijvingLang, const QStringList &attributes);
    // The norm field a project's Norm (0 to 4) takes; values outside that range take Norm_1.
    static QString normColumn(int projectNorm);

    static QString noProjectText();
    static QString noGroupText();
    static QString failureText(const QString &reason);

private:
    // The two group keys every new line carries.
    struct Target {
        qint64 locGrpId = 0;
        qint64 proGrpId = 0;
    };
    class Writer;

    bool hasProject() const;
    // A project is open and the buffer holds something to insert; else the buffers are closed
    // and result tells whether that is fine.
    bool readyToInsert(const Table &buffer, Result &result);
    // The writer's tables are open and the buffer's row being edited is stored; else the
    // buffers are closed.
    bool openWriter(Writer &writer, Table &buffer);
    Target normTarget(int locatieNr, int groepNr);
    bool currentGroupTarget(Target &target);
    void showTarget(const Target &target, bool locations);
    bool inOneTransaction(const std::vector<Table *> &tables, const std::function<void()> &work);
    void closeBuffers();

    TDm_Begroten &m_module;
};
