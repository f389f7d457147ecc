#pragma once

#include <QString>
#include <QStringList>

namespace vcm {

// Records of the data files: fields separated by TAB, no quoting.
namespace Fields {

QStringList split(const QString &line);
QString join(const QStringList &fields);

// Returns field i, or an empty text when the line is shorter.
QString at(const QStringList &fields, qsizetype i);

// Line breaks as Qt's text widgets deliver them (LF, U+2028, U+2029, lone CR) become
// CR LF, so the stored rules that speak of CR LF apply to typed text alike.
QString widgetBreaksToCrLf(const QString &text);

// The stored form of a multi-line text: every CR LF becomes "<br>", then every remaining
// CR and LF is removed.
QString encodeBr(const QString &text);

// The display form: every "<br>" (lower case only) becomes CR LF.
QString decodeBr(const QString &text);

// A field of a record line as the page files write it: TAB removed, each line break
// (CR LF, lone CR, lone LF, the widgets' U+2028/U+2029) one blank, so the record keeps its
// line and its number of fields.
QString recordField(const QString &text);

// Whether recordField leaves the text as it is.
bool isRecordField(QStringView text);

// One-line cleaning for a field that must not break its record: TAB, CR and LF (and the
// widgets' U+2028/U+2029) are replaced by `replacement` (default: removed).
QString oneLine(const QString &text, const QString &replacement = QString());

} // namespace Fields
} // namespace vcm
