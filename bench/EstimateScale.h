#pragma once

// The estimate at scale shared by the estimate benchmarks: a project of 20,000 work lines in 10
// locations of 10 groups, with 40,000 material details, written straight into the table files.
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "estimating/TDm_Begroten.h"
#include "settings/TDm_System.h"
#include "support/Administration.h"
#include "support/CopyBuffers.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int lineCount = 20000;
constexpr int detailsPerLine = 2;
constexpr int locationCount = 10;
constexpr int groupsPerLocation = 10;
constexpr int insertedNorms = 200;
constexpr int linksPerNorm = 3;

struct Estimate {
    QTemporaryDir directory;
    Administration administration{directory.path()};
    TDm_DBFuncties &dbf = administration.dbf;
    TDm_System &system = administration.system;
    std::unique_ptr<TDm_Begroten> module;
    qint64 customer = 0;

    Estimate()
    {
        system.wwTable_Btw.appendRecord({QStringLiteral("H"), QStringLiteral("Hoog"), 21.0, 0});
        system.wwTable_Btw.appendRecord({QStringLiteral("L"), QStringLiteral("Laag"), 9.0, 0});
        Table postCalculation;
        dbf.OpenTable(postCalculation, TableId::PostCalcGroups);
        module = std::make_unique<TDm_Begroten>(dbf, system);
        Table &customers = module->wwTable_Klanten;
        customers.append();
        customers.setValue(QStringLiteral("Naam"), QStringLiteral("Gemeente Zeist"));
        customers.setValue(QStringLiteral("Zoekcode"), QStringLiteral("ZEIST"));
        customers.post();
        customer = customers.value(QStringLiteral("AdresId")).toLongLong();
    }

