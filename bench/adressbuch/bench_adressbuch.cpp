// Times the merge of 10,000 subscriptions and 10,000 unsubscriptions into address books of
// 10,000 and 50,000 addresses, and the opening of the address editor on such a book.
// Run with QT_QPA_PLATFORM=offscreen. Targets: each under 1 s, growing linearly.
// Also times the replace rule on 20 entries with 5,000 groups each for one address (the
// group union: linear in the names).
#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "newsletter/core/Abgleich.h"
#include "newsletter/ui/Form_Newsletter_Bearb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace vcm;

namespace {
QString adresse(int i)
{
    return QStringLiteral("%1-%2\t01.01.2024 10:00:00\tHerr\tVor%2\tNach%2\tFirma\tWeg 1\tD\t12345\tOrt\t0123\tA,B\tp%2@x.de")
        .arg(1000 + i % 9000)
        .arg(i + 1);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    {
        // 20 entries for one address, each naming 5,000 groups, half of them new.
        Adressenbestand b;
        b.zeile2 = QStringLiteral("Kopf");
        QStringList start;
        for (int g = 0; g < 5000; ++g)
            start << QStringLiteral("Gruppe%1").arg(g);
        b.zeilen << QStringLiteral("1000-1\t01.01.2024 10:00:00\tHerr\tV\tN\tF\tS\tD\t1\tO\tT\t%1\tg@x.de")
                        .arg(start.join(QLatin1Char(',')));
        QStringList eintraege;
        for (int e = 0; e < 20; ++e) {
            QStringList gruppen;
            for (int g = 0; g < 5000; ++g)
                gruppen << QStringLiteral("Gruppe%1").arg(g % 2 ? g : 5000 * (e + 1) + g);
            eintraege << QStringLiteral("Frau\tV\tN\tF\tS\tD\t1\tO\tT\t%1\tG@X.DE").arg(gruppen.join(QLatin1Char(',')));
        }
        QElapsedTimer t;
        t.start();
        Abgleich::zusammenfuehren(b, eintraege, Abgleich::Regel::Ersetzen, Zeitstempel());
        std::printf("groups 20 entries x 5000 groups: %lld ms (%lld groups in the end)\n", qint64(t.elapsed()),
                    qint64(b.felder(0)[Adressbuch::Gruppe].count(QLatin1Char(',')) + 1));
    }
    for (int groesse : {10000, 50000}) {
        Adressenbestand b;
        b.Adresszaehler = groesse;
        b.zeile2 = QStringLiteral("Kopf");
        for (int i = 0; i < groesse; ++i)
            b.zeilen << adresse(i);
        // Half the subscriptions match existing addresses (in other letter case), half are new.
        QStringList eintraege, aus, idout;
        for (int i = 0; i < 10000; ++i) {
            const int n = i % 2 ? i * (groesse / 10000) : groesse + i;
            eintraege << QStringLiteral("Frau\tV\tN\tF\tS\tD\t1\tO\tT\tC\tP%1@X.DE").arg(n + 1);
            aus << QStringLiteral("%1-%2").arg(1000 + i % 9000).arg(i * 3 + 1);
            idout << QStringLiteral("%1-%2").arg(1000 + i % 9000).arg(i * 5 + 1);
        }
        for (auto regel : {Abgleich::Regel::Ersetzen, Abgleich::Regel::Behalten, Abgleich::Regel::Duplikate}) {
            Adressenbestand kopie = b;
            QElapsedTimer t;
            t.start();
            const auto r = Abgleich::zusammenfuehren(kopie, eintraege, regel, Zeitstempel());
            const QStringList neu = Abgleich::austragungen(idout, aus, r.ersetzteIds);
            std::printf("merge  book %6d, rule %d: %lld ms (%lld addresses, %lld unsubscribed)\n", groesse, int(regel),
                        qint64(t.elapsed()), qint64(kopie.zeilen.size()), qint64(neu.size()));
        }

        QTemporaryDir dir;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        QDir().mkpath(dir.filePath(QStringLiteral("newsletter/adressen")));
        b.schreiben(ProjectFolder::current());
        DataFile::writeLines(ProjectFolder::current().path(Adressbuch::kIdOut), idout);
        QElapsedTimer t;
        t.start();
        {
            Form_Newsletter_Bearb w;
            w.show();
            QApplication::processEvents();
            std::printf("editor book %6d: opened in %lld ms\n", groesse, qint64(t.elapsed()));
        }
    }
    return 0;
}
