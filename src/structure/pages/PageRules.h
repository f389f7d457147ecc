#pragma once

#include "structure/pages/PageRecords.h"

#include <QChar>
#include <QString>
#include <optional>

namespace vcm {

// The property panel's conversions between a page's fields and what its boxes show, the
// key filters of the boxes and the node icon rule. No widgets, so they are tested alone.
namespace PageRules {

// Navigation text: "<br>" shows as a line break; any line break the box delivers (LF,
// CR LF, a lone CR) is stored as "<br>".
QString navTextToBox(const QString &stored);
QString navTextFromBox(const QString &box);
// The node text while the user types: the box's first line.
QString firstLine(const QString &box);

// Price: stored with ".", shown with ",".
QString priceToBox(const QString &stored);
QString priceFromBox(const QString &box);

// Level: "" is "0"; a number loses its leading zeros; any other text is kept as it is.
// Typed and pasted text is filtered as it reaches the box, so what the page file held is
// only changed when the user edits it.
QString levelFromBox(const QString &box);

// A check box's state from a flag field: its leading number, rounded (2 is "grayed").
int flagValue(const QString &field);

// Key filters: the character that reaches the box, or nothing when it is refused.
// `current` is the box's whole text before the key.
// The price box's rule is common/InputRules.
std::optional<QChar> filterLevelKey(QChar typed);
std::optional<QChar> filterTimeKey(QChar typed);

// The same filters applied to inserted text (a paste): refused characters are dropped.
QString filterLevelText(const QString &inserted);
QString filterTimeText(const QString &inserted);

// 0 no link, 1 link, 2 module keyword.
int GetLinkArt(const BasisRecord &record);
// The node's image index 1..14.
int SeitenIcon(const BasisRecord &record);

// The design list of the link / syntax box.
QStringList syntaxList();

} // namespace PageRules
} // namespace vcm
