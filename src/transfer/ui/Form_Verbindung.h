#pragma once

#include "common/ui/SettingsDialogRows.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vcm {

struct TransferSettings;

// "Transfermanager - Einstellungen": the FTP connection data, proxy and web address, with a
// connection test using the typed values. "Übernehmen" writes zevedo.kiv and zevedo.ini.
class Form_Verbindung : public QDialog
{
    Q_OBJECT
public:
    explicit Form_Verbindung(QWidget *parent = nullptr);

public slots:
    void testen();
    bool uebernehmen();
    void ok();

private:
    void load();
    void fitTitle();
    void changeEvent(QEvent *event) override;
    TransferSettings fromControls() const;

    QLineEdit *m_port, *m_server, *m_user, *m_password, *m_path;
    QCheckBox *m_passiv;
    ProxyFrame m_proxy;
    QLineEdit *m_adresse, *m_status;
    // The stored password could not be opened with this account's key and was not typed
    // again yet.
    bool m_passwordUnreadable = false;
};

} // namespace vcm
