#include "cli/EstimateDemo.h"

#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "estimating/EstimateInsertion.h"
#include "estimating/TDm_Begroten.h"
#include "registers/artik/TDm_Artik.h"
#include "registers/normen/TDm_Normen.h"
#include "settings/TDm_System.h"

#include <QDate>

#include <functional>
#include <vector>

namespace {

// A norm of the demo register by group and work number, with the quantity the project needs.
struct NormUse {
    int werknummer;
    double aantal;
    bool stelpost = false;
};

// An article of the demo register by its long description, with the quantity the project needs.
struct ArticleUse {
    const char *description;
    double aantal;
};

// The work of one group at one location (location number 0 when the project has none).
struct Section {
    int locatieNr;
    int groepNr;
    std::vector<NormUse> norms;
    std::vector<ArticleUse> articles = {};
};

struct Surcharge {
    const char *field;
    QVariant value;
};

struct Project {
    const char *customer;  // search code of the demo customer
    const char *description;
    int status;
    bool locations;
    int normColumn;  // 0 to 4: Norm_1 to Norm_5
    QDate date;
    std::vector<Surcharge> surcharges;
    std::vector<Section> sections;
};

const std::vector<Project> &projects()
{
    static const std::vector<Project> list = {
        {"BAKKER",
         "Tuinrenovatie voor- en achtertuin",
         1,
         true,
         0,
         QDate(2026, 2, 9),
         {{"OpslagMateriaal", 10.0}, {"OpslagMaterieel", 5.0}, {"OpslagAK", 8.0}, {"OpslagRW", 5.0}},
         {
             {1, 10, {{10, 12}, {50, 35}}},
             {1, 30, {{80, 28}, {20, 28}}},
             {1, 50, {{10, 24}}},
             {1, 70, {{10, 18}, {40, 12}, {100, 30}},
              {{"Hydrangea macrophylla (Hortensia) C5", 6}, {"Lavandula angustifolia 'Hidcote' (Lavendel) P9", 27}}},
             {2, 90, {{30, 85}}},
             {2, 100, {{10, 14}, {40, 1}}},
             {2, 110, {{10, 16}, {50, 16}}},
             {2, 150, {{10, 1}, {20, 6}, {90, 1}}},
         }},
        {"DEVRIES",
         "Onderhoud en nieuwe beukenhaag",
         0,
         false,
         0,
         QDate(2026, 3, 2),
         {{"OpslagMateriaal", 12.0}, {"OpslagAK", 6.0}, {"OpslagRW", 4.0}},
         {
             {0, 80, {{90, 18}, {10, 22}}, {{"Fagus sylvatica (Beuk) 100-125", 10}}},
             {0, 70, {{80, 4}}, {{"Rosa 'Bonica' (Struikroos) C3", 8}}},
             {0, 140, {{10, 60}, {20, 25}, {60, 2}}},
             {0, 130, {{10, 60}, {20, 60}}},
             {0, 150, {{10, 1}, {20, 4}}},
         }},
        {"LINDENHO",
         "Herinrichting binnentuin en parkeerplaats",
         0,
         true,
         1,
         QDate(2026, 3, 16),
         {{"OpslagLonen", 5.0},
          {"OpslagMateriaal", 12.0},
          {"OpslagMaterieel", 8.0},
          {"OpslagDerden", 6.0},
          {"OpslagCar", 0.3},
          {"OpslagAK", 9.0},
          {"OpslagRW", 6.0},
          {"OpslagStelMateriaal", true},
          {"OpslagStelAlgKosten", true}},
         {
             {8, 30, {{100, 140}, {80, 140}, {60, 140}}},
             {8, 20, {{60, 24}, {50, 3}}},
             {8, 50, {{20, 60}}},
             {9, 120, {{10, 45}}},
             {9, 60, {{20, 4}, {60, 4}}},
             {9, 70, {{70, 38}}},
             {7, 140, {{80, 1}}},
             {7, 150, {{70, 8, true}, {80, 2, true}, {40, 3}, {30, 2}}},
             {7, 130, {{60, 2, true}}},
         }},
    };
    return list;
}

[[noreturn]] void fail(const QString &text) { throw EngineError(EngineError::General, text); }

class Builder {
public:
    Builder(TDm_Begroten &module, TDm_Normen &norms, TDm_Artik &articles)
        : m_module(module), m_norms(norms), m_articles(articles), m_insertion(module)
    {
        if (!module.isReady() || !norms.isReady() || !articles.isReady())
            fail(QStringLiteral("De bestanden van de voorcalculatie kunnen niet geopend worden."));
        if (!module.databaseFunctions().OpenTable(m_lines, TableId::WorkLines))
            fail(QStringLiteral("De projectregels kunnen niet geopend worden."));
    }

    void build(const Project &project)
    {
        newProject(project);
        for (const Section &section : project.sections) {
            insertNorms(section);
            insertArticles(section);
        }
        ++summary.projects;
    }

