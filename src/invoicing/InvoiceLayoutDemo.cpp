/*
 * Copies the bundled sample packing-slip and reminder layouts from the Qt resources to files named
 * after the invoice layout in the settings. Each target name comes from LayoutFileName::variant on
 * the resolved layout path; a target that is empty or already exists is skipped, so a second run
 * overwrites nothing.
 */
#include "invoicing/InvoiceLayoutDemo.h"

#include "core/OutputFile.h"
#include "database/EngineError.h"
#include "documents/layout/LayoutFileName.h"
#include "settings/TDm_System.h"

#include <QFile>
#include <QFileInfo>

namespace InvoiceLayoutDemo {

QStringList write(const TDm_System &system)
{
    const QString layout = system.setting(QStringLiteral("FactuurLayout")).toString().trimmed();
    if (layout.isEmpty())
        return {};
    const QString resolved = system.ResolveFileName(layout);
    QStringList written;
    for (const QString &suffix : {QStringLiteral("pakbon.rtf"), QStringLiteral("model1.rtf"), QStringLiteral("model2.rtf"),
                                  QStringLiteral("model3.rtf")}) {
        const QString target = layout::LayoutFileName::variant(resolved, suffix);
        if (target.isEmpty() || QFileInfo::exists(target))
            continue;
        // The resource has the same suffix as the target, so each file is filled from the sample
        // of the same name.
        QFile source(QStringLiteral(":/invoicing/") + suffix);
        if (!source.open(QIODevice::ReadOnly))
            throw EngineError(EngineError::General, QStringLiteral("De voorbeeldlay-out %1 ontbreekt.").arg(suffix));
        QString problem;
        if (!OutputFile::writeFile(target, source.readAll(), &problem))
            throw EngineError(EngineError::General, problem);
        written << target;
    }
    return written;
}

} // namespace InvoiceLayoutDemo
