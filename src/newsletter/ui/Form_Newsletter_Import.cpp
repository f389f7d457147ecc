#include "newsletter/ui/Form_Newsletter_Import.h"

#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "newsletter/core/Tabellendatei.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vcm {

namespace {
const QString kTitel = QStringLiteral("Newsletter - Importieren");
}

Zufallsquelle &Form_Newsletter_Import::zufall()
{
    static Zufallsquelle z = systemZufall();
    return z;
}

Form_Newsletter_Import::Form_Newsletter_Import(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Newsletter_Import"));
    setWindowTitle(kTitel);

    auto *frameDatei = new QGroupBox(QStringLiteral("Zu importierende Datei"), this);
    TB_Datei = new QLineEdit(frameDatei);
    TB_Datei->setObjectName(QStringLiteral("TB_Datei"));
    TB_Datei->setAccessibleName(frameDatei->title());
    auto *Cbt_Durchsuchen = new QPushButton(QStringLiteral("Durchsuchen"), frameDatei);
    Cbt_Durchsuchen->setObjectName(QStringLiteral("Cbt_Durchsuchen"));
    Cbt_Durchsuchen->setAutoDefault(false);
    auto *dateiLayout = new QHBoxLayout(frameDatei);
    dateiLayout->addWidget(TB_Datei, 1);
    dateiLayout->addWidget(Cbt_Durchsuchen);

    auto *frameFormat = new QGroupBox(QStringLiteral("Format"), this);
    auto *formatLayout = new QVBoxLayout(frameFormat);
    auto *format = new QLabel(QStringLiteral("Durch Tabulatoren getrennte Werte (Windows)"), frameFormat);
    format->setObjectName(QStringLiteral("Label_Format"));
    formatLayout->addWidget(format);
    auto *spalten = new QWidget(frameFormat);
    formatLayout->addWidget(spalten);
    m_spalten = Adressspalten::bauen(spalten, QStringLiteral("Bezeichnung (Import-Datei)"),
                                     QStringLiteral("Bezeichnung (Newsletter-Datei)"), false);

    auto *frameOptionen = new QGroupBox(QStringLiteral("Optionen"), this);
    m_optionen = Mergeoptionen::bauen(frameOptionen);

    auto *Cbt_Importieren = new QPushButton(QStringLiteral("Importieren"), this);
    Cbt_Importieren->setObjectName(QStringLiteral("Cbt_Importieren"));
    auto *Cbt_Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    Cbt_Abbrechen->setObjectName(QStringLiteral("Cbt_Abbrechen"));
    Cbt_Importieren->setAutoDefault(false);
    Cbt_Abbrechen->setAutoDefault(false);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(Cbt_Importieren);
    knoepfe->addWidget(Cbt_Abbrechen);

    auto *main = new QVBoxLayout(this);
    main->addWidget(frameDatei);
    main->addWidget(frameFormat);
    main->addWidget(frameOptionen);
    main->addLayout(knoepfe);

    connect(Cbt_Durchsuchen, &QPushButton::clicked, this, &Form_Newsletter_Import::durchsuchen);
    connect(Cbt_Importieren, &QPushButton::clicked, this, &Form_Newsletter_Import::importieren);
    connect(Cbt_Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void Form_Newsletter_Import::durchsuchen()
{
    const QString datei = QFileDialog::getOpenFileName(
        this, kTitel, TB_Datei->text(), QStringLiteral("Durch Tabulatoren getrennte Werte (Windows) (*.txt *.TXT);;Alle (*)"));
    if (!datei.isEmpty())
        TB_Datei->setText(datei);
    TB_Datei->setCursorPosition(TB_Datei->text().size());
    TB_Datei->setFocus();
}

void Form_Newsletter_Import::importieren()
{
    if (TB_Datei->text().isEmpty()) {
        MessageService::exclamation(this, kTitel,
                                    QStringLiteral("Bitte wählen Sie eine Datei,\r\ndie importiert werden soll!"));
        return;
    }
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Ende
    {
        QWidget *w;
        ~Ende()
        {
            QApplication::restoreOverrideCursor();
            w->setEnabled(true);
        }
    } ende{this};
    const auto unlesbar = [this] {
        MessageService::exclamation(this, kTitel, QStringLiteral("Import-Datei kann nicht gelesen werden!"));
    };

    QFile f(TB_Datei->text());
    if (!f.open(QIODevice::ReadOnly))
        return unlesbar();
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return unlesbar();
    f.close();
    const auto zeilen = Tabellendatei::lesen(Tabellendatei::dekodieren(bytes), m_spalten.texte());
    if (zeilen.ergebnis == Tabellendatei::Import::KeineEmailSpalte) {
        MessageService::exclamation(this, kTitel,
                                    QStringLiteral("Fehlerhafte E-Mail-Bezeichnung in der Import-Datei!"));
        return;
    }
    const QString pfad = ProjectFolder::current().path(Adressbuch::kAdressen);
    auto bestand = Adressenbestand::lesen(pfad);
    if (zeilen.ergebnis != Tabellendatei::Import::Ok || !bestand)
        return unlesbar();
    const auto r = Abgleich::zusammenfuehren(*bestand, zeilen.zeilen, m_optionen.regel(), Zeitstempel(), zufall());
    if (!bestand->schreiben(pfad))
        return unlesbar();
    QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    QString text = QStringLiteral("Der Vorgang wurde erfolgreich abgeschlossen.");
    if (r.uebersprungen > 0)
        text += QStringLiteral("\r\n%1 Zeile(n) ohne E-Mail-Adresse wurde(n) übersprungen.").arg(r.uebersprungen);
    MessageService::information(this, kTitel, text);
    accept();
}

} // namespace vcm