    EstimateDemo::Summary summary;

private:
    // As the estimating window does: the new project takes its defaults and the standard wage
    // rates, and confirming it stores its number as the last one used.
    void newProject(const Project &project)
    {
        if (!m_module.wwTable_Klanten.locate(QStringLiteral("Zoekcode"), {QLatin1String(project.customer)}))
            fail(QStringLiteral("De demoklant %1 ontbreekt.").arg(QLatin1String(project.customer)));
        Table &table = m_module.wwTable_Project;
        m_module.setNieuwProject(true);
        table.append();
        table.setValue(QStringLiteral("Omschrijving"), QString::fromUtf8(project.description));
        table.setValue(QStringLiteral("Status"), project.status);
        table.setValue(QStringLiteral("Locatie"), project.locations);
        table.setValue(QStringLiteral("Norm"), project.normColumn);
        table.setValue(QStringLiteral("ProjectDatum"), project.date);
        for (const Surcharge &surcharge : project.surcharges)
            table.setValue(QLatin1String(surcharge.field), surcharge.value);
        table.post();
        m_module.setNieuwProject(false);
        const QString number = table.value(QStringLiteral("Projectnummer")).toString();
        Table &settings = m_module.system().wwTable_System;
        settings.edit();
        settings.setValue(QStringLiteral("ProjectNr"), number);
        settings.post();
        if (!m_module.goToProjectNumber(number))
            fail(QStringLiteral("Het demoproject %1 is niet terug te vinden.").arg(number));
        m_module.ZetLocatieModus(project.locations);
    }

    // Fills the buffers as the norm window's copy mode does, inserts them, and gives each new line
    // its quantity.
    void insertNorms(const Section &section)
    {
        QList<qint64> ids;
        for (const NormUse &use : section.norms) {
            const std::optional<qint64> id = m_norms.findNorm(section.groepNr, use.werknummer);
            if (!id)
                fail(QStringLiteral("De demonorm %1.%2 ontbreekt.").arg(section.groepNr).arg(use.werknummer));
            ids << *id;
        }
        m_norms.fillCopyBuffers(ids);
        const int links = m_module.system().dxCopy2.recordCount();
        const EstimateInsertion::Result result = m_insertion.NormenInvoegen(section.locatieNr, section.groepNr);
        if (!result.ok || result.werkIds.size() != qsizetype(section.norms.size()))
            fail(QStringLiteral("De normen van groep %1 zijn niet ingevoegd.").arg(section.groepNr));
        m_lines.refresh();  // the lines were added through another cursor
        for (std::size_t i = 0; i < section.norms.size(); ++i)
            setLine(result.werkIds[qsizetype(i)], section.norms[i].aantal, section.norms[i].stelpost);
        summary.lines += int(result.werkIds.size());
        summary.details += links;
    }

    // Fills the buffer as the article window's copy mode does, with the quantities typed in its
    // buffer grid, and inserts the articles into the group the norms went to.
    void insertArticles(const Section &section)
    {
        if (section.articles.empty())
            return;
        m_articles.prepareCopyBuffer();
        Table &buffer = m_module.system().dxCopy;
        for (const ArticleUse &use : section.articles) {
            const QVariant id = m_articles.wwTable_ArtHulp.lookup(QStringLiteral("OmschrijvingLang"),
                                                                  {QString::fromUtf8(use.description)}, QStringLiteral("AutoId"));
            if (!id.isValid() || !m_articles.showArticle(id.toLongLong()))
                fail(QStringLiteral("Het demomateriaal %1 ontbreekt.").arg(QString::fromUtf8(use.description)));
            m_articles.copyRows({m_articles.wwTable_Artikel.row()});
            buffer.last();
            buffer.edit();
            buffer.setValue(QStringLiteral("Tydelyk"), use.aantal);
            buffer.post();
        }
        const EstimateInsertion::Result result = m_insertion.ArtikelenInvoegen();
        if (!result.ok)
            fail(QStringLiteral("De materialen van groep %1 zijn niet ingevoegd.").arg(section.groepNr));
        summary.lines += int(result.werkIds.size());
    }

    void setLine(qint64 werkId, double aantal, bool stelpost)
    {
        if (!m_lines.locate(QStringLiteral("WerkId"), {werkId}))
            fail(QStringLiteral("Projectregel %1 ontbreekt.").arg(werkId));
        m_lines.edit();
        m_lines.setValue(QStringLiteral("Aantal"), aantal);
        m_lines.setValue(QStringLiteral("StelPost"), stelpost);
        m_lines.post();
    }

    TDm_Begroten &m_module;
    TDm_Normen &m_norms;
    TDm_Artik &m_articles;
    EstimateInsertion m_insertion;
    Table m_lines;
};

} // namespace

// All projects in one transaction on every file they touch: the demo writes them at once.
EstimateDemo::Summary EstimateDemo::fill(TDm_Begroten &module, TDm_Normen &norms, TDm_Artik &articles)
{
    Builder builder(module, norms, articles);
    const std::vector<Table *> files = {&module.system().wwTable_System, &module.wwTable_Project, &module.wwTable_Uurloon,
                                        &module.wwTable_ProLoc,          &module.wwTable_LocGrp,  &module.wwTable_ProGrp,
                                        &module.wwTable_ProWerk,         &module.wwTable_ProDet};
    TableTransaction::run(files, [&] {
        for (const Project &project : projects())
            builder.build(project);
    });
    module.refreshViews();
    return builder.summary;
}
