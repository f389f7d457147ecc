#include "common/OwnFiles.h"

#include <QRegularExpression>

namespace vcm::OwnFiles {

bool isOwnName(const QString &fileName)
{
    static const QRegularExpression re(
        QStringLiteral("^(?:\\.vcm-sperre|\\.import-[a-z0-9]{6}|.+\\.vcm-(?:neu|alt|ohne|tmp-[a-z0-9]{6}))$"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(fileName).hasMatch();
}

} // namespace vcm::OwnFiles
