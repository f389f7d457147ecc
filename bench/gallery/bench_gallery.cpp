// The gallery window on a generated project of 20 categories, each with 100 and then 500
// small JPEG pictures in a subfolder of its own: opening the window, switching to another
// category and saving daten\galerie.kiv. Targets: opening and switching under 300 ms each,
// saving under 200 ms; five times the pictures may cost at most about five times as much.
// Then the same with photographs of 4000 x 3000 pixels as the pictures a switch shows (the
// category picture and the first picture): every switch under 50 ms.
// Run with QT_QPA_PLATFORM=offscreen.
#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "modules/ui/Form_Galerie.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>

using namespace vcm;

namespace {

constexpr int kCategories = 20;

// A picture with some grain, so that it encodes to about the size of a photograph.
QByteArray jpeg(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    quint32 seed = 1;
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28);
            line[x] = qRgb((x / 8 + grain) % 256, (y / 8 + grain) % 256, ((x + y) / 16 + grain) % 256);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 80);
    return bytes;
}

// With `shown` valid, picture 1 of every category (also its category picture) is a JPEG
// of that size; the other pictures are small.
bool makeProject(const QString &root, int pictures, QSize shown)
{
    const QByteArray small = jpeg(320, 240);
    const QByteArray big = shown.isValid() ? jpeg(shown.width(), shown.height()) : small;
    QStringList lines{QStringLiteral("A")};
    for (int k = 1; k <= kCategories; ++k) {
        const QString folder = QStringLiteral("kat%1").arg(k, 2, 10, QLatin1Char('0'));
        if (!QDir().mkpath(root + "/galerie/" + folder))
            return false;
        QStringList f{QStringLiteral("Kategorie %1").arg(k), QStringLiteral("Vorschau<br>zweite Zeile"),
                      QStringLiteral("<span class='std'>Text</span>"),
                      QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Beschreibung %1}").arg(k),
                      folder + QStringLiteral("\\bild001.jpg"), QString::number(pictures)};
        for (int p = 1; p <= pictures; ++p) {
            const QString name = QStringLiteral("bild%1.jpg").arg(p, 3, 10, QLatin1Char('0'));
            QFile file(root + "/galerie/" + folder + "/" + name);
            const QByteArray &bytes = p == 1 ? big : small;
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return false;
            f << QStringLiteral("Bild %1=").arg(p) + folder + QLatin1Char('\\') + name;
        }
        lines << f.join(QLatin1Char('\t'));
    }
    QDir().mkpath(root + "/daten");
    return DataFile::writeLines(root + "/daten/galerie.kiv", lines).ok
           && DataFile::writeLines(root + "/font.kiv",
                                   {"Art\tName\tSchrift\tGroesse\tFarbe\tKlasse", "font\tStandard\tArial\t10\t000000\tstd"})
                  .ok;
}

struct Times
{
    double open = 0, switchMax = 0, switchMean = 0, save = 0;
    QList<double> switches; // until the window takes input again
    QList<double> shown;    // until both previews show their pictures
};

Times run(int pictures, QSize shown = {})
{
    Times t;
    QTemporaryDir dir;
    if (!makeProject(dir.path(), pictures, shown)) {
        std::fprintf(stderr, "cannot generate the project\n");
        return t;
    }
    ProjectFolder::setCurrent(ProjectFolder(dir.path()));
    QElapsedTimer timer;
    timer.start();
    auto *w = new Form_Galerie;
    w->show();
    QCoreApplication::processEvents();
    t.open = timer.nsecsElapsed() / 1e6;
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    double total = 0;
    for (int i = 1; i < kCategories; ++i) {
        timer.restart();
        w->list()->setCurrentRow(i); // as the user's click: stores the category shown, loads this one
        QCoreApplication::processEvents();
        const double ms = timer.nsecsElapsed() / 1e6;
        // Previews of photographs arrive from worker threads after the switch.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        t.shown << timer.nsecsElapsed() / 1e6;
        total += ms;
        t.switches << ms;
        t.switchMax = std::max(t.switchMax, ms);
    }
    t.switchMean = total / (kCategories - 1);

    timer.restart();
    if (!w->Cbt_Übernehmen_Click())
        std::fprintf(stderr, "saving failed\n");
    t.save = timer.nsecsElapsed() / 1e6;
    delete w;
    return t;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MessageService::setHandler([](const MessageService::Message &m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return MessageService::Answer::Ok;
    });
    std::printf("gallery window, %d categories (targets: open and switch < 300 ms, save < 200 ms)\n", kCategories);
    std::printf("%10s %10s %12s %12s %10s\n", "pictures", "open ms", "switch max", "switch mean", "save ms");
    for (int pictures : {100, 500}) {
        const Times t = run(pictures);
        std::printf("%10d %10.1f %12.1f %12.1f %10.1f\n", pictures, t.open, t.switchMax, t.switchMean, t.save);
    }
    const QSize photo(4000, 3000);
    std::printf("\n100 pictures, the two shown at each switch %d x %d JPEGs (target: every switch < 50 ms)\n",
                photo.width(), photo.height());
    const Times t = run(100, photo);
    std::printf("%10s %10.1f %12.1f %12.1f %10.1f\n", "photos", t.open, t.switchMax, t.switchMean, t.save);
    std::printf("switch ms:");
    for (double ms : t.switches)
        std::printf(" %.1f", ms);
    std::printf("\npreviews shown after ms:");
    for (double ms : t.shown)
        std::printf(" %.1f", ms);
    std::printf("\n");
    return 0;
}
