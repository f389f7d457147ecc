#pragma once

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
    void proxyToggled();
    void platzhalter(int index);
    NewsletterEinstellungen fromControls() const;

    QLineEdit *m_port, *m_ck, *m_nl, *m_proxyName, *m_proxyBypass, *m_absender, *m_status;
    QLabel *m_proxyNameLabel, *m_proxyBypassLabel;
    QCheckBox *m_proxy;
    QPlainTextEdit *m_standardtext;
    QComboBox *m_variabel;
};

} // namespace vcm
