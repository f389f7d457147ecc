#pragma once

#include <QObject>
#include <QVariantMap>

namespace vcm {

class ZOVEdit;

// What the editing document's script calls in the control (over the web channel).
class ZOVEditBridge : public QObject
{
    Q_OBJECT
public:
    explicit ZOVEditBridge(ZOVEdit *edit);

    Q_INVOKABLE QVariantMap ready(const QString &doc);
    Q_INVOKABLE void documentReady(const QString &doc);
    Q_INVOKABLE void bodyChanged(const QString &doc, const QString &html);
    Q_INVOKABLE void displayChanged(const QVariantMap &state);
    Q_INVOKABLE void surfaceFocus(const QString &doc);
    Q_INVOKABLE void surfaceClick(const QString &doc);
    Q_INVOKABLE void surfaceDblClick(const QString &doc);

private:
    ZOVEdit *m_edit;
};

} // namespace vcm
