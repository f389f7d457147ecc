#pragma once

#include "common/ui/SettingsDialogRows.h"
#include "transfer/engine/InternetSession.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace vcm {

struct NewsletterEinstellungen;

// "Newsletter - Einstellungen": zuzoruz.kiv (script address, proxy, sender) and the
// standard text newsletterobt.kiv, with a test of the site's newsletter script.
class Form_Newsletter_Einst : public QDialog
{
    Q_OBJECT
public:
    explicit Form_Newsletter_Einst(QWidget *parent = nullptr);

    // Time limits of the test request (tests shorten them).
    static InternetTimeouts &timeouts();

public slots:
    void testen();
    bool uebernehmen();
    void ok();

private:
    void load();
    void platzhalter(int index);
    NewsletterEinstellungen fromControls() const;

    QLineEdit *m_port, *m_ck, *m_nl, *m_absender, *m_status;
    ProxyFrame m_proxy;
    QPlainTextEdit *m_standardtext;
    QComboBox *m_variabel;
};

} // namespace vcm
