#include "common/OwnFiles.h"

#include "common/FileReplace.h"
#include "common/PairedReplace.h"
#include "common/ProjectLock.h"

#include <QRegularExpression>

namespace vcm::OwnFiles {

bool isOwnName(const QString &fileName)
{
    // An import's work folder (its template lives with the import, which this library does
    // not know).
    static const QRegularExpression workFolder(QStringLiteral("^\\.import-[a-z0-9]{6}$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const auto endsIn = [&](const QString &suffix) {
        return fileName.size() > suffix.size() && fileName.endsWith(suffix, Qt::CaseInsensitive);
    };
    return fileName.compare(ProjectLock::fileName(), Qt::CaseInsensitive) == 0 || workFolder.match(fileName).hasMatch()
        || endsIn(PairedReplace::kNewSuffix) || endsIn(PairedReplace::kOldSuffix) || endsIn(PairedReplace::kNoneSuffix)
        || FileReplace::isTemporaryName(fileName);
}

} // namespace vcm::OwnFiles