    // Writes the project straight into the table files, as the scale generator of a real
    // administration would, and shows it in the module.
    qint64 makeProject()
    {
        Table projects, wages, locations, locationGroups, projectGroups, lines, details;
        dbf.OpenTable(projects, TableId::Projects);
        dbf.OpenTable(wages, TableId::WageRates);
        dbf.OpenTable(locations, TableId::ProjectLocations);
        dbf.OpenTable(locationGroups, TableId::LocationGroups);
        dbf.OpenTable(projectGroups, TableId::ProjectGroups);
        dbf.OpenTable(lines, TableId::WorkLines);
        dbf.OpenTable(details, TableId::LineDetails);
        qint64 projectId = 0;
        TableTransaction::run({&projects, &wages, &locations, &locationGroups, &projectGroups, &lines, &details}, [&] {
            projects.append();
            projects.setValue(QStringLiteral("AdresId"), customer);
            projects.setValue(QStringLiteral("Projectnummer"), QStringLiteral("GROOT"));
            projects.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Herinrichting parken"));
            projects.setValue(QStringLiteral("Locatie"), true);
            for (const char *field : {"BtwId", "BtwIdMa", "BtwIdMe", "BtwIdDe"})
                projects.setValue(QLatin1String(field), QStringLiteral("H"));
            projects.setValue(QStringLiteral("OpslagLonen"), 8.0);
            projects.setValue(QStringLiteral("OpslagMateriaal"), 12.0);
            projects.setValue(QStringLiteral("OpslagAK"), 9.0);
            projects.setValue(QStringLiteral("OpslagRW"), 5.0);
            projects.post();
            projectId = projects.value(QStringLiteral("ProjectId")).toLongLong();
            wages.appendRecord({QVariant(), projectId, QStringLiteral("Hovenier"), 48.5});
            const qint64 wage = wages.value(QStringLiteral("LoonId")).toLongLong();
            std::vector<qint64> projectGroupIds;
            for (int g = 0; g < groupsPerLocation; ++g) {
                projectGroups.appendRecord({QVariant(), customer, projectId, (g + 1) * 10, 0});
                projectGroupIds.push_back(projectGroups.value(0).toLongLong());
            }
            int line = 0;
            for (int l = 0; l < locationCount; ++l) {
                locations.appendRecord({QVariant(), customer, projectId, l + 1, 0});
                const qint64 location = locations.value(0).toLongLong();
                for (int g = 0; g < groupsPerLocation; ++g) {
                    locationGroups.appendRecord({QVariant(), customer, projectId, location, (g + 1) * 10, 0});
                    const qint64 group = locationGroups.value(0).toLongLong();
                    for (int i = 0; i < lineCount / (locationCount * groupsPerLocation); ++i, ++line) {
                        lines.append();
                        lines.setValue(QStringLiteral("AdresId"), customer);
                        lines.setValue(QStringLiteral("ProjectId"), projectId);
                        lines.setValue(QStringLiteral("LocGrpId"), group);
                        lines.setValue(QStringLiteral("ProGrpId"), projectGroupIds[std::size_t(g)]);
                        lines.setValue(QStringLiteral("Volgnummer"), i + 1);
                        lines.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Werkzaamheid %1").arg(line));
                        lines.setValue(QStringLiteral("Aantal"), 1.0 + line % 50);
                        lines.setValue(QStringLiteral("Uurloon"), wage);
                        lines.setValue(QStringLiteral("Norm"), 0.05 * (line % 20));
                        lines.setValue(QStringLiteral("Materiaal"), 2.5 + line % 30);
                        lines.setValue(QStringLiteral("Materieel"), line % 4 == 0 ? 1.75 : 0.0);
                        lines.setValue(QStringLiteral("Derden"), line % 9 == 0 ? 12.0 : 0.0);
                        lines.setValue(QStringLiteral("StelPost"), line % 97 == 0);
                        for (const char *field : {"BtwLoon", "BtwMateriaal", "BtwMaterieel", "BtwDerden"})
                            lines.setValue(QLatin1String(field), QStringLiteral("H"));
                        lines.post();
                        const qint64 werkId = lines.value(0).toLongLong();
                        for (int d = 0; d < detailsPerLine; ++d) {
                            details.append();
                            details.setValue(QStringLiteral("ProWerkId"), werkId);
                            details.setValue(QStringLiteral("ProjectId"), projectId);
                            details.setValue(QStringLiteral("ArtikelId"), 1 + (line + d) % 400);
                            details.setValue(QStringLiteral("Aantal"), 1.0 + d);
                            details.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Materiaal %1").arg(d));
                            details.setValue(QStringLiteral("Bedrag"), 1.25);
                            details.setValue(QStringLiteral("Totaal"), 1.25 * (1.0 + d));
                            details.post();
                        }
                    }
                }
            }
        });
        module->refreshViews();
        module->goToProject(projectId);
        module->ZetLocatieModus(true);
        return projectId;
    }

    // 200 norms with three material links each, as the norm window's copy mode leaves them.
    void fillNormBuffers()
    {
        Table &norms = system.dxCopy;
        norms.createInMemory(normCopyFields());
        Table &links = system.dxCopy2;
        links.createInMemory(linkCopyFields());
        int link = 0;
        for (int n = 1; n <= insertedNorms; ++n) {
            norms.appendRecord({n, n * 10, QStringLiteral("Norm %1 met materiaallijst").arg(n), 1, 0.25, 0.3, 0.35, 0.4,
                                0.0, 10.0, 1.5, 0.0});
            for (int l = 0; l < linksPerNorm; ++l)
                links.appendRecord({++link, n, 100 + l, 1.05 + 0.1 * l, QStringLiteral("1"),
                                    QStringLiteral("Artikel %1").arg(l), 3.35 + l, QStringLiteral("A%1").arg(l)});
        }
    }
};

// The estimate of a benchmark program, made on first use, and its big project (made once).
[[maybe_unused]] Estimate &scaleEstimate()
{
    static Estimate instance;
    return instance;
}

[[maybe_unused]] qint64 scaleProject()
{
    static const qint64 id = scaleEstimate().makeProject();
    return id;
}

} // namespace
